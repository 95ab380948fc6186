// The configuration password in its safe form: never kept in the clear, but as a salted one-way
// hash that fits the 10-character Password member in printable characters.
#pragma once

#include <string>
#include <string_view>

namespace qm::closing {

inline constexpr size_t kPasswordWidth = 10;
inline constexpr size_t kPasswordSaltLength = 4;  // the first four characters
inline constexpr size_t kPasswordDigestLength = kPasswordWidth - kPasswordSaltLength;

// The stored form of a typed password: four characters of random salt, then the leading six
// characters of PBKDF2-HMAC-SHA256 over the typed text (exactly as typed, trailing blanks
// included) with that salt, both in the 64 characters ./0-9A-Za-z. Always 10 characters.
std::string HashPassword(std::string_view typed);

// True when `stored` is the stored form of `typed` (the digest compared in constant time). A
// stored text that cannot be a hash (blank, zero bytes, another length) never matches.
bool PasswordMatches(std::string_view stored, std::string_view typed);

// The password in the form that is hashed and compared: the text typed without the asterisks and
// blanks that end it (field 3 starts from ten asterisks, and what is not typed over stays), then
// blank-filled to the width. Empty when nothing but asterisks and blanks was typed.
std::string PasswordText(std::string_view typed);

// True when `stored` guards the shop: the hash of a real password. A shop without one holds
// blanks, zero bytes or ten asterisks (in the clear, as older files do, or as the hash that
// field 3 left unchanged stores), and none of these counts; a typed password of only blanks
// does not count either.
bool PasswordIsSet(std::string_view stored);

}  // namespace qm::closing
