// ISBNs as the clerk types or scans them: an ISBN-10, an ISBN-13 or a book's EAN-13 barcode
// (with or without a 2- or 5-digit add-on), read into the 10-character key the item files hold.
//
// The key stays 10 characters, so the files keep their layout:
//   978 + nine digits + check   the ISBN-10 of the same book: the nine digits and their own
//                               check character (X for 10), so a book stored by its ISBN-10 is
//                               found by its barcode and the other way round;
//   979 + nine digits + check   has no ISBN-10: the letter T (no ISBN-10 begins with a letter)
//                               and the nine digits; the check digit is rebuilt from them.
// A text of at most 10 characters that is not one of the longer forms is a key as it stands
// (upper-cased, not checked), so the shop's own codes for items without an ISBN keep working.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::records {

// The first character of the key of a book whose ISBN-13 begins 979.
inline constexpr char kIsbn979Letter = 'T';

// How many characters an ISBN prompt takes: an ISBN-13 with its four hyphens, a blank and a
// five-digit add-on (23), and one to spare.
inline constexpr size_t kIsbnEntryWidth = 24;

// What an entry at an ISBN prompt turned out to be.
enum class IsbnReading {
  kKey,         // `key` holds the item's 10-character key
  kWrongCheck,  // an ISBN-13, a barcode or a hyphenated ISBN-10 whose check character is wrong
  kNotBook,     // 12 or 13 digits (an add-on allowed) that do not begin 978 or 979
  kNotIsbn,     // longer than 10 characters and not an ISBN in any form
};

struct IsbnEntry {
  IsbnReading reading = IsbnReading::kNotIsbn;
  std::string key;  // 10 characters when reading is kKey, else empty
};

// Reads what was typed at an ISBN prompt (trailing blanks do not count):
// - at most 10 characters: the key is the text upper-cased and blank-filled, unchecked;
// - an ISBN-10 with hyphens or blanks between its parts (0-14-044913-2): checked, then the
//   ten characters with a capital X;
// - 13 digits, hyphens or blanks allowed between them, beginning 978 or 979: checked, then
//   the key above; 15 or 18 digits are such a code followed by an add-on, which is ignored;
// - 12 to 18 digits that do not begin 978 or 979 (a UPC or the EAN of another article, with
//   or without an add-on): kNotBook.
IsbnEntry ReadIsbnEntry(std::string_view typed);

// The line shown when an entry is refused, for every reading but kKey (empty for kKey).
std::string IsbnRefusal(IsbnReading reading);

// The check character of an ISBN-10 over its first nine digits ('0'..'9' or 'X'), and the
// check digit of an EAN-13 over its first twelve. The caller passes digits only.
char Isbn10Check(std::string_view nine_digits);
char Ean13Check(std::string_view twelve_digits);

// True for an ISBN-10: nine digits and their own check character (X, or x, for 10).
bool IsCheckedIsbn10(std::string_view key);

// The ISBN-13 of an item's key: 978 and the nine digits of an ISBN-10 key (its check character
// right), or 979 and the nine digits of a T key, with the check digit. Nothing for a key of the
// shop's own, however much it looks like an ISBN-10 (1000000002).
std::optional<std::string> IsbnThirteen(std::string_view key);

}  // namespace qm::records
