// Whether a text typed where a customer's name belongs is what a barcode scanner sends: a book's
// ISBN, or the code of another article. A customer is never stored under such a name, and the
// cash register takes a book's code at its customer prompt as the first item of a sale.
#pragma once

#include <string>
#include <string_view>

#include "records/isbn.h"

namespace qm::customers {

enum class ScannedKind {
  kNone,   // not a code: a name (or the start of one)
  kBook,   // an ISBN-10 with a right check character, or a book's EAN-13 (978/979), checked
  kOther,  // 12 to 18 digits that are no book's code: a misread barcode, a UPC, another article
};

struct ScannedCode {
  ScannedKind kind = ScannedKind::kNone;
  records::IsbnReading reading = records::IsbnReading::kNotIsbn;  // why kOther is no book
  std::string key;  // kBook: the item's 10-character key
};

// Reads the text (blanks before and after it do not count):
// - ten characters, nine digits and a check digit or X that is right: kBook;
// - longer, read as at an ISBN prompt (records::ReadIsbnEntry): a book's code is kBook, a wrong
//   check digit or another article's code kOther;
// - anything else: kNone.
ScannedCode ReadScannedCode(std::string_view text);

}  // namespace qm::customers
