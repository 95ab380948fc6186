// TextValue: the value of a stored text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/text.h"

namespace qm::records {
namespace {

struct ValueCase {
  std::string text;
  double value;
};

// Compares the doubles exactly, not within a tolerance. The byte count is in the message because
// NUL and control bytes can't be seen in the printed text.
void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    const double got = TextValue(c.text);
    EXPECT_EQ(got, c.value) << "text \"" << c.text << "\" (" << c.text.size() << " bytes)";
  }
}

TEST(TextValueTest, NothingToReadIsZero) {
  // The pound sign literal is split because a hex escape takes every hex digit that follows:
  // "\x9C5" would be one escape, not two bytes.
  ExpectValues({
      {"", 0},
      {"        ", 0},
      {std::string(8, '\0'), 0},
      {"\t\n \t", 0},
      {"abc", 0},
      {".", 0},
      {"-", 0},
      {"+", 0},
      {" - . ", 0},
      {"e5", 0},
      {".e5", 0},
      {"--1", 0},
      {"+-1", 0},
      {"$12.95", 0},
      {"\x9C"
       "5",
       0},  // a pound sign first
  });
  // -0.0 compares equal to 0, so the table above can't tell them apart; only the sign bit shows
  // that no negative zero comes back.
  EXPECT_FALSE(std::signbit(TextValue("-0")));
  EXPECT_FALSE(std::signbit(TextValue("-")));
}

TEST(TextValueTest, BlanksTabsAndLineFeedsAnywhereAreSkipped) {
  ExpectValues({
      {"12.95 ", 12.95},
      {"   12", 12},
      {"1 2 3", 123},
      {"\t5\n", 5},
      {"   -3", -3},
      {"- 3", -3},
      {"1 . 5", 1.5},
      {"2 E 3", 2000},
      {"1e - 2", 0.01},
      {"    .50", 0.5},
      {"   -1.23", -1.23},
      {"  123.45 ", 123.45},
  });
}

TEST(TextValueTest, SignsPointsAndExponents) {
  // Leading zeros never mean octal: "0775" is 775. Nor do they use up room in the number or its
  // exponent, however many there are.
  ExpectValues({
      {"+7", 7},
      {"-12.5", -12.5},
      {".5", 0.5},
      {"5.", 5},
      {"0775", 775},
      {".0775", 0.0775},
      {"1.5e2", 150},
      {"1.5E-2", 0.015},
      {"1.e2", 100},
      {"-2e+1", -20},
      {"1e0000000000000000000002", 100},
      {"00000000000000000000000000001.5", 1.5},
  });
}

TEST(TextValueTest, ReadingStopsAtTheFirstByteThatCannotContinue) {
  // An exponent counts only once it has a digit: "1e+" falls back to 1. It is a whole number, so
  // "1e5.3" stops at the point and gives 100000. A carriage return ends the number, unlike a line
  // feed. The NUL literals are split because "\034" would be read as one octal escape.
  ExpectValues({
      {"12abc", 12},
      {"1.2.3", 1.2},
      {"1,000", 1},
      {"1-2", 1},
      {"1+2", 1},
      {"1e", 1},
      {"1e+", 1},
      {"1e+-5", 1},
      {"1e5.3", 100000},
      {"1e2e3", 100},
      {"1\r2", 1},
      {std::string("12\0"
                   "34",
                   5),
       12},
      {std::string("\0"
                   "5",
                   2),
       0},
      {"7\x80", 7},
  });
}

TEST(TextValueTest, OutOfRangeGivesInfinityOrZero) {
  EXPECT_EQ(TextValue("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextValue("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextValue("1e-400"), 0);
  EXPECT_EQ(TextValue("0.0000001e-400"), 0);
  // 1e-310 alone is below the normal range of a double and has lost digits, so multiplying it by
  // 1000 could miss 1e-307. Digits and exponent have to be taken together before the result is
  // rounded.
  EXPECT_EQ(TextValue("1000e-310"), 1e-307);
  EXPECT_EQ(TextValue(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(TextValueTest, ReadsTheMembersOfTheRecords) {
  EXPECT_EQ(TextValue("   -3"), -3);  // a qtyOnHand written by a sale posting
  EXPECT_EQ(TextValue("0.00  "), 0);  // a salePrice not on sale
  EXPECT_EQ(TextValue("   123.45 "), 123.45);
  EXPECT_EQ(TextValue(".0700"), 0.07);     // a tax rate behind its point
  EXPECT_EQ(TextValue("941231"), 941231);  // a BusinessDate compared as a number
}

}  // namespace
}  // namespace qm::records
