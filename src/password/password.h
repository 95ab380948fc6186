// The configuration password in its safe form: never kept in the clear, but as a salted one-way
// hash that fits the 10-character Password member; a password an earlier program kept in the
// clear is still recognised, until the owner's next right answer stores its hash.
#pragma once

#include <string>
#include <string_view>

namespace qm::password {

inline constexpr size_t kPasswordWidth = 10;

// The stored form of a password, in the 10 characters of the Password member:
//
//   offset  size  content
//   0       1     the mark, character 127, which no typed password holds (the field editor and
//                 the password question take characters 32 to 255 but not 127)
//   1       3     random salt, in the 64 characters ./0-9A-Za-z
//   4       6     the leading six characters of PBKDF2-HMAC-SHA256 over the typed text (exactly
//                 as typed, trailing blanks included) with that salt, in the same 64 characters
//
// Two older forms are still read. A hash without the mark: four characters of salt, then the
// six digest characters, all ten in the 64 characters. And the password in the clear, as an
// earlier program stored it (any ten characters). Ten characters of the 64 may be either; such
// a text is taken as both, and the owner's right answer replaces it by the marked form.
inline constexpr char kPasswordMark = '\x7f';
inline constexpr size_t kPasswordSaltLength = 3;
inline constexpr size_t kPasswordDigestLength = 6;
static_assert(1 + kPasswordSaltLength + kPasswordDigestLength == kPasswordWidth);

// The marked stored form of a typed password, with a new random salt. Always 10 characters.
std::string HashPassword(std::string_view typed);

// True when `stored` has the marked form that HashPassword gives.
bool IsMarkedHash(std::string_view stored);

// True when `stored` is the stored form of `typed` (10 characters), in any of the three forms:
// the digest of a hash compared in constant time, a password in the clear compared with the
// typed text in constant time (a zero byte stored counting as a blank). A blank stored text,
// zero bytes or another length never matches.
bool PasswordMatches(std::string_view stored, std::string_view typed);

// The password in the form that is hashed and compared: the text typed without the asterisks and
// blanks that end it (field 3 starts from ten asterisks, and what is not typed over stays), then
// blank-filled to the width. Empty when nothing but asterisks and blanks was typed.
std::string PasswordText(std::string_view typed);

// True when `stored` guards the shop: a real password, hashed or in the clear. A shop without
// one holds blanks, zero bytes or ten asterisks (in the clear, as older files do, or as the hash
// that field 3 left unchanged stores), and none of these counts; a typed password of only blanks
// does not count either.
bool PasswordIsSet(std::string_view stored);

}  // namespace qm::password
