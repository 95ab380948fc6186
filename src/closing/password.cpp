// The password hash, made with OpenSSL's libcrypto: PBKDF2 with HMAC-SHA256 and a random salt.
#include "closing/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace qm::closing {

namespace {

// Printable in code page 437 and in any terminal; 6 bits per character.
constexpr std::string_view kAlphabet =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(kAlphabet.size() == 64);

// Enough to make every guess at a stolen file cost tens of milliseconds.
constexpr int kIterations = 100'000;
// A fixed prefix keeps these hashes apart from any other use of the same salt.
constexpr std::string_view kContext = "QMK password v1:";

bool InAlphabet(char c) { return kAlphabet.find(c) != std::string_view::npos; }

// The digest characters for a typed text and a 4-character salt.
std::string Digest(std::string_view typed, std::string_view salt) {
  const std::string salted = std::string(kContext) + std::string(salt);
  std::array<unsigned char, kPasswordDigestLength> bytes{};
  if (PKCS5_PBKDF2_HMAC(typed.data(), static_cast<int>(typed.size()),
                        reinterpret_cast<const unsigned char*>(salted.data()),
                        static_cast<int>(salted.size()), kIterations, EVP_sha256(),
                        static_cast<int>(bytes.size()), bytes.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  // One character per byte, its low six bits: six bytes give six characters.
  std::string text;
  for (unsigned char byte : bytes) text += kAlphabet[byte & 0x3F];
  return text;
}

// True when `stored` has the form of a hash: ten characters of the alphabet.
bool IsHashForm(std::string_view stored) {
  if (stored.size() != kPasswordWidth) return false;
  for (char c : stored) {
    if (!InAlphabet(c)) return false;
  }
  return true;
}

}  // namespace

std::string HashPassword(std::string_view typed) {
  std::array<unsigned char, kPasswordSaltLength> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw std::runtime_error("no random bytes for the password salt");
  }
  std::string salt;
  for (unsigned char byte : random) salt += kAlphabet[byte & 0x3F];
  return salt + Digest(typed, salt);
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  if (!IsHashForm(stored)) return false;
  const std::string_view salt = stored.substr(0, kPasswordSaltLength);
  const std::string expected = Digest(typed, salt);
  return CRYPTO_memcmp(expected.data(), stored.data() + kPasswordSaltLength,
                       kPasswordDigestLength) == 0;
}

std::string PasswordText(std::string_view typed) {
  const size_t end = typed.find_last_not_of("* ");
  if (end == std::string_view::npos) return {};
  std::string text(typed.substr(0, std::min(end + 1, kPasswordWidth)));
  text.resize(kPasswordWidth, ' ');
  return text;
}

bool PasswordIsSet(std::string_view stored) {
  if (!IsHashForm(stored)) return false;
  return !PasswordMatches(stored, std::string(kPasswordWidth, '*')) &&
         !PasswordMatches(stored, std::string(kPasswordWidth, ' '));
}

}  // namespace qm::closing
