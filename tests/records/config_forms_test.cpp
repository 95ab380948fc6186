// The forms of the configuration record's number members, and the members found outside them.
#include "records/config_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "records/money.h"

namespace qm::records {
namespace {

// Pins the money form from both sides: a table of texts accepted or refused by hand, then texts
// written by Money8 and Money9, so that the writer and the checker cannot drift apart.
TEST(ConfigFormsTest, MoneyTexts) {
  struct Case {
    // A std::string rather than a char pointer, since some cases hold NUL bytes that would end a C
    // string early.
    std::string text;
    bool money;
  };
  // Blanks may stand on either side of the number and NULs only after it; a sign comes first, with
  // at most one point and at least one digit. In "\0\0\09" the 9 is no octal digit, so the text is
  // three NULs and then a 9, refused for what precedes the digit.
  const Case cases[] = {{"  123.45", true},
                        {"     .05", true},
                        {"   -1.23", true},
                        {"    -.50", true},
                        {"        ", true},
                        {std::string(8, '\0'), true},
                        {"12.5    ", true},
                        {"+7      ", true},
                        {"  100000", true},
                        {" 99999.9", true},
                        {"GARBAGE!", false},
                        {"  12x.45", false},
                        {"1.2.3   ", false},
                        {"   -    ", false},
                        {"    .   ", false},
                        {"  1 2.50", false},
                        {"  1.5E+3", false},
                        {"--1.00  ", false},
                        {"  12.50-", false},
                        {std::string("\0 12.50", 7), false},
                        {std::string("7\0\0\0\0\0\0\0", 8), true},
                        {std::string("-6.5\0\0\0\0", 8), true},
                        {std::string("\0\0\09\0\0\0\0", 8), false},
                        {"\t  12.50", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsMoneyForm(c.text), c.money) << QuotedMemberText(c.text);
  }
  // Every text the money forms write is of the form.
  for (int64_t cents : {0, 5, -5, 50, -50, 12345, -123, 9'999'999, -999'999}) {
    // 9'999'999 and -999'999 fill all eight characters, as "99999.99" and "-9999.99"; amounts
    // beyond them are held at these limits.
    EXPECT_TRUE(IsMoneyForm(Money8(cents))) << cents;
    EXPECT_TRUE(IsMoneyForm(Money9(cents))) << cents;
  }
}

TEST(ConfigFormsTest, TaxRatesAndBusinessDates) {
  EXPECT_TRUE(IsTaxRateForm("0775"));
  EXPECT_TRUE(IsTaxRateForm("    "));
  // A rate may end in blanks after its digits, unlike a date: "2612  " is refused below.
  EXPECT_TRUE(IsTaxRateForm("07  "));
  EXPECT_TRUE(IsTaxRateForm(std::string(4, '\0')));
  EXPECT_FALSE(IsTaxRateForm("9x9z"));
  EXPECT_FALSE(IsTaxRateForm(".075"));
  EXPECT_FALSE(IsTaxRateForm("-775"));

  EXPECT_TRUE(IsBusinessDateForm("261224"));
  EXPECT_TRUE(IsBusinessDateForm("      "));
  EXPECT_TRUE(IsBusinessDateForm(std::string(6, '\0')));
  EXPECT_FALSE(IsBusinessDateForm("26-12-"));
  EXPECT_FALSE(IsBusinessDateForm("2612  "));
}

TEST(ConfigFormsTest, EveryMisformedNumberMemberIsNamedWithItsText) {
  // An all-NUL record passes every number form, so the findings further down come only from the
  // members set here.
  ConfigRecord record = UnpackConfig(std::string(kConfigRecordLength, '\0'));
  record.BusinessName = "Quill Books";
  record.Phone = "CALL US!";  // a text member takes any characters
  EXPECT_TRUE(MisformedMembers(record).empty());

  record.TaxRate = "9x9z";
  record.DailyTotalSales = "GARBAGE!";
  record.YearlyBankCardsCollected = "  12.5O";  // the letter O for a zero
  record.BusinessDate = "26DEC2";
  const std::vector<MisformedMember> found = MisformedMembers(record);
  // Asserted, not expected: the indexing below would run past a shorter vector.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "TaxRate");
  EXPECT_EQ(found[0].text, "9x9z");
  EXPECT_EQ(found[1].name, "DailyTotalSales");
  EXPECT_EQ(found[1].text, "GARBAGE!");
  EXPECT_EQ(found[2].name, "YearlyBankCardsCollected");
  // Seven characters were assigned, so two blanks follow them.
  EXPECT_EQ(found[2].text, "  12.5O  ");  // as the record holds it, fitted to 9
  EXPECT_EQ(found[3].name, "BusinessDate");
}

TEST(ConfigFormsTest, TextsAreQuotedWithTheirOddBytesEscaped) {
  EXPECT_EQ(QuotedMemberText("9x9z"), "\"9x9z\"");
  // The explicit length 4 keeps the bytes after the NUL; the quote is escaped too, so it cannot
  // pass for the closing one.
  EXPECT_EQ(QuotedMemberText(std::string("1\0\x1B\"", 4)), "\"1\\x00\\x1B\\x22\"");
}

}  // namespace
}  // namespace qm::records
