// The receipt, byte for byte, and what happens when the printer is not ready or fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_register/register_screen.h"
#include "platform/printer.h"
#include "records/config_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

// The width must be at least the text's length: the subtraction is unsigned, so a longer text
// would ask for a huge blank string and throw.
std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}
std::string Blanks(size_t n) { return std::string(n, ' '); }

// 50 + 1 + 14 + 1 + 8 = 74 characters, as long as a line with an item, and the dollar signs stand
// in the same columns, 50 and 65.
const std::string kEmptySaleLine = Blanks(50) + "$" + Blanks(14) + "$" + Blanks(8);
const std::string kNotReady = "Printer Not Ready...FIX...Then Press Any Key";

// The clock is fixed because the receipt prints date and time, which the exact comparison
// includes.
class ReceiptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());
    // The sale price of 7.50 is what the receipt charges instead of 9.95, marked with a star. The
    // ISBN is stored here with a small x, while the tests type and expect a capital X.
    shop.AddItem({"111111111x", "On Sale Title", "2.00", "9.95", "7.50"});
  }
  // Two items on lines A) and B), paid in cash with the preset.
  void RingTwoItems() {
    ChooseCash(shop);
    RingItem(shop, kIsbn, "2");
    RingItem(shop, "111111111X");
    // The Enters keep the presets, so the amount tendered equals the total and the change is .00.
    // The last F10 finalizes the sale.
    shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  }
  RegisterShop shop;
};

TEST_F(ReceiptTest, TwoItemSalePrintsEveryLineExactly) {
  RingTwoItems();
  shop.Run();

  const std::string& bytes = shop.Printed();
  ASSERT_EQ(bytes.substr(0, 2), " \b");  // the readiness test's blank and backspace
  const std::string esc(1, '\x1b');
  std::vector<std::string> expected = {
      esc + "W1    " + Pad("Quill Books", 40) + esc + "W0",
      "   " + Pad("12 Market Street", 36) + ", " + Pad("Riverton", 10) + ", OR.  " +
          Pad("97000", 10) + "  " + Pad("(503) 555-0100", 15),
      "",
      "   Customer: " + Pad("! CASH", 30) + "       Invoice # 12",
      "",
      "   DATE 12-23-2026  Time 09:30:15",
      "",
      "",
      "  ISBN            Item Name                    D   Price   Qty       Cost",
      "0306406152  " + Pad("The Long Winter", 33) + "     $ 12.95   2    $   25.90",
      "111111111X  " + Pad("On Sale Title", 33) + "  *  $ 7.50    1    $    7.50",
  };
  // Two items and twelve empty lines make fourteen sale lines. The sale area does not shrink with
  // fewer items, so the one-item receipts below also come to 34 lines.
  for (int i = 0; i < 12; ++i) expected.push_back(kEmptySaleLine);
  expected.push_back("");
  // 2 x 12.95 + 7.50 = 33.40. Tax at 7.75% is 2.5885, rounded to 2.59, which makes the 35.99 due.
  expected.push_back("       Type CASH    " + Blanks(33) + "Sub-Total = $   33.40");
  expected.push_back("       Discount/Credit = $0         AmtDue = $   35.99     Tax = $    2.59");
  expected.push_back("       Amount Tendered = $   35.99  Change = $     .00   Total = $   35.99");
  for (int i = 0; i < 7; ++i) expected.push_back("");

  std::vector<std::string> lines = shop.PrintedLines();
  ASSERT_FALSE(lines.empty());
  // The readiness test's two bytes have no CR LF of their own, so they sit in front of the first
  // line and must go before the comparison.
  lines[0] = lines[0].substr(2);
  EXPECT_EQ(lines, expected);
  // Each line counts with its CR LF, plus the two bytes of the readiness test removed above.
  EXPECT_EQ(
      bytes.size(), 2 + [&] {
        size_t n = 0;
        for (const std::string& line : expected) n += line.size() + 2;
        return n;
      }());
  EXPECT_EQ(lines.at(1).size(), 85u);
  EXPECT_EQ(lines.at(9).size(), 74u);
  // 12 columns of ISBN and 33 of name end at column 44; two blanks follow, then the star at 47.
  EXPECT_EQ(lines.at(10)[47], '*');  // under the heading's D
  EXPECT_EQ(shop.printer().Jobs(), 1);
}

TEST_F(ReceiptTest, NotReadyPrinterIsReportedOnThePromptLineThenPrintsAndPosts) {
  // This status stays for the whole run. The capturing printer keeps the bytes it answers with not
  // ready, so the receipt can still be read back below.
  shop.printer().SetStatus(platform::kStatusNotReady);
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField), Pad(kNotReady, 80));
        EXPECT_EQ(shop.Printed(), " ");  // only the readiness test's first byte so far
      })
      .Type("x")
      .Then(
          [&] { EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), "      Enter Customers Name"); });
  shop.Run();
  // One key press is enough: the receipt then goes out whole although the printer never turns
  // ready, and no second message asks for a key.
  EXPECT_EQ(shop.PrintedLines().size(), 34u);
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12);
  // 12.95 plus 1.00 tax, added to a drawer total that starts blank and counts as zero.
  EXPECT_EQ(shop.StoredConfig().DailyCashInDrawer, "   13.95");
}

TEST_F(ReceiptTest, PrinterFailingWhilePrintingIsReportedOnceAndTheSaleIsPosted) {
  // Ready for the test's two bytes, then every byte fails.
  shop.printer().QueueStatus(platform::kStatusReady);
  shop.printer().QueueStatus(platform::kStatusReady);
  shop.printer().SetStatus(platform::kStatusNotReady);
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField), Pad(kNotReady, 80));
        // The message comes only after all 34 lines were sent. A failed byte neither stops the
        // receipt nor raises a message of its own.
        EXPECT_EQ(shop.PrintedLines().size(), 34u);
      })
      .Type("x");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ReceiptTest, APrintJobThatFailsAtItsEndIsReportedAndTheSaleIsPosted) {
  // Every byte is taken, but the destination reports the job failed (a print command that
  // exited with a non-zero status).
  shop.printer().SetJobsFail(true);
  // The printer's status is left alone here, so the failure can only come from the result of the
  // finished job.
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10")
      .Then([&] { EXPECT_EQ(shop.Field(kPromptField), Pad(kNotReady, 80)); })
      .Type("x");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12);
}

// Running out of keys ends the wait as a key press would. The sale must not be lost at that point,
// so receipt, totals and stock are all checked.
TEST_F(ReceiptTest, KeyboardGoneWhileTheNotReadyMessageWaitsStillPrintsAndPosts) {
  shop.printer().SetStatus(platform::kStatusNotReady);
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");  // the script ends at the message
  shop.Run();
  EXPECT_EQ(shop.PrintedLines().size(), 34u);
  const records::ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.LastInvoiceNumber, 12);
  EXPECT_EQ(c.DailyTotalSales, "   12.95");
  EXPECT_EQ(ItemMember(shop.StoredItem(kIsbn), &records::InventoryRecord::qtyOnHand), "    4");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ReceiptTest, InvoiceNumberPrintsAfterOneBlank) {
  shop.config().LastInvoiceNumber = 0;
  // The constructor has already written invoice 11 to the file; the changed number reaches the
  // register only through this call.
  shop.StoreConfig();
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  const std::string line = shop.PrintedLines().at(3);
  // "Invoice # 1" is 11 characters long, so a number padded to a fixed width would not match.
  EXPECT_EQ(line.substr(line.size() - 11), "Invoice # 1");
}

}  // namespace
}  // namespace qm::cash_register::testing
