// The password hash, made with OpenSSL's libcrypto: PBKDF2 with HMAC-SHA256 and a random salt.
#include "password/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "records/text.h"

namespace qm::password {

namespace {

// Printable in code page 437 and in any terminal; 6 bits per character.
constexpr std::string_view kAlphabet =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(kAlphabet.size() == 64);

// Enough to make every guess at a stolen file cost tens of milliseconds.
constexpr int kIterations = 100'000;
// A fixed prefix keeps these hashes apart from any other use of the same salt; the marked form has
// its own, so that neither form's digest says anything of the other's.
constexpr std::string_view kUnmarkedContext = "QMK password v1:";
constexpr std::string_view kMarkedContext = "QMK password v2:";
// The unmarked hash: four characters of salt, then the six of the digest.
constexpr size_t kUnmarkedSaltLength = 4;

bool InAlphabet(char c) { return kAlphabet.find(c) != std::string_view::npos; }

bool AllInAlphabet(std::string_view text) {
  for (char c : text) {
    if (!InAlphabet(c)) return false;
  }
  return true;
}

// The digest characters for a typed text, a context and a salt.
std::string Digest(std::string_view typed, std::string_view context, std::string_view salt) {
  const std::string salted = std::string(context) + std::string(salt);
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

bool SameDigest(const std::string& expected, std::string_view stored_digest) {
  return CRYPTO_memcmp(expected.data(), stored_digest.data(), kPasswordDigestLength) == 0;
}

// True when `stored` may be a hash of the older, unmarked form: ten characters of the alphabet.
bool MayBeUnmarkedHash(std::string_view stored) {
  return stored.size() == kPasswordWidth && AllInAlphabet(stored);
}

// A password kept in the clear, as the field editor left it: the member's ten characters, a zero
// byte (never written) read as a blank.
std::string ClearText(std::string_view stored) {
  std::string text(stored);
  for (char& c : text) {
    if (c == 0) c = ' ';
  }
  return text;
}

}  // namespace

std::string HashPassword(std::string_view typed) {
  std::array<unsigned char, kPasswordSaltLength> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw std::runtime_error("no random bytes for the password salt");
  }
  std::string salt;
  for (unsigned char byte : random) salt += kAlphabet[byte & 0x3F];
  return kPasswordMark + salt + Digest(typed, kMarkedContext, salt);
}

bool IsMarkedHash(std::string_view stored) {
  return stored.size() == kPasswordWidth && stored[0] == kPasswordMark &&
         AllInAlphabet(stored.substr(1));
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  if (stored.size() != kPasswordWidth) return false;
  if (stored[0] == kPasswordMark) {
    if (!IsMarkedHash(stored)) return false;  // damaged: nothing typed can match it
    const std::string_view salt = stored.substr(1, kPasswordSaltLength);
    return SameDigest(Digest(typed, kMarkedContext, salt), stored.substr(1 + kPasswordSaltLength));
  }
  // Unmarked: a hash of the older form, or the password in the clear. Both are tried, whatever
  // the first gives, so that the time taken does not tell which one it was.
  bool right = false;
  if (MayBeUnmarkedHash(stored)) {
    const std::string_view salt = stored.substr(0, kUnmarkedSaltLength);
    right = SameDigest(Digest(typed, kUnmarkedContext, salt), stored.substr(kUnmarkedSaltLength));
  }
  const std::string clear = ClearText(stored);
  if (records::IsBlank(clear) || typed.size() != kPasswordWidth) return right;
  return (CRYPTO_memcmp(clear.data(), typed.data(), kPasswordWidth) == 0) || right;
}

std::string PasswordText(std::string_view typed) {
  const size_t end = typed.find_last_not_of("* ");
  if (end == std::string_view::npos) return {};
  std::string text(typed.substr(0, std::min(end + 1, kPasswordWidth)));
  text.resize(kPasswordWidth, ' ');
  return text;
}

bool PasswordIsSet(std::string_view stored) {
  if (stored.size() != kPasswordWidth) return false;
  if (stored[0] != kPasswordMark && PasswordText(ClearText(stored)).empty()) {
    return false;  // blanks, zero bytes, asterisks: nothing in the clear
  }
  return !PasswordMatches(stored, std::string(kPasswordWidth, '*')) &&
         !PasswordMatches(stored, std::string(kPasswordWidth, ' '));
}

}  // namespace qm::password
