// Rounding to cents with halves to even, and the Money8 and Money9 texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/text.h"

namespace qm::records {
namespace {

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    double rounded;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {-3.5, -4},
      {2.4999999, 2},
      {2.5000001, 3},
      {-2.5000001, -3},
      {0.49999999999999994, 0},
      {7, 7},
      {-7, -7},
      {250.5, 250},  // a gross margin of 25.0 from 200.00 sales and 150.00 cost
      {125.5, 126},  // 12.6 from 200.00 and 175.00
      {4503599627370495.5, 4503599627370496},
      {1e300, 1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
}

TEST(RoundToWholeTest, RoundsAndStaysAddable) {
  EXPECT_EQ(RoundToWhole(4.5), 4);
  EXPECT_EQ(RoundToWhole(5 - 1.0), 4);
  EXPECT_EQ(RoundToWhole(-3.5), -4);
  EXPECT_EQ(RoundToWhole(1e300), INT64_MAX / 2);
  EXPECT_EQ(RoundToWhole(-1e300), -(INT64_MAX / 2));
  EXPECT_EQ(RoundToWhole(std::nan("")), 0);
}

// The cents come from the binary double of the amount times 100, as the totals are computed:
// an amount whose double lies just below a half cent goes down even when the even neighbour is
// above, and one just above goes up.
TEST(ToCentsTest, FollowsTheDoubleArithmetic) {
  struct Case {
    const char* text;
    int32_t cents;
  };
  const Case cases[] = {
      {"0.125", 12},     // exactly 12.5: even
      {"0.375", 38},     // exactly 37.5: even
      {"-0.125", -12},   // exactly -12.5: even
      {"12.345", 1234},  // times 100 is exactly 1234.5
      {"1.115", 112},    // exactly 111.5
      {"0.145", 14},     // 14.499999999999998
      {"1.005", 100},    // 100.49999999999999
      {"10.075", 1007},  // 1007.4999999999999
      {"0.275", 28},     // 27.500000000000004
      {"8.345", 835},    // 834.50000000000011: above the half, not to the even 834
      {"0.05", 5},
      {"-0.05", -5},
      {"13.95", 1395},
      {"12.95", 1295},
      {"0", 0},
      {"", 0},
      {"21474836.47", 2147483647},
      {"-21474836.48", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToCents(TextValue(c.text)), c.cents) << c.text;
    // The same as the hardware's round-to-nearest-even of the product.
    EXPECT_EQ(ToCents(TextValue(c.text)), std::nearbyint(TextValue(c.text) * 100)) << c.text;
  }
}

TEST(ToCentsTest, HeldWithinThirtyTwoBits) {
  EXPECT_EQ(ToCents(1e12), INT32_MAX);
  EXPECT_EQ(ToCents(-1e12), INT32_MIN);
  EXPECT_EQ(ToCents(std::numeric_limits<double>::infinity()), INT32_MAX);
  EXPECT_EQ(ToCents(-std::numeric_limits<double>::infinity()), INT32_MIN);
  EXPECT_EQ(ToCents(std::nan("")), 0);
}

TEST(MoneyTextTest, ExamplesOfBothForms) {
  struct Case {
    int32_t cents;
    const char* money8;
    const char* money9;
  };
  const Case cases[] = {
      {12345, "  123.45", "   123.45"},    {123456, " 1234.56", "  1234.56"},
      {50, "     .50", "      .50"},       {5, "     .05", "      .05"},
      {0, "     .00", "      .00"},        {-123, "   -1.23", "    -1.23"},
      {-50, "    -.50", "     -.50"},      {-5, "    -.05", "     -.05"},
      {100, "    1.00", "     1.00"},      {-100, "   -1.00", "    -1.00"},
      {1000, "   10.00", "    10.00"},     {1395, "   13.95", "    13.95"},
      {9999999, "99999.99", " 99999.99"},  {-999999, "-9999.99", " -9999.99"},
      {99999999, "99999.99", "999999.99"}, {-9999999, "-9999.99", "-99999.99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Money8(c.cents), c.money8) << c.cents;
    EXPECT_EQ(Money9(c.cents), c.money9) << c.cents;
    EXPECT_EQ(MoneyText(c.cents, MoneyForm::kMoney8), c.money8);
    EXPECT_EQ(MoneyText(c.cents, MoneyForm::kMoney9), c.money9);
    EXPECT_EQ(MoneyText(c.cents, MoneyForm::kMoney8Blank), std::string(c.money8) + " ");
  }
}

TEST(MoneyTextTest, ReadsBackAsItsValue) {
  for (int32_t cents : {0, 5, -5, 50, -50, 99, 12345, -123, 9999999, -999999, 1, -1, 100}) {
    EXPECT_EQ(ToCents(TextValue(Money8(cents))), cents) << cents;
    EXPECT_EQ(ToCents(TextValue(Money9(cents))), cents) << cents;
    EXPECT_EQ(ToCents(TextValue(Money8(cents) + " ")), cents) << cents;
  }
}

// A total outside its form's range is held at the nearest limit: the text keeps its width and
// still reads as a number.
TEST(MoneyTextTest, OutOfRangeIsHeldAtTheLimit) {
  struct Case {
    int32_t cents;
    const char* money8;
    const char* money9;
  };
  const Case cases[] = {
      {10000000, "99999.99", "100000.00"},  {-1000000, "-9999.99", "-10000.00"},
      {100000000, "99999.99", "999999.99"}, {-10000000, "-9999.99", "-99999.99"},
      {INT32_MAX, "99999.99", "999999.99"}, {INT32_MIN, "-9999.99", "-99999.99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Money8(c.cents), c.money8) << c.cents;
    EXPECT_EQ(Money9(c.cents), c.money9) << c.cents;
  }
  EXPECT_TRUE(FitsMoney(9999999, MoneyForm::kMoney8));
  EXPECT_FALSE(FitsMoney(10000000, MoneyForm::kMoney8));
  EXPECT_TRUE(FitsMoney(-999999, MoneyForm::kMoney8Blank));
  EXPECT_FALSE(FitsMoney(-1000000, MoneyForm::kMoney8Blank));
  EXPECT_TRUE(FitsMoney(99999999, MoneyForm::kMoney9));
  EXPECT_FALSE(FitsMoney(100000000, MoneyForm::kMoney9));
  EXPECT_FALSE(FitsMoney(-10000000, MoneyForm::kMoney9));
}

TEST(AddToMoneyTest, ChangesATotalInItsForm) {
  struct Case {
    std::string member;
    MoneyForm form;
    double dollars;
    std::string after;
  };
  const Case cases[] = {
      {"        ", MoneyForm::kMoney8, 0.05, "     .05"},
      {"        ", MoneyForm::kMoney8, -0.05, "    -.05"},
      {std::string(8, '\0'), MoneyForm::kMoney8, 0, "     .00"},  // never written: now zero
      {"        ", MoneyForm::kMoney8, 0, "     .00"},
      {"   12.95", MoneyForm::kMoney8, 1.00, "   13.95"},
      {"         ", MoneyForm::kMoney8Blank, 13.95, "   13.95 "},
      {"   13.95 ", MoneyForm::kMoney8Blank, -20.00, "   -6.05 "},
      {"      .00", MoneyForm::kMoney9, -8.00, "    -8.00"},
      {"  1234.56", MoneyForm::kMoney9, 0.004, "  1234.56"},
      {"  1234.56", MoneyForm::kMoney9, 0.005, "  1234.56"},  // 123456.5: even
      {"99999.99", MoneyForm::kMoney8, 0.01, "99999.99"},     // held at the limit
      {"-9999.99", MoneyForm::kMoney8, -5, "-9999.99"},
      {"99999.99", MoneyForm::kMoney8, -0.99, "99999.00"},
  };
  for (const Case& c : cases) {
    std::string member = c.member;
    AddToMoney(member, c.form, c.dollars);
    EXPECT_EQ(member, c.after) << "\"" << c.member << "\" + " << c.dollars;
    EXPECT_EQ(member.size(), MoneyWidth(c.form));
  }
}

TEST(AddToMoneyTest, ReadsBackTheAmountAdded) {
  std::string total = "        ";
  AddToMoney(total, MoneyForm::kMoney8, 0.05);
  EXPECT_EQ(TextValue(total), 0.05);
  AddToMoney(total, MoneyForm::kMoney8, -0.10);
  EXPECT_EQ(TextValue(total), -0.05);
}

}  // namespace
}  // namespace qm::records
