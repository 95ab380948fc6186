// Telling a scanned code from a customer's name.
#include "customers/scanned_code.h"

#include <algorithm>

#include "records/text.h"

namespace qm::customers {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Nine digits and their own check character (X or x for 10).
bool IsCheckedIsbn10(std::string_view text) {
  if (text.size() != 10) return false;
  if (!std::all_of(text.begin(), text.begin() + 9, IsDigit)) return false;
  const char check = text[9] == 'x' ? 'X' : text[9];
  return check == records::Isbn10Check(text.substr(0, 9));
}

}  // namespace

ScannedCode ReadScannedCode(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  if (IsCheckedIsbn10(text)) {
    return {ScannedKind::kBook, records::IsbnReading::kKey, records::UpperCase(std::string(text))};
  }
  if (text.size() <= 10) return {};
  const records::IsbnEntry entry = records::ReadIsbnEntry(text);
  switch (entry.reading) {
    case records::IsbnReading::kKey:
      return {ScannedKind::kBook, entry.reading, entry.key};
    case records::IsbnReading::kWrongCheck:
    case records::IsbnReading::kNotBook:
      return {ScannedKind::kOther, entry.reading, {}};
    case records::IsbnReading::kNotIsbn:
      break;
  }
  return {};
}

}  // namespace qm::customers
