// The forms of the configuration record's number members.
#include "records/config_forms.h"

#include <algorithm>
#include <cstdio>

namespace qm::records {

namespace {

bool AllOf(std::string_view text, char c) {
  // True for an empty text as well, which the form checks below rely on.
  return std::all_of(text.begin(), text.end(), [c](char each) { return each == c; });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the zero bytes at its end: what an edit leaves of a member never written
// before (the typed characters, then the zero bytes of the new file). The number ends there.
std::string_view WithoutTrailingZeros(std::string_view text) {
  const size_t end = text.find_last_not_of('\0');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

bool IsMoneyForm(std::string_view whole) {
  const std::string_view text = WithoutTrailingZeros(whole);
  // Zero bytes alone were trimmed to an empty text and pass here too; past this line some
  // character is not a blank, so neither search below can fail.
  if (AllOf(text, ' ')) return true;
  size_t at = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(' ') + 1;
  if (text[at] == '-' || text[at] == '+') ++at;
  int digits = 0, points = 0;
  // The range stops after the last nonblank, so a blank met here lies inside the number: "  -12.50
  // " passes with four digits and one point, "1 2" and "5-" do not.
  for (; at < end; ++at) {
    if (IsDigit(text[at])) {
      ++digits;
    } else if (text[at] == '.' && points == 0) {
      ++points;
    } else {
      return false;
    }
  }
  // A sign or point without digits, such as "-.", is refused.
  return digits > 0;
}

bool IsTaxRateForm(std::string_view whole) {
  const std::string_view text = WithoutTrailingZeros(whole);
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || IsDigit(c); });
}

bool IsBusinessDateForm(std::string_view text) {
  // Zero bytes are not trimmed here: four digits followed by two zero bytes fail. Only digits are
  // checked, not the calendar, so "999999" passes.
  if (AllOf(text, ' ') || AllOf(text, '\0')) return true;
  return text.size() == 6 && std::all_of(text.begin(), text.end(), IsDigit);
}

std::vector<MisformedMember> MisformedMembers(const ConfigRecord& record) {
  std::vector<MisformedMember> found;
  for (const ConfigMember& member : kConfigLayout) {
    const std::string text = FitText(record.*member.member, member.span.width);
    bool sound = true;
    // Any form but kText is money; the two checked text members are recognised by their member
    // pointers, and the rest stay sound.
    if (member.form != ConfigForm::kText) {
      sound = IsMoneyForm(text);
    } else if (member.member == &ConfigRecord::TaxRate) {
      sound = IsTaxRateForm(text);
    } else if (member.member == &ConfigRecord::BusinessDate) {
      sound = IsBusinessDateForm(text);
    }
    if (!sound) found.push_back({member.name, text});
  }
  return found;
}

std::string QuotedMemberText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, so that a byte such as 0x82 prints as \x82 and is not sign-extended.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + "\"";
}

}  // namespace qm::records
