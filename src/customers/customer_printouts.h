// The printed forms of the customer reports: the listing line, the mailing label and the tests
// that choose the customers of the labels by purchase amount and date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/customer_record.h"

namespace qm::customers {

// The listing has this many lines on a page; then a form feed and a line end follow.
inline constexpr int kListingPageLines = 60;

// One line of the full listing (75 characters, without its line end): a blank, the name (30),
// two blanks, the city (16), "  (", the area code (3), ") ", the exchange (3), "-", the line
// number (4), two blanks and the last purchase date (8).
std::string ListingLine(const records::CustomerRecord& customer);

// The six lines of a mailing label (without line ends): the name (30), the street address (36),
// the city (16), then a blank, or ", " when `comma` is set, the state (2), ". ", the zip code (5),
// "-" and the zip extension (4); then three empty lines.
std::vector<std::string> LabelLines(const records::CustomerRecord& customer, bool comma);

// The last purchase date (MM-DD-YY) as a YYMMDD number: characters 7 and 8, 1 and 2, 4 and 5,
// read as a number with blanks ignored (a blank date is 0).
double PurchaseDateNumber(const records::CustomerRecord& customer);

// Which customers a report prints.
enum class LabelFilter {
  kAll,          // report 2
  kAboveAmount,  // report 3: total purchases greater than the answer
  kBeforeDate,   // report 4: last purchase date before the answer (YYMMDD)
  kAfterDate,    // report 5: last purchase date after the answer (YYMMDD)
};

// True when the customer is printed by a report with this filter; `answer` is the value of the
// clerk's answer to the report's question.
bool PassesFilter(const records::CustomerRecord& customer, LabelFilter filter, double answer);

}  // namespace qm::customers
