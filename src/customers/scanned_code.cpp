// Telling a scanned code from a customer's name.
#include "customers/scanned_code.h"

#include "records/isbn.h"
#include "records/text.h"

namespace qm::customers {

ScannedCode ReadScannedCode(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  // This test comes before the length test because a text of ten characters gets no further than
  // that. Upper case gives a code typed with a final x the same key as one with X.
  if (records::IsCheckedIsbn10(text)) {
    return {ScannedKind::kBook, records::IsbnReading::kKey, records::UpperCase(std::string(text))};
  }
  // Ten characters or fewer that failed the test above count as a name, so 0306406153, whose check
  // digit is wrong, gives kNone and not kOther.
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
