// The configuration record: its byte layout, its totals and clearings, and QMKCNFG.DAT.
#include "records/config_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing_bytes.h"

namespace qm::records {
namespace {

using testing::Bytes;

// ConfigMemberOf finds a member's table entry from its member pointer, so a moved or resized
// member shows up here under its name. The offsets chain: InventoryValue at 127 with 9 bytes ends
// where DailyCashInDrawer starts, at 136.
TEST(ConfigLayoutTest, MembersLieAtTheirOffsets) {
  struct Case {
    std::string ConfigRecord::*member;
    size_t offset;
    size_t width;
  };
  // Spot checks against the record's table, first, last and the places where the widths change.
  const Case cases[] = {
      {&ConfigRecord::Password, 0, 10},
      {&ConfigRecord::BusinessName, 10, 40},
      {&ConfigRecord::TaxRate, 123, 4},
      {&ConfigRecord::InventoryValue, 127, 9},
      {&ConfigRecord::DailyCashInDrawer, 136, 8},
      {&ConfigRecord::DailySalesTax, 192, 8},
      {&ConfigRecord::DailyCashCollected, 200, 9},
      {&ConfigRecord::DailyBankCardsCollected, 218, 9},
      {&ConfigRecord::MonthlyCostOfSales, 227, 9},
      {&ConfigRecord::YearlyCostOfSales, 317, 9},
      {&ConfigRecord::YearlyBankCardsCollected, 398, 9},
      {&ConfigRecord::BusinessDate, 407, 6},
  };
  for (const Case& c : cases) {
    const ConfigMember& entry = ConfigMemberOf(c.member);
    EXPECT_EQ(entry.span.offset, c.offset) << entry.name;
    EXPECT_EQ(entry.span.width, c.width) << entry.name;
  }
  // BusinessDate takes 6 bytes from 407, so the invoice number follows at 413 with no gap. It is
  // checked apart because it is a number and not one of the text members in the table.
  EXPECT_EQ(kLastInvoiceNumberOffset, 413u);
}

TEST(ConfigLayoutTest, EachMemberPacksIntoItsOwnBytes) {
  // Give every member a distinct filling byte and find it at exactly its bytes.
  ConfigRecord record;
  // Distinct fills make a swap or an overlap visible: two members sharing bytes could not both
  // read back their own letter. After 'Z' the fill jumps to 'a', which keeps it to letters.
  char fill = 'A';
  for (const ConfigMember& entry : kConfigLayout) {
    record.*entry.member = std::string(entry.span.width, fill);
    fill = fill == 'Z' ? 'a' : static_cast<char>(fill + 1);
  }
  // Four different byte values show the byte order as well as the place: the low byte 0x01 has to
  // come first.
  record.LastInvoiceNumber = 0x04030201;
  const std::string bytes = PackConfig(record);
  ASSERT_EQ(bytes.size(), kConfigRecordLength);
  for (const ConfigMember& entry : kConfigLayout) {
    EXPECT_EQ(bytes.substr(entry.span.offset, entry.span.width), record.*entry.member)
        << entry.name;
  }
  EXPECT_EQ(bytes.substr(413), Bytes({1, 2, 3, 4}));
}

TEST(ConfigPackTest, FitsTextsAndWritesTheInvoiceNumberLowByteFirst) {
  // Starting from unpacked zero bytes gives every text member its full width of zeros. The check
  // on the first ten bytes below depends on that, since Password is never set here.
  ConfigRecord record = UnpackConfig(std::string(kConfigRecordLength, '\0'));
  record.BusinessName = "Corner Books";
  record.State = "Vermont";  // cut to 2
  record.TaxRate = "0775";
  // A negative number tests the sign bits: -2 is 0xFFFFFFFE, so FE is written first and three FF
  // bytes follow.
  record.LastInvoiceNumber = -2;
  const std::string bytes = PackConfig(record);
  ASSERT_EQ(bytes.size(), kConfigRecordLength);
  EXPECT_EQ(bytes.substr(10, 40), FitText("Corner Books", 40));
  EXPECT_EQ(bytes.substr(96, 2), "Ve");
  EXPECT_EQ(bytes.substr(123, 4), "0775");
  EXPECT_EQ(bytes.substr(0, 10), std::string(10, '\0'));  // untouched members stay zero bytes
  EXPECT_EQ(bytes.substr(413), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
  // 1000 is 0x3E8, that is E8 and then 03, with the two high bytes zero.
  record.LastInvoiceNumber = 1000;
  EXPECT_EQ(PackConfig(record).substr(413), Bytes({0xE8, 0x03, 0, 0}));
}

TEST(ConfigPackTest, RoundTripIsByteExact) {
  std::string bytes;
  // 37 is odd, so the first 256 steps give each byte value exactly once and the rest repeat them.
  // Zero bytes, control codes and bytes above 127 must therefore all survive unpacking and packing
  // unchanged.
  for (size_t i = 0; i < kConfigRecordLength; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  EXPECT_EQ(PackConfig(UnpackConfig(bytes)), bytes);
  // Zero bytes must come back as zero bytes and not as blanks, because NeverSetUp tells the two
  // apart.
  const std::string zeros(kConfigRecordLength, '\0');
  EXPECT_EQ(PackConfig(UnpackConfig(zeros)), zeros);
}

TEST(ConfigUnpackTest, ANewRecordReadsAsZeroBytes) {
  // An empty text stands for a record that was never written: each member still gets its full
  // width, filled with zero bytes, and TextValue reads those as 0.
  const ConfigRecord record = UnpackConfig("");
  EXPECT_TRUE(NeverSetUp(record));
  EXPECT_EQ(record.BusinessName, std::string(40, '\0'));
  EXPECT_EQ(record.LastInvoiceNumber, 0);
  for (const ConfigMember& entry : kConfigLayout) {
    EXPECT_EQ(TextValue(record.*entry.member), 0) << entry.name;
  }
  // A short text: the missing bytes are zero; a long one: the rest is ignored.
  const ConfigRecord short_record = UnpackConfig("secret");
  // The explicit length 10 is needed: without it the string would end at the first zero byte and
  // hold 6 characters.
  EXPECT_EQ(short_record.Password, std::string("secret\0\0\0\0", 10));
  // 500 bytes are more than the record's 417. The invoice number still comes from bytes 413 to
  // 416, four times 01.
  const ConfigRecord long_record = UnpackConfig(std::string(500, '\x01'));
  EXPECT_EQ(long_record.LastInvoiceNumber, 0x01010101);
}

TEST(ConfigUnpackTest, SetUpOnceTheNameHasAByte) {
  ConfigRecord record;
  EXPECT_TRUE(NeverSetUp(record));
  // Blanks are bytes too: a name of 40 blanks counts as set up, and only zero bytes or an unset
  // name count as never set up.
  record.BusinessName = std::string(40, ' ');
  EXPECT_FALSE(NeverSetUp(record));
}

TEST(ConfigTotalsTest, EachTotalChangesInItsOwnForm) {
  // All totals start as zero bytes, which AddToTotal must take as 0. The expected texts below show
  // three forms: 8 wide, 9 wide with a blank at the end, and 9 wide filled to the right edge.
  ConfigRecord record = UnpackConfig("");
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::DailyTotalSales, 12.95));
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::DailyCashCollected, 13.95));
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::MonthlyCashCollected, 13.95));
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::InventoryValue, -8.00));
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::DailyPaidOuts, 0));
  EXPECT_EQ(record.DailyTotalSales, "   12.95");
  EXPECT_EQ(record.DailyCashCollected, "   13.95 ");
  EXPECT_EQ(record.MonthlyCashCollected, "    13.95");
  EXPECT_EQ(record.InventoryValue, "    -8.00");
  EXPECT_EQ(record.DailyPaidOuts, "     .00");  // a blank total becomes a written zero
  // A check sale of 13.95 paid with 20.00: the change comes out of cash collected.
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::DailyChecksCollected, 20.00));
  // 20.00 less the sale of 13.95 gives 6.05 in change, and 13.95 - 6.05 leaves 7.90 in cash
  // collected.
  EXPECT_TRUE(AddToTotal(record, &ConfigRecord::DailyCashCollected, -6.05));
  EXPECT_EQ(record.DailyChecksCollected, "   20.00 ");
  EXPECT_EQ(record.DailyCashCollected, "    7.90 ");
  const std::string bytes = PackConfig(record);
  EXPECT_EQ(bytes.substr(200, 9), "    7.90 ");
  EXPECT_EQ(bytes.substr(209, 9), "   20.00 ");
}

// A total past its form is written with fewer cents digits, in its member's width; one that not
// even whole units can hold keeps its text and says so.
TEST(ConfigTotalsTest, ATotalPastItsFormNeverLies) {
  struct Case {
    std::string ConfigRecord::*member;
    std::string before;
    double dollars;
    bool added;
    std::string after;
  };
  // 99999.99 + 0.01 is 100000.00, nine characters for a width of 8, so one cents digit goes.
  // 99999.00 + 13.95 is 100012.95, which rounds to 100013.0 and keeps its blank at the end.
  // 99999999 + 1 needs nine digits even without cents, so it is refused. A minus sign takes up a
  // place as well.
  const Case cases[] = {
      {&ConfigRecord::DailyTotalSales, "99999.99", 0.01, true, "100000.0"},
      {&ConfigRecord::DailyCashCollected, "99999.00 ", 13.95, true, "100013.0 "},
      {&ConfigRecord::MonthlyTotalSales, "999990.00", 12.95, true, "1000003.0"},
      {&ConfigRecord::InventoryValue, "-99999.99", -0.01, true, "-100000.0"},
      {&ConfigRecord::DailyCostOfSales, "99999999", 1.00, false, "99999999"},
      {&ConfigRecord::DailyCashInDrawer, "-9999999", -1.00, false, "-9999999"},
      {&ConfigRecord::YearlyPaidOuts, "999999999", 1.00, false, "999999999"},
  };
  for (const Case& c : cases) {
    ConfigRecord record = UnpackConfig("");
    record.*c.member = c.before;
    // A refused addition returns false and must leave the old text, so those cases have the same
    // text before and after.
    EXPECT_EQ(AddToTotal(record, c.member, c.dollars), c.added) << c.before;
    EXPECT_EQ(record.*c.member, c.after) << c.before;
  }
}

TEST(ConfigTotalsTest, EveryMoneyMemberHasAForm) {
  std::set<std::string_view> money;
  for (const ConfigMember& entry : kConfigLayout) {
    if (entry.form != ConfigForm::kText) money.insert(entry.name);
    const size_t width = entry.form == ConfigForm::kMoney8 ? 8u : 9u;
    if (entry.form != ConfigForm::kText) {
      EXPECT_EQ(entry.span.width, width) << entry.name;
      ConfigRecord record = UnpackConfig("");
      // -1.5 is exact in binary and needs just one cents digit, so the value read back can be
      // compared with plain equality in both widths.
      EXPECT_TRUE(AddToTotal(record, entry.member, -1.5));
      EXPECT_EQ((record.*entry.member).size(), entry.span.width) << entry.name;
      EXPECT_EQ(TextValue(record.*entry.member), -1.5) << entry.name;
    }
  }
  EXPECT_EQ(money.size(), 32u);  // InventoryValue, 11 Daily, 10 Monthly, 10 Yearly
}

TEST(ConfigClearTest, EachClearingBlanksItsMembersOnly) {
  struct Case {
    Period period;
    size_t blanked;
  };
  // Daily blanks 12 members: the 11 Daily totals and BusinessDate. The other two periods blank
  // their 10 totals each.
  const Case cases[] = {{Period::kDaily, 12}, {Period::kMonthly, 10}, {Period::kYearly, 10}};
  for (const Case& c : cases) {
    ConfigRecord record;
    // "x" can't be mistaken for a cleared member, which holds blanks in its full width, so each
    // member counts either as blanked or as untouched.
    for (const ConfigMember& entry : kConfigLayout) record.*entry.member = "x";
    ClearPeriod(record, c.period);
    size_t blanked = 0;
    for (const ConfigMember& entry : kConfigLayout) {
      const std::string& text = record.*entry.member;
      if (text == std::string(entry.span.width, ' ')) {
        ++blanked;
        EXPECT_EQ(entry.cleared, c.period) << entry.name;
      } else {
        EXPECT_EQ(text, "x") << entry.name;
      }
    }
    EXPECT_EQ(blanked, c.blanked);
  }
  ConfigRecord record;
  record.BusinessDate = "940307";
  record.DailyCashInDrawer = "   10.00";
  record.InventoryValue = "   500.00";
  ClearPeriod(record, Period::kDaily);
  EXPECT_EQ(record.BusinessDate, "      ");
  EXPECT_EQ(record.DailyCashInDrawer, "        ");
  EXPECT_EQ(record.InventoryValue, "   500.00");  // no clearing touches the inventory value
  // kNone is no period to clear: passing it must leave the inventory value as it was.
  ClearPeriod(record, Period::kNone);
  EXPECT_EQ(record.InventoryValue, "   500.00");
}

TEST(ConfigTaxRateTest, DigitsAfterThePoint) {
  struct Case {
    std::string text;
    double rate;
  };
  // The digits count from the left, as if a point stood before them, so a short text lacks its
  // last digits and not its first: "07" is 0.07 and "1" is 0.1. Blanks, zero bytes and an empty
  // text give 0.
  const Case cases[] = {{"0775", 0.0775}, {"0700", 0.07}, {"    ", 0}, {std::string(4, '\0'), 0},
                        {"", 0},          {"07", 0.07},   {"1", 0.1}};
  for (const Case& c : cases) {
    ConfigRecord record;
    record.TaxRate = c.text;
    // The comparison is exact, so the rate must be the very double that the literal gives; an
    // error in the last bit would fail.
    EXPECT_EQ(TaxRateValue(record), c.rate) << c.text;
  }
}

}  // namespace
}  // namespace qm::records
