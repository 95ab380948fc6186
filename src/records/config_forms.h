// The forms the number members of the configuration record are written in, and the check that
// finds a member holding something else (letters in a total, a tax rate of "9x9z"). Such a text
// still reads as some number (TextValue stops at the first letter), so a damaged member would
// quietly give a wrong tax or a wrong total: start-up and quillmark-check name it instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/config_record.h"

namespace qm::records {

// A money text as the totals are written and typed: blanks, then an optional sign, then digits
// with at most one decimal point (at least one digit), then blanks; zero bytes may end it (what
// typing into a member never written leaves). A text of blanks alone (a cleared total) and one of
// zero bytes alone (never written since the file was made) read 0 and are of the form too.
bool IsMoneyForm(std::string_view text);

// The tax rate's four characters: digits and blanks, zero bytes at the end allowed.
bool IsTaxRateForm(std::string_view text);

// The business date: six digits (YYMMDD), or blanks alone, or zero bytes alone.
bool IsBusinessDateForm(std::string_view text);

// A member whose text is not of its form: its name and its text as the record holds it (fitted
// to the member's width).
struct MisformedMember {
  std::string_view name;
  std::string text;
};

// Every money member, TaxRate and BusinessDate of `record` that is not of its form, in the
// record's order. The text members (name, address ...) take any characters and
// LastInvoiceNumber is binary, so neither is checked.
std::vector<MisformedMember> MisformedMembers(const ConfigRecord& record);

// A member's text for a message: printable ASCII as it is, any other byte as \xHH, between
// double quotes ("9x9z", "\x00\x00").
std::string QuotedMemberText(std::string_view text);

}  // namespace qm::records
