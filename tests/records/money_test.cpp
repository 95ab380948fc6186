// Rounding to cents with halves to even, the Money8 and Money9 texts, and the texts of amounts
// that outgrow them.
#include "records/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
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
TEST(CentsTest, FollowsTheDoubleArithmetic) {
  struct Case {
    const char* text;
    int64_t cents;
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
      {"999999999", 99'999'999'900},  // the widest total a 9-character member can hold
      {"-99999999", -9'999'999'900},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cents(TextValue(c.text)), c.cents) << c.text;
    // The same as the hardware's round-to-nearest-even of the product.
    EXPECT_EQ(Cents(TextValue(c.text)), std::nearbyint(TextValue(c.text) * 100)) << c.text;
  }
}

// Held far beyond anything a member shows, yet so that two amounts still add without overflow.
TEST(CentsTest, HeldWhereTwoAmountsStillAdd) {
  constexpr int64_t kLimit = 4'600'000'000'000'000'000;
  EXPECT_EQ(Cents(1e12), 100'000'000'000'000);
  EXPECT_EQ(Cents(-1e12), -100'000'000'000'000);
  EXPECT_EQ(Cents(1e17), kLimit);
  EXPECT_EQ(Cents(-1e17), -kLimit);
  EXPECT_EQ(Cents(std::numeric_limits<double>::infinity()), kLimit);
  EXPECT_EQ(Cents(-std::numeric_limits<double>::infinity()), -kLimit);
  EXPECT_EQ(Cents(std::nan("")), 0);
}

TEST(MoneyTextTest, ExamplesOfBothForms) {
  struct Case {
    int64_t cents;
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
  for (int64_t cents : {0, 5, -5, 50, -50, 99, 12345, -123, 9999999, -999999, 1, -1, 100}) {
    EXPECT_EQ(Cents(TextValue(Money8(cents))), cents) << cents;
    EXPECT_EQ(Cents(TextValue(Money9(cents))), cents) << cents;
    EXPECT_EQ(Cents(TextValue(Money8(cents) + " ")), cents) << cents;
  }
}

// A total outside its form's range is held at the nearest limit: the text keeps its width and
// still reads as a number.
TEST(MoneyTextTest, OutOfRangeIsHeldAtTheLimit) {
  struct Case {
    int64_t cents;
    const char* money8;
    const char* money9;
  };
  const Case cases[] = {
      {10000000, "99999.99", "100000.00"},  {-1000000, "-9999.99", "-10000.00"},
      {100000000, "99999.99", "999999.99"}, {-10000000, "-9999.99", "-99999.99"},
      {INT32_MAX, "99999.99", "999999.99"}, {INT32_MIN, "-9999.99", "-99999.99"},
      {INT64_MAX, "99999.99", "999999.99"}, {INT64_MIN, "-9999.99", "-99999.99"},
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

struct AmountCase {
  int64_t cents;
  size_t width;
  std::optional<std::string> text;
};

class AmountTextTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTextTest, KeepsTheMostDigitsTheMemberHolds) {
  EXPECT_EQ(AmountText(GetParam().cents, GetParam().width), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, AmountTextTest,
    ::testing::Values(AmountCase{12345, 8, "  123.45"}, AmountCase{0, 8, "     .00"},
                      AmountCase{-50, 8, "    -.50"}, AmountCase{9999999, 8, "99999.99"},
                      AmountCase{-999999, 8, "-9999.99"},
                      // Beyond the money form: one decimal, rounded half to even, then none.
                      AmountCase{10000000, 8, "100000.0"}, AmountCase{10000295, 8, "100003.0"},
                      AmountCase{10000025, 8, "100000.2"}, AmountCase{-1000000, 8, "-10000.0"},
                      AmountCase{9999999949, 8, "99999999"}, AmountCase{-99999949, 8, " -999999"},
                      AmountCase{9999999950, 8, std::nullopt}, AmountCase{12345, 9, "   123.45"},
                      AmountCase{99999999, 9, "999999.99"}, AmountCase{100000000, 9, "1000000.0"},
                      AmountCase{-100000000, 9, " -1000000"},
                      AmountCase{99999999999, 9, std::nullopt},
                      // Beyond 32 bits, where the texts are past the money forms anyway.
                      AmountCase{2147483648, 9, " 21474836"},
                      AmountCase{-2147483649, 9, "-21474836"},
                      AmountCase{4'600'000'000'000'000'000, 9, std::nullopt}));

TEST(ChangedAmountTest, ChangesATotalTheWayEveryTotalChanges) {
  struct Case {
    std::string member;
    double dollars;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"        ", 0.05, "     .05"},
      {"        ", -0.05, "    -.05"},
      {std::string(8, '\0'), 0, "     .00"},  // never written: now zero
      {"        ", 0, "     .00"},
      {"   12.95", 1.00, "   13.95"},
      {"      .00", -8.00, "    -8.00"},
      {"  1234.56", 0.004, "  1234.56"},
      {"  1234.56", 0.005, "  1234.56"},  // 123456.5: even
      {"99999.99", -0.99, "99999.00"},
      // Past the form: cents digits dropped, never a wrong amount; past even that, nothing.
      {"99999.99", 0.01, "100000.0"},
      {"-9999.99", -5, "-10005.0"},
      {"999999.99", 0.01, "1000000.0"},
      {"99999999", 1, std::nullopt},
      {"999999999", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangedAmount(c.member, c.dollars, c.member.size()), c.after)
        << "\"" << c.member << "\" + " << c.dollars;
  }
}

TEST(ChangedAmountTest, ReadsBackTheAmountAdded) {
  std::string total = "        ";
  total = ChangedAmount(total, 0.05, 8).value();
  EXPECT_EQ(TextValue(total), 0.05);
  total = ChangedAmount(total, -0.10, 8).value();
  EXPECT_EQ(TextValue(total), -0.05);
}

}  // namespace
}  // namespace qm::records
