// Paid-outs (=PO) and payments received on account (=RA): line A), the receipt, and the postings
// to the totals, the invoice number and the reserved customer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cash_register/register_screen.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::ConfigRecord;
using records::CustomerRecord;

// Plays paid-outs and payments on account as typed keys, checking screen fields between the keys
// in Then steps. The printed lines and the stored records are read after shop.Run(), once the
// posting is done. The screen and receipt carry an amount as it was typed, while the running
// totals hold it formatted to two decimals, so the same 25 is expected in both shapes. Further
// tests cover refusals and a zero amount, where the last invoice number must stay at 11.
std::string Pad(const std::string& text, size_t width) {
  // The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
  // count.
  return text + std::string(width - text.size(), ' ');
}
const std::string kBlank8(8, ' ');
const std::string kBlank9(9, ' ');

class MoneyMovementTest : public ::testing::Test {
 protected:
  // A fixed clock, since the date ends up in the reserved customer's record as 12-23-26.
  void SetUp() override { shop.clock().Set({2026, 12, 23, 16, 5, 0}); }
  RegisterShop shop;
};

TEST_F(MoneyMovementTest, PaidOutPrintsItsReceiptAndPostsToTheDrawer) {
  shop.Type("=PO", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kCustomerField), Pad("! PAID-OUT", 30));
        EXPECT_EQ(shop.Field(IsbnField(1)), "Paid Out  ");
      })
      .Type("Delivery", "Enter", "25", "Enter")
      .Then([&] {
        // Eight characters holding the typed text, not "   25.00". The whole amount also appears
        // as change, because the money leaves the drawer.
        EXPECT_EQ(shop.Field(kTotalField), "25      ");
        EXPECT_EQ(shop.Field(kChangeField), "25      ");
        EXPECT_EQ(
            shop.Field(kPromptField),
            Pad(std::string(15, ' ') + "Press [F10] Key to Finalize PAID OUT and Print Receipt",
                80));
      })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Field(kCustomerField), std::string(30, ' '));
      });  // the name is emptied
  shop.Run();

  const std::vector<std::string> lines = shop.PrintedLines();
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[3], "   Customer: " + Pad("! PAID-OUT", 30) + "       Invoice # 12");
  // Blanks under D, Price and Qty; the amount as typed under Cost.
  EXPECT_EQ(lines[9],
            "Paid Out    " + Pad("Delivery", 33) + "     $" + std::string(14, ' ') + "$25      ");
  EXPECT_EQ(lines[24], "       Type PAID OUT" + std::string(33, ' ') + "Sub-Total = $25      ");
  // Discount and amount due print as eight blanks, and the line ends right after the tax's dollar
  // sign.
  EXPECT_EQ(lines[25],
            "       Discount/Credit = $" + kBlank8 + "  AmtDue = $" + kBlank8 + "     Tax = $");
  EXPECT_EQ(lines[26], "       Amount Tendered = $" + kBlank8 + "  Change = $25      " +
                           "   Total = $25      ");

  const ConfigRecord c = shop.StoredConfig();
  // The shop starts at invoice 11, so one posting makes it 12.
  EXPECT_EQ(c.LastInvoiceNumber, 12);
  // The drawer falls by the 25 while the paid-out totals rise by it, hence the opposite signs.
  EXPECT_EQ(c.DailyCashInDrawer, "  -25.00");
  EXPECT_EQ(c.DailyPaidOuts, "   25.00");
  // The monthly and yearly figures are nine characters wide, one more than the daily one.
  EXPECT_EQ(c.MonthlyPaidOuts, "    25.00");
  EXPECT_EQ(c.YearlyPaidOuts, "    25.00");
  EXPECT_EQ(c.DailyTotalSales, kBlank8);  // nothing else changes
  EXPECT_EQ(c.DailyCashCollected, kBlank9);
  const std::string paid_out = shop.StoredCustomer("! PAID-OUT");
  EXPECT_EQ(CustomerMember(paid_out, &CustomerRecord::totalPurchases), "   25.00");
  EXPECT_EQ(CustomerMember(paid_out, &CustomerRecord::lastPurchaseDate), "12-23-26");
  // This field is seven characters wide and keeps the amount as typed.
  EXPECT_EQ(CustomerMember(paid_out, &CustomerRecord::lastPurchaseAmount), "25     ");
  // The three fields just checked take 8 + 8 + 7 = 23 characters of the record; the 173 characters
  // before them must come through the posting unchanged.
  EXPECT_EQ(paid_out.substr(0, 173), CustomerRecordOf("! PAID-OUT").substr(0, 173));
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(MoneyMovementTest, ReceivedOnAccountByCheck) {
  // The command is accepted in lower case too.
  shop.Type("=ra", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(IsbnField(1)), "Rec'd Acct"); })
      .Type("Jones account", "Enter", "40", "Enter")
      .Then([&] {
        // The one amount typed fills sub-total, total and tendered alike, and the account type is
        // preset to CASH.
        EXPECT_EQ(shop.Field(kSubTotalField), "40      ");
        EXPECT_EQ(shop.Field(kTotalField), "40      ");
        EXPECT_EQ(shop.Field(kTenderedField), "40      ");
        EXPECT_EQ(shop.Field(kTypeField), "CASH    ");
      })
      .Type("CHE", "Enter")
      .Then([&] {
        // Three letters are enough; the field completes them to the full name of the type.
        EXPECT_EQ(shop.Field(kTypeField), "CHECK   ");
        EXPECT_EQ(shop.Field(kPromptField).substr(8, 61),
                  "Press [F10] Key to Finalize *Rec'd on Acct* and Print Receipt");
      })
      .Type("F10");
  shop.Run();

  const std::vector<std::string> lines = shop.PrintedLines();
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[9].substr(0, 10), "Rec'D Acct");
  EXPECT_EQ(lines[24], "       Type CHECK   " + std::string(33, ' ') + "Sub-Total = $40      ");
  EXPECT_EQ(lines[26],
            "       Amount Tendered = $40        Change = $" + kBlank8 + "   Total = $40      ");

  const ConfigRecord c = shop.StoredConfig();
  EXPECT_EQ(c.DailyChecksCollected, "   40.00 ");
  EXPECT_EQ(c.MonthlyChecksCollected, "    40.00");
  EXPECT_EQ(c.YearlyChecksCollected, "    40.00");
  // A check counts towards the drawer as well, although the cash collected below stays blank.
  EXPECT_EQ(c.DailyCashInDrawer, "   40.00");
  EXPECT_EQ(c.DailyReceivedOnAccount, "   40.00");
  EXPECT_EQ(c.MonthlyReceivedOnAccount, "    40.00");
  EXPECT_EQ(c.YearlyReceivedOnAccount, "    40.00");
  EXPECT_EQ(c.DailyCashCollected, kBlank9);
  EXPECT_EQ(c.LastInvoiceNumber, 12);
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! REC'D ACCT"), &CustomerRecord::totalPurchases),
            "   40.00");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(MoneyMovementTest, ReceivedOnAccountRefusesChargeAndTakesBa) {
  // CHA is not taken for money received on account: the field goes back to CASH and waits for
  // another type.
  shop.Type("=RA", "Enter", "Payment", "Enter", "15", "Enter", "CHA", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kTypeField), "CASH    "); })  // asked again
      .Type("ba", "Ctrl-End", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kTypeField), "BANKCARD"); })
      .Type("F10");
  shop.Run();
  const ConfigRecord c = shop.StoredConfig();
  // Daily collected figures are nine characters with a trailing blank, unlike the yearly ones,
  // which use all nine for the number.
  EXPECT_EQ(c.DailyBankCardsCollected, "   15.00 ");
  EXPECT_EQ(c.YearlyBankCardsCollected, "    15.00");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(MoneyMovementTest, F1AtTheAccountTypeKeepsTheReservedCustomerWhichCannotBuy) {
  int bells = 0;
  shop.Type("=RA", "Enter", "Payment", "Enter", "15", "Enter")
      .Then([&] { bells = shop.Bells(); })
      .Type("F1")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kCustomerField), Pad("! REC'D ACCT", 30));
      })
      .Type("Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 2);  // item entry refuses it
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), "      Enter Customers Name");
      });
  shop.Run();
  // Leaving through F1 posts nothing, although the amount had already been entered.
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
}

TEST_F(MoneyMovementTest, NegativePaidOutPutsMoneyIntoTheDrawer) {
  shop.Type("=PO", "Enter", "Correction", "Enter", "-5", "Enter", "F10");
  shop.Run();
  // The sign carries through: taking -5 out of the drawer adds 5.00 to it, and the paid-out total
  // falls to -5.00.
  EXPECT_EQ(shop.StoredConfig().DailyCashInDrawer, "    5.00");
  EXPECT_EQ(shop.StoredConfig().DailyPaidOuts, "   -5.00");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(MoneyMovementTest, EightCharacterAmountIsRoundedToOneDecimalInTheLastPurchaseAmount) {
  shop.Type("=PO", "Enter", "Big refund", "Enter", "12345.67", "Enter", "F10");
  shop.Run();
  const std::string paid_out = shop.StoredCustomer("! PAID-OUT");
  // "12345.67" has eight characters and this field seven, so it is rounded to 12345.7; the
  // purchase total is eight wide and keeps both decimals.
  EXPECT_EQ(CustomerMember(paid_out, &CustomerRecord::lastPurchaseAmount), "12345.7");
  EXPECT_EQ(CustomerMember(paid_out, &CustomerRecord::totalPurchases), "12345.67");
}

TEST_F(MoneyMovementTest, ZeroAmountDropsThePaidOutSilently) {
  const int bells = shop.Bells();
  // The second Enter after the description leaves the amount empty, which counts as zero. The
  // entry is dropped without a bell, an invoice number or a receipt, unlike a sale of 0.00 with
  // lines, which is posted.
  shop.Type("=PO", "Enter", "Nothing", "Enter", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), "      Enter Customers Name");
    EXPECT_EQ(shop.Bells(), bells);
  });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  EXPECT_TRUE(shop.Printed().empty());
}

TEST(MissingReservedCustomerTest, PaidOutBeepsSaysWhichCustomerToAddAndDoesNothing) {
  // Without the reserved customers, a lookup for "! PAID-OUT" could land on another record, here
  // that of "Smith, Anna".
  RegisterShop shop(/*reserved_customers=*/false);
  const int bells = shop.Bells();
  shop.Type("=PO", "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_EQ(shop.Field(kPromptField),
              "  No customer \"! PAID-OUT\" on file: add it on the customer screen [F3]" +
                  std::string(10, ' '));
  });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
  // Her total is still what it was, so the paid-out was not booked to her in place of the customer
  // that is not there.
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("Smith, Anna"), &CustomerRecord::totalPurchases),
            "  100.00");
}

}  // namespace
}  // namespace qm::cash_register::testing
