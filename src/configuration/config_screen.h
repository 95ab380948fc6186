// Screen 6, the business configuration and totals: its field numbers, the members shown in its
// rows of totals, the gross margin text, and filling the screen from the shared record.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/config_record.h"
#include "records/config_totals.h"

namespace qm::shell {
class Program;
}

namespace qm::configuration {

inline constexpr int kConfigScreen = 6;

// The particulars, numbered as the lines the clerk changes.
inline constexpr int kBusinessNameField = 1;
inline constexpr int kAddressField = 2;
inline constexpr int kPasswordField = 3;
inline constexpr int kCityField = 4;
inline constexpr int kStateField = 5;
inline constexpr int kZipField = 6;
inline constexpr int kPhoneField = 7;
inline constexpr int kTaxRateField = 8;
inline constexpr int kInventoryValueField = 9;
inline constexpr int kTodayField = 10;
inline constexpr int kBusinessDateField = 11;

// What field 3 shows, whatever the password is.
inline constexpr std::string_view kHiddenPassword = "**********";

// The twelve rows of totals, r = 1..12, each with a Daily, Monthly and Yearly field.
inline constexpr int kTotalRowCount = 12;
inline constexpr int kGrossMarginRow = 3;
constexpr int DailyField(int row) { return 11 + row; }
constexpr int MonthlyField(int row) { return 23 + row; }
constexpr int YearlyField(int row) { return 35 + row; }

// The members of a row of totals; nullptr where the record has none (the gross margin row is
// computed, and there is no Monthly or Yearly cash in drawer).
using records::ConfigText;
using TotalRow = records::TotalMembers;
extern const std::array<TotalRow, kTotalRowCount> kTotalRows;  // [0] is row 1

// The gross margin of a column in tenths of a per cent: with sales S > 0, (S - C) / S x 1000
// rounded once to the nearest whole number, a half to the even neighbour (200.00 at a cost of
// 175.00 is 125, that is 12.5%); 0 when S is 0 or less. S and C are the values of the money
// texts, taken in whole cents.
double GrossMargin(std::string_view sales, std::string_view cost);

// The 9-character text of a gross margin m: m as a signed decimal (a blank before a value that
// is not negative) right-aligned in 9, then a point put before its last digit: 253 gives
// "     25.3", 0 gives "       .0", -5 gives "      -.5". A margin too wide for the field is
// held at the nearest one that shows whole, sign included (9999999.9 and -999999.9).
std::string GrossMarginText(double margin);

// Fields 1 to 8 (ten asterisks in field 3), today's date in field 10 and BusinessDate in field
// 11, from the shared record.
void ShowParticulars(shell::Program& program);

// Every field of screen 6 from the shared record, row by row: the particulars, the inventory
// value, then Daily, Monthly and Yearly within each row of totals (two blanks where a column has
// no member).
void FillConfigScreen(shell::Program& program);

}  // namespace qm::configuration
