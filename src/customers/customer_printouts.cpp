// The listing line, the mailing label and the label filters.
#include "customers/customer_printouts.h"

#include "records/text.h"

namespace qm::customers {
namespace {

using records::FitText;

}  // namespace

// The widths add up to 75: 1 + 30 + 2 + 16 + 3 + 3 + 2 + 3 + 1 + 4 + 2 + 8.
std::string ListingLine(const records::CustomerRecord& c) {
  return " " + FitText(c.customerName, 30) + "  " + FitText(c.city, 16) + "  (" +
         FitText(c.phoneArea, 3) + ") " + FitText(c.phoneExchange, 3) + "-" +
         FitText(c.phoneLine, 4) + "  " + FitText(c.lastPurchaseDate, 8);
}

// Each element is printed as one line, so the empty strings count in the label's height; adding or
// dropping one shifts every label after it.
std::vector<std::string> LabelLines(const records::CustomerRecord& c, bool comma) {
  return {
      FitText(c.customerName, 30),
      FitText(c.streetAddress, 36),
      FitText(c.city, 16) + (comma ? ", " : " ") + FitText(c.state, 2) + ". " +
          FitText(c.zipCode, 5) + "-" + FitText(c.zipExtension, 4),
      "",
      "",
      "",
  };
}

double PurchaseDateNumber(const records::CustomerRecord& c) {
  const std::string date = FitText(c.lastPurchaseDate, 8);  // MM-DD-YY
  // Putting the year first makes number order follow date order within a century: 03-15-97 becomes
  // 970315, below 971201.
  return records::TextValue(date.substr(6, 2) + date.substr(0, 2) + date.substr(3, 2));
}

bool PassesFilter(const records::CustomerRecord& c, LabelFilter filter, double answer) {
  switch (filter) {
    case LabelFilter::kAll:
      return true;
    case LabelFilter::kAboveAmount:
      // The comparison is strict, as are both date tests: with an answer of 100, a total of 100.00
      // is left out.
      return records::TextValue(c.totalPurchases) > answer;
    case LabelFilter::kBeforeDate:
      return PurchaseDateNumber(c) < answer;
    case LabelFilter::kAfterDate:
      return PurchaseDateNumber(c) > answer;
  }
  return false;
}

}  // namespace qm::customers
