// The sales journal as CSV for an accountant's spreadsheet: one row per line of each entry, the
// entry's own columns repeated on each of its rows, amounts as plain decimals.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/sales_journal.h"

namespace qm::exchange {

// The header row of the sales, in the order the columns are written:
//   Invoice, Date, Time, Kind, Customer, Tender, Description   the entry's (on each of its rows)
//   Line, ISBN, ISBN-13, Title, Quantity, Price, Cost, Sale price, Line amount   the line's
//   Sub-total, Tax, Discount, Amount due, Tendered, Change, Charged              the entry's
// Kind is "sale", "paid-out" or "received on account". A paid-out and a payment received on
// account are one row each: their description (what the clerk typed for it) in Description and
// the line's columns empty. Line is the sale line's letter as on the receipt (A to N); Sale price
// is "yes" for a line sold at the item's sale price, else "no".
inline constexpr const char* kSalesHeader =
    "Invoice,Date,Time,Kind,Customer,Tender,Description,Line,ISBN,ISBN-13,Title,Quantity,Price,"
    "Cost,Sale price,Line amount,Sub-total,Tax,Discount,Amount due,Tendered,Change,Charged\r\n";

// The days of the sales to export, both inclusive, as YYYY-MM-DD; either may be left open.
struct SalesDays {
  std::optional<std::string> from;
  std::optional<std::string> to;
};

// True when `text` is a day of the calendar written YYYY-MM-DD (years 0001 to 9999).
bool IsIsoDate(std::string_view text);

// The journal's date MM-DD-YYYY as YYYY-MM-DD; a date in another form is given as it stands.
std::string IsoOfJournalDate(std::string_view date);

// The CSV text of the entries posted on the days chosen, in the journal's order (the header
// alone when there are none).
std::string ExportSales(const std::vector<journal::JournalEntry>& entries, const SalesDays& days);

}  // namespace qm::exchange
