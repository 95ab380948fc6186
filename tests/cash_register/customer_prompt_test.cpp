// The customer prompt: the cash customer, the keys passed on, and the customer lookup through
// the customer entry screen.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "platform/keys.h"
#include "records/customer_record.h"
#include "register_shop.h"
#include "shell/program.h"
#include "store/record_store.h"

namespace qm::cash_register::testing {
namespace {

using records::CustomerRecord;

// The text is 71 characters long and the nine blanks added bring it to 80. The comparison is for
// equality, so the trailing blanks count.
const std::string kItemPrompt =
    "         Enter Items by ISBN #     [F10] to Finalize      [ESC] to quit" + std::string(9, ' ');

// Type and Then queue up a script that Run plays, so a Then block sees the screen as the keys
// before it left it. Locals captured by reference must live until Run returns, and stored records
// are read after it.
class CustomerPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock makes the dates exact: 12-23-2026 on the screen, 12-23-26 in a customer's
    // record.
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());
  }
  RegisterShop shop;
};

TEST_F(CustomerPromptTest, FirstRunStartsEmptyAndCashOffersTheCashCustomer) {
  shop.Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Field(kPromptField), kCustomerPrompt);
        EXPECT_EQ(shop.Field(kCustomerField), std::string(30, ' '));
        // The stored last invoice number is 11, so the sale about to start shows 12.
        EXPECT_EQ(shop.Field(kInvoiceField), " 12     ");
        EXPECT_EQ(shop.Field(kDateField), "12-23-2026");
      })
      .Type("cash", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("! CASH")); })
      .Type("Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kPromptField), kItemPrompt);
        EXPECT_EQ(shop.CursorRow(), 5);
        EXPECT_EQ(shop.CursorColumn(), 5);
      });
  shop.Run();
  // Accepting the customer stays within the register: the run ends on the same screen.
  EXPECT_EQ(shop.program().CurrentScreen, 2);
}

// Alt-C needs no Enter and discards what was typed, here Smith.
TEST_F(CustomerPromptTest, AltCBlanksTheNameAndOffersTheCashCustomer) {
  shop.Type("Smith", "Alt-C").Then([&] {
    EXPECT_EQ(shop.Field(kCustomerField), Name30("! CASH"));
  });
  shop.Run();
}

// Typed text CASH means the cash customer, so a found name that begins with those letters must be
// told apart from it. Otherwise this sale would be posted to the wrong record.
TEST_F(CustomerPromptTest, ANameBeginningWithCashCanBeChosenOnceFound) {
  shop.AddCustomer("CASHMAN, Ted", "   10.00");
  // Found on the customer screen, then accepted here: the sale is his, and so is the next one.
  shop.Type("C", "Enter", "F5")
      .Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("CASHMAN, Ted")); })
      .Type("Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kPromptField), kItemPrompt); });
  RingItem(shop, kIsbn);
  // The three Enters accept the payment type, the discount and the amount tendered as offered; the
  // second F10 completes the sale.
  shop.Type("F10", "Enter", "Enter", "Enter", "F10").Then([&] {
    EXPECT_EQ(shop.Field(kCustomerField), Name30("CASHMAN, Ted"));
    EXPECT_EQ(shop.Field(kPromptField), kCustomerPrompt);
  });
  // Typing CASH over his name still offers the cash customer.
  shop.Type("CASH", "Enter").Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("! CASH")); });
  shop.Run();

  // 10.00 already on his record and 13.95 for this sale, tax included.
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("CASHMAN, Ted"), &CustomerRecord::totalPurchases),
            "   23.95");
  // Eight blanks, not a zero amount: no sale was posted to the cash customer.
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! CASH"), &CustomerRecord::totalPurchases),
            std::string(8, ' '));
}

TEST_F(CustomerPromptTest, AnotherNameIsLookedUpOnTheCustomerScreen) {
  shop.Type("smi", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 4);
        EXPECT_EQ(shop.Text(5, 0, 80).find("Smith, Anna") != std::string::npos ||
                      shop.ScreenHas("Smith, Anna"),
                  true);
      })
      .Type("F5")  // any leaving key brings the register back, offering that customer
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Field(kCustomerField), Name30("Smith, Anna"));
        // The name handed over by the customer screen is used up once the register shows it.
        EXPECT_EQ(shop.program().HandoverName, "");
      })
      .Type("Enter");
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  const std::string smith = shop.StoredCustomer("Smith, Anna");
  // 100.00 from before and the 13.95 of this sale.
  EXPECT_EQ(CustomerMember(smith, &CustomerRecord::totalPurchases), "  113.95");
  EXPECT_EQ(CustomerMember(smith, &CustomerRecord::lastPurchaseDate), "12-23-26");
  // Posting must leave the first 173 bytes of the record as they were; the purchase members
  // checked above have changed.
  EXPECT_EQ(smith.substr(0, 173), CustomerRecordOf("Smith, Anna").substr(0, 173));
  EXPECT_EQ(CustomerMember(shop.StoredCustomer("! CASH"), &CustomerRecord::totalPurchases),
            std::string(8, ' '));
  EXPECT_EQ(shop.CheckFiles(), "");
}

// With nothing to search for, the lookup lands on the first name in key order, and "!" sorts
// before the letters.
TEST_F(CustomerPromptTest, EnterOnTheUntouchedEmptyFieldShowsTheFirstCustomer) {
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 4);
    EXPECT_EQ(shop.Text(5, 0, 80).find("! CASH") != std::string::npos || shop.ScreenHas("! CASH"),
              true);
  });
  shop.Run();
}

TEST_F(CustomerPromptTest, PostingFindsTheChosenCustomerWhereverTheFileWasLeft) {
  // F6 stands for any activity that walks the customer file: it leaves the data slot on the last
  // customer and comes back to the register with the chosen customer still offered.
  shop.SetActivity(6, [](shell::Program& p) {
    std::string key, record;
    // Only the position it leaves behind matters here.
    static_cast<void>(
        p.store.GetLast(records::CustomerIndex, records::kCustomerDataSlot, key, record));
    // A pending F5 brings the register back, as if the key had been pressed on leaving the
    // activity.
    p.PendingKey = platform::key::F(5);
  });
  // Zimmer sorts after Smith, so the last customer is not the chosen one. Posting to whatever
  // record the slot was left on would change Zimmer's, which is compared whole at the end.
  shop.AddCustomer("Zimmer, Zoe");
  shop.Type("Smith", "Enter", "F5", "F6")
      .Then([&] { EXPECT_EQ(shop.Field(kCustomerField), Name30("Smith, Anna")); })
      .Type("Enter");
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  EXPECT_EQ(CustomerMember(shop.StoredCustomer("Smith, Anna"), &CustomerRecord::totalPurchases),
            "  113.95");
  EXPECT_EQ(shop.StoredCustomer("Zimmer, Zoe"), CustomerRecordOf("Zimmer, Zoe"));
  EXPECT_EQ(shop.CheckFiles(), "");
}

struct ReservedCase {
  const char* name;
  bool can_buy;
};

// Deriving from the fixture keeps its clock and stock, while WithParamInterface adds GetParam for
// TEST_P.
class ReservedCustomerTest : public CustomerPromptTest,
                             public ::testing::WithParamInterface<ReservedCase> {};

TEST_P(ReservedCustomerTest, OnlyTheCashCustomerCanBuy) {
  const ReservedCase& c = GetParam();
  int bells = 0;
  shop.Type(c.name, "Enter", "F5")
      .Then([&] {
        EXPECT_EQ(shop.Field(kCustomerField), Name30(c.name));
        // Counted just before the Enter under test, so bells rung during the lookup do not matter.
        bells = shop.Bells();
      })
      .Type("Enter")
      .Then([&] {
        if (c.can_buy) {
          EXPECT_EQ(shop.Field(kPromptField), kItemPrompt);
          EXPECT_EQ(shop.Bells(), bells);
        } else {
          EXPECT_EQ(shop.Field(kPromptField), kCustomerPrompt);
          // A refusal is one bell, with the customer prompt still up.
          EXPECT_EQ(shop.Bells(), bells + 1);
        }
      });
  shop.Run();
}

// No name generator is given, so the cases are numbered: these names hold blanks and punctuation
// that a test name may not contain.
INSTANTIATE_TEST_SUITE_P(Names, ReservedCustomerTest,
                         ::testing::Values(ReservedCase{"! CASH", true},
                                           ReservedCase{"! PAID-OUT", false},
                                           ReservedCase{"! REC'D ACCT", false}));

TEST_F(CustomerPromptTest, EscAsksForTheQuitPage) {
  shop.Type("Esc").Then([&] { EXPECT_TRUE(shop.ScreenHas("Press  Alt Q  to Quit")); });
  shop.Run();
}

TEST_F(CustomerPromptTest, FunctionKeysLeaveForTheirActivityButF10OnlyBeeps) {
  int bells = 0;
  // The count is taken when the script reaches this step, giving the next check its starting
  // point.
  shop.Then([&] { bells = shop.Bells(); })
      .Type("F10")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.ScreenNumber(), 2);
      })
      .Type("F3")
      .Then([&] { EXPECT_EQ(shop.ScreenNumber(), 4); });
  shop.Run();
  // The key that left the register is kept in PendingKey, where it can still be read after the
  // run.
  EXPECT_EQ(shop.program().PendingKey, platform::key::F(3));
}

TEST_F(CustomerPromptTest, HelpComesBackToTheRegister) {
  shop.Type("Alt-H").Then([&] { EXPECT_EQ(shop.ScreenNumber(), 1); }).Type("x").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 2);
    EXPECT_EQ(shop.Field(kPromptField), kCustomerPrompt);
  });
  shop.Run();
}

TEST_F(CustomerPromptTest, EscDuringItemEntryDropsTheSale) {
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("Esc").Then([&] {
    EXPECT_EQ(shop.Field(kPromptField), kCustomerPrompt);
    EXPECT_EQ(shop.Field(IsbnField(1)), std::string(10, '.'));  // the picture is shown afresh
    EXPECT_EQ(shop.Field(kSubTotalField), std::string(8, '.'));
  });
  shop.Run();
  // The dropped sale used up no invoice number: it stays at 11, although the screen had offered
  // 12.
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 11);
}

}  // namespace
}  // namespace qm::cash_register::testing
