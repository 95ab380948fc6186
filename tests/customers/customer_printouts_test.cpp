// The printed and listed forms of a customer, and the tests of the label reports.
#include "customers/customer_printouts.h"

#include <gtest/gtest.h>

#include <string>

#include "customer_shop.h"
#include "customers/customer_display.h"
#include "records/customer_record.h"

namespace qm::customers {
namespace {

using testing::Customer;

// Spells out padding in the expected lines, so that the column widths can be read and added up.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// Packing and parsing again gives the members their stored widths: the name comes back as "Jones"
// with 25 trailing blanks. The expected lines below depend on that padding.
records::CustomerRecord Jones() {
  return records::ParseCustomerRecord(
      records::PackCustomer(
          Customer({"Jones", "12 Oak Road", "Salem", "OR", "97301", "1234", "503", "555", "0100",
                    "Pays by check", "  150.00", "03-15-90", "  25.00"}))
          .record);
}

TEST(CustomerListLineTest, ShowsNameStreetAndPhoneInSeventySixCharacters) {
  const std::string record = records::FormatCustomerRecord(Jones());
  const std::string line = CustomerListLine(record);
  // Name 30, gap 2, street 34, gap 2 and phone 8 make 76. The area code is left out of this form.
  EXPECT_EQ(line, "Jones" + Blanks(25) + "  " + "12 Oak Road" + Blanks(23) + "  " + "555-0100");
  EXPECT_EQ(line.size(), 76u);
}

TEST(CustomerListLineTest, CutsTheStreetAddressToThirtyFourCharacters) {
  records::CustomerRecord c = Jones();
  // 36 characters, the full width of the street in the record, so the last two, "XY", must be
  // lost.
  c.streetAddress = "1234567890123456789012345678901234XY";
  const std::string line = CustomerListLine(records::FormatCustomerRecord(c));
  // The street column starts at 30 + 2 = 32. Reading 36 characters takes in the two blanks of the
  // gap and shows that nothing ran over into it.
  EXPECT_EQ(line.substr(32, 36), "1234567890123456789012345678901234  ");
}

TEST(ListingLineTest, IsSeventyFiveCharactersInTheListingsOrder) {
  const std::string line = ListingLine(Jones());
  // A leading blank, name 30, city 16, phone 14 and date 8, with three gaps of 2, make 75.
  EXPECT_EQ(line, " Jones" + Blanks(25) + "  Salem" + Blanks(11) + "  (503) 555-0100  03-15-90");
  EXPECT_EQ(line.size(), 75u);
}

TEST(ListingLineTest, BlankMembersKeepTheirWidth) {
  const records::CustomerRecord c =
      records::ParseCustomerRecord(records::PackCustomer(Customer({"Baker"})).record);
  // The punctuation of the phone is printed even when its digits are blank, which keeps the date
  // in its column.
  EXPECT_EQ(ListingLine(c),
            " Baker" + Blanks(25) + "  " + Blanks(16) + "  (   )    -      " + Blanks(8));
}

TEST(LabelLinesTest, SixLinesWithABlankOrACommaBeforeTheState) {
  const std::vector<std::string> plain = LabelLines(Jones(), false);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(plain[0], "Jones" + Blanks(25));
  EXPECT_EQ(plain[1], "12 Oak Road" + Blanks(25));
  // The city is not trimmed, so the state starts after all 16 city positions.
  EXPECT_EQ(plain[2], "Salem" + Blanks(11) + " OR. 97301-1234");
  // The last three lines are empty but must be there, to bring a label to six lines.
  EXPECT_EQ(plain[3], "");
  EXPECT_EQ(plain[4], "");
  EXPECT_EQ(plain[5], "");
  // The second argument only chooses what stands between city and state: a blank, or a comma and a
  // blank.
  EXPECT_EQ(LabelLines(Jones(), true)[2], "Salem" + Blanks(11) + ", OR. 97301-1234");
}

struct DateCase {
  std::string date;
  double number;
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.date << '"'; }

class PurchaseDateNumberTest : public ::testing::TestWithParam<DateCase> {};

// MM-DD-YY becomes year * 10000 + month * 100 + day, so that later dates of a century compare
// greater: "12-31-89" gives 891231, below the 900101 of "01-01-90". A blank or empty date gives 0.
TEST_P(PurchaseDateNumberTest, ReadsYearMonthDay) {
  records::CustomerRecord c = Jones();
  c.lastPurchaseDate = GetParam().date;
  EXPECT_EQ(PurchaseDateNumber(c), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Dates, PurchaseDateNumberTest,
                         ::testing::Values(DateCase{"01-01-90", 900101},
                                           DateCase{"12-31-89", 891231},
                                           DateCase{"01-02-90", 900102},
                                           DateCase{"03-15-05", 50315}, DateCase{"        ", 0},
                                           DateCase{"", 0}));

// Total and date replace those of the sample customer, and the answer is the amount or date number
// to compare with.
struct FilterCase {
  LabelFilter filter;
  std::string total;
  std::string date;
  double answer;
  bool passes;
};
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << "filter " << static_cast<int>(c.filter) << " total \"" << c.total << "\" date \"" << c.date
      << "\" answer " << c.answer;
}

class PassesFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(PassesFilterTest, ComparesWithTheAnswer) {
  // Only the two members that the filters look at vary between cases.
  records::CustomerRecord c = Jones();
  c.totalPurchases = GetParam().total;
  c.lastPurchaseDate = GetParam().date;
  EXPECT_EQ(PassesFilter(c, GetParam().filter, GetParam().answer), GetParam().passes);
}

// Both comparisons are strict, so a value equal to the answer fails: 900101 is neither before nor
// after 900101. With answer 0 a blank date, itself 0, passes neither date filter.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, PassesFilterTest,
    ::testing::Values(FilterCase{LabelFilter::kAll, "", "", 0, true},
                      // Purchases above the amount, never equal to it.
                      FilterCase{LabelFilter::kAboveAmount, "  100.00", "", 100, false},
                      FilterCase{LabelFilter::kAboveAmount, "  100.01", "", 100, true},
                      FilterCase{LabelFilter::kAboveAmount, "   99.99", "", 100, false},
                      FilterCase{LabelFilter::kAboveAmount, "        ", "", 0, false},
                      FilterCase{LabelFilter::kAboveAmount, "     .01", "", 0, true},
                      // Before the date: a blank date counts 0 and is before every date.
                      FilterCase{LabelFilter::kBeforeDate, "", "12-31-89", 900101, true},
                      FilterCase{LabelFilter::kBeforeDate, "", "01-01-90", 900101, false},
                      FilterCase{LabelFilter::kBeforeDate, "", "        ", 900101, true},
                      FilterCase{LabelFilter::kBeforeDate, "", "        ", 0, false},
                      // After the date: a blank date never is.
                      FilterCase{LabelFilter::kAfterDate, "", "01-02-90", 900101, true},
                      FilterCase{LabelFilter::kAfterDate, "", "01-01-90", 900101, false},
                      FilterCase{LabelFilter::kAfterDate, "", "        ", 900101, false},
                      FilterCase{LabelFilter::kAfterDate, "", "        ", 0, false},
                      FilterCase{LabelFilter::kAfterDate, "", "01-01-90", 0, true}));

}  // namespace
}  // namespace qm::customers
