// Reading typed and scanned ISBNs into item keys, and the check characters they carry.
#include "records/isbn.h"

#include <algorithm>

#include "records/text.h"

namespace qm::records {

namespace {

constexpr size_t kKeyLength = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '-' || c == ' '; }
bool AllDigits(std::string_view text) { return std::ranges::all_of(text, IsDigit); }

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The characters of a code typed with hyphens or blanks between its parts, without them;
// nothing when the text holds anything else (an X is allowed last, as an ISBN-10's check).
std::optional<std::string> CodeCharacters(std::string_view text) {
  std::string code;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSeparator(c)) continue;
    const bool check_x = (c == 'X' || c == 'x') && i + 1 == text.size();
    if (!IsDigit(c) && !check_x) return std::nullopt;
    code += check_x ? 'X' : c;
  }
  return code;
}

IsbnEntry Refused(IsbnReading reading) { return IsbnEntry{reading, {}}; }

// An ISBN-10 typed in parts: its own check decides.
IsbnEntry ReadIsbn10(const std::string& code) {
  if (!AllDigits(std::string_view(code).substr(0, 9))) return Refused(IsbnReading::kNotIsbn);
  if (Isbn10Check(std::string_view(code).substr(0, 9)) != code[9])
    return Refused(IsbnReading::kWrongCheck);
  return IsbnEntry{IsbnReading::kKey, code};
}

// 12 to 18 digits: a book's EAN-13 (perhaps with an add-on after it), or another article's code.
IsbnEntry ReadBarcode(const std::string& digits) {
  const size_t n = digits.size();
  const bool book_length = n == 13 || n == 15 || n == 18;
  const std::string_view prefix = std::string_view(digits).substr(0, 3);
  if (!book_length || (prefix != "978" && prefix != "979")) {
    const bool article = n == 12 || n == 13 || n == 14 || n == 15 || n == 17 || n == 18;
    return Refused(article ? IsbnReading::kNotBook : IsbnReading::kNotIsbn);
  }
  const std::string_view ean = std::string_view(digits).substr(0, 13);
  if (Ean13Check(ean.substr(0, 12)) != ean[12]) return Refused(IsbnReading::kWrongCheck);
  const std::string nine(ean.substr(3, 9));
  if (prefix == "978") return IsbnEntry{IsbnReading::kKey, nine + Isbn10Check(nine)};
  return IsbnEntry{IsbnReading::kKey, kIsbn979Letter + nine};
}

}  // namespace

char Isbn10Check(std::string_view nine_digits) {
  int sum = 0;
  for (size_t i = 0; i < 9 && i < nine_digits.size(); ++i)
    sum += static_cast<int>(10 - i) * (nine_digits[i] - '0');
  const int check = (11 - sum % 11) % 11;
  return check == 10 ? 'X' : static_cast<char>('0' + check);
}

char Ean13Check(std::string_view twelve_digits) {
  int sum = 0;
  for (size_t i = 0; i < 12 && i < twelve_digits.size(); ++i)
    sum += (i % 2 == 0 ? 1 : 3) * (twelve_digits[i] - '0');
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

IsbnEntry ReadIsbnEntry(std::string_view typed) {
  const size_t end = typed.find_last_not_of(' ');
  const std::string_view text = typed.substr(0, end == std::string_view::npos ? 0 : end + 1);
  // Short texts are keys as typed: the shop's own codes, and ISBN-10s typed without hyphens.
  if (text.size() <= kKeyLength) return IsbnEntry{IsbnReading::kKey, FitText(UpperCase(text), 10)};

  const std::optional<std::string> code = CodeCharacters(TrimBlanks(text));
  if (!code) return Refused(IsbnReading::kNotIsbn);
  if (code->size() == kKeyLength) return ReadIsbn10(*code);
  if (!AllDigits(*code)) return Refused(IsbnReading::kNotIsbn);
  return ReadBarcode(*code);
}

std::string IsbnRefusal(IsbnReading reading) {
  switch (reading) {
    case IsbnReading::kKey:
      return {};
    case IsbnReading::kWrongCheck:
      return "  Wrong check digit (a misread?): nothing entered - scan or type the ISBN again";
    case IsbnReading::kNotBook:
      return "  Not a book's ISBN: a book's barcode begins 978 or 979 - nothing entered";
    case IsbnReading::kNotIsbn:
      return "  Not an ISBN: type up to 10 characters, or the 13 digits of the barcode";
  }
  return {};
}

bool IsCheckedIsbn10(std::string_view key) {
  if (key.size() != 10 || !AllDigits(key.substr(0, 9))) return false;
  const char check = key[9] == 'x' ? 'X' : key[9];
  return check == Isbn10Check(key.substr(0, 9));
}

std::optional<std::string> IsbnThirteen(std::string_view key) {
  if (key.size() != kKeyLength) return std::nullopt;
  std::string twelve;
  if (IsCheckedIsbn10(key)) {
    twelve = "978" + std::string(key.substr(0, 9));
  } else if (key[0] == kIsbn979Letter && AllDigits(key.substr(1))) {
    twelve = "979" + std::string(key.substr(1));
  } else {
    return std::nullopt;
  }
  return twelve + Ean13Check(twelve);
}

}  // namespace qm::records
