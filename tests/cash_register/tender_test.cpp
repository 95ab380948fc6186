// Tendering: the tender words, the checks on the amount tendered, stepping back with F1 and the
// discount's Alt-D.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

// Plays scripted keystrokes through a sale and checks what the register shows at each step of
// tendering, then what it has booked. Type, Then and RingItem queue keys and checks in order, and
// Run plays the queue; a bell count needed halfway is therefore read inside a Then, and stored
// totals are read after Run. The fixture has already chosen the cash customer and set the tax to
// zero, so each test begins at the first ISBN field and the amount due is the price less the
// discount.
const std::string kTypePrompt =
    "       Enter  CAsh  CHEck  BAnkcard  CHArge    [F1] Up  [F10] to Finalize       ";
const std::string kDiscountPrompt =
    std::string(19, ' ') + "Enter Credit or Discount Amount...IF ANY" + std::string(21, ' ');

class TenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.AddItem(LongWinter());
    shop.AddItem({"1111111111", "Big Book", "10.00", "25.90"});
    // At the shop's usual rate a 10.00 book totals 10.78; with no tax the expected amounts are
    // plain sums of prices. The rate has to be changed before StoreConfig writes the record.
    shop.config().TaxRate = "0000";
    shop.StoreConfig();
    ChooseCash(shop);
  }
  RegisterShop shop;
};

// A tender word as typed and as the field then shows it, padded to eight cells because the whole
// field is compared.
struct WordCase {
  const char* typed;
  const char* word;  // "" when refused
};

class TenderWordTest : public TenderTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(TenderWordTest, ReadInCapitals) {
  const WordCase& c = GetParam();
  RingItem(shop, kIsbn);
  // The clerk types over the preset and clears the rest of the field.
  shop.Type("F10", c.typed, "Ctrl-End", "Enter").Then([&] {
    if (std::string(c.word).empty()) {
      EXPECT_EQ(shop.Field(kPromptField), kTypePrompt);  // asked again
      EXPECT_EQ(shop.Field(kTypeField), "CASH    ");     // with the preset back
    } else {
      EXPECT_EQ(shop.Field(kTypeField), c.word);
      EXPECT_EQ(shop.Field(kPromptField), kDiscountPrompt);
    }
  });
  // Read before Run plays a key, so the count covers the whole script and not just the tender
  // word.
  const int bells = shop.Bells();
  shop.Run();
  EXPECT_EQ(shop.Bells(), bells);  // an unknown type gets no beep
}

// The capitals in the type prompt are the least that is taken. CH could be CHECK or CHARGE, and C
// could be CASH as well, so both are refused, while CHE and CHA each settle on one word. A leading
// blank or a wrong letter, as in CHQ, matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, TenderWordTest,
    ::testing::Values(WordCase{"CH", ""}, WordCase{"CHE", "CHECK   "},
                      WordCase{"Check", "CHECK   "}, WordCase{"CHA", "CHARGE  "},
                      WordCase{"charge", "CHARGE  "}, WordCase{"BANK", "BANKCARD"},
                      WordCase{"BA", "BANKCARD"}, WordCase{"ca", "CASH    "}, WordCase{"C", ""},
                      WordCase{"CHQ", ""}, WordCase{" CASH", ""}, WordCase{"VISA", ""}));

TEST_F(TenderTest, CashPresetAcceptedGivesNoChange) {
  RingItem(shop, "1111111111");
  // The three Enters after F10 take CASH, no discount and the preset amount tendered, which is the
  // amount due: 25.90 less 25.90 shows as .00 without a leading zero.
  shop.Type("F10", "Enter", "Enter", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kChangeField), "     .00");
  });
  shop.Run();
}

TEST_F(TenderTest, TenderedThirtyGivesChange) {
  RingItem(shop, "1111111111");
  // 30 less 25.90 leaves 4.10, and the register moves on to the final prompt.
  shop.Type("F10", "Enter", "Enter", "Alt-C", "30", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kChangeField), "    4.10");
    EXPECT_EQ(shop.Field(kPromptField).substr(0, 40), "     Press [F10] Key to Finalize Sale an");
  });
  shop.Run();
}

TEST_F(TenderTest, TooLittleTenderedBeepsAndIsAskedAgain) {
  RingItem(shop, "1111111111");
  int bells = 0;
  // The discount comes off first, 25.90 less 1.90, so 24.00 is both the amount due and the preset;
  // 20 falls short of it, while 24 covers it exactly.
  shop.Type("F10", "Enter", "1.90", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kAmountDueField), "   24.00");
        EXPECT_EQ(shop.Field(kTenderedField), "   24.00");
        bells = shop.Bells();
      })
      .Type("Alt-C", "20", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kTenderedField), "20      ");  // the text just typed is the new preset
      })
      .Type("Alt-C", "24", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kChangeField), "     .00"); });
  shop.Run();
}

TEST_F(TenderTest, ChargeMustBeExactlyTheAmountDue) {
  RingItem(shop, "1111111111");
  int bells = 0;
  // More than the amount due is refused for a charge, though cash would give change for it. 25.9
  // passes against 25.90, so the two are compared as amounts and not as text.
  shop.Type("F10", "CHA", "Enter", "Enter")
      .Then([&] { bells = shop.Bells(); })
      .Type("Alt-C", "30", "Enter")
      .Then([&] { EXPECT_EQ(shop.Bells(), bells + 1); })
      .Type("Alt-C", "25.9", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kChangeField), "     .00"); })
      .Type("F10");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().DailyChargedSales, "   25.90");
}

TEST_F(TenderTest, DiscountOnFourHundred) {
  shop.AddItem({"4444444444", "Encyclopedia", "300.00", "400.00"});
  RingItem(shop, "4444444444");
  // The 5 is an amount and not a percentage, which would have left 380.00. Change is counted from
  // the discounted figure: 400 less 395.
  shop.Type("F10", "Enter", "5", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kAmountDueField), "  395.00"); })
      .Type("Alt-C", "400", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kChangeField), "    5.00"); });
  shop.Run();
}

// Alt-D opens a second edit of the discount. The last two Enters show that the 1.90 is gone after
// F1: had it been kept, the preset tendered would be 24.00 and not 25.90.
TEST_F(TenderTest, AltDEmptiesTheDiscountAndItsSecondKeyDecides) {
  RingItem(shop, "1111111111");
  // Esc ending the second edit is not looked at: what was typed is taken.
  shop.Type("F10", "Enter", "Alt-D", "1.90", "Esc")
      .Then([&] {
        EXPECT_EQ(shop.Field(kAmountDueField), "   24.00");
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 20), " Enter Amount Tender");
      })
      // F1 ending it goes back to the tender type, forgetting the discount.
      .Type("F1")
      .Then([&] { EXPECT_EQ(shop.Field(kPromptField), kTypePrompt); })
      .Type("Enter", "Alt-D", "F1")
      .Then([&] { EXPECT_EQ(shop.Field(kPromptField), kTypePrompt); })
      .Type("Enter", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kTenderedField), "   25.90"); });
  shop.Run();
}

TEST_F(TenderTest, F1AtTheTypeGoesBackToItemEntryAtTheCurrentLine) {
  RingItem(shop, kIsbn);
  shop.Type("F10", "F1").Then([&] {
    EXPECT_EQ(shop.Field(kPromptField).substr(0, 38), "         Enter Items by ISBN #     [F1");
    EXPECT_EQ(shop.CursorRow(), 6);  // line B)
  });
  RingItem(shop, "1111111111");
  // 38.85 is the 25.90 just added plus 12.95 from line A, so going back with F1 kept the item
  // already rung up.
  shop.Then([&] { EXPECT_EQ(shop.Field(kTotalField), "   38.85"); })
      .Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "   38.85");
}

// After a single item F1 returns to item entry; after thirteen it acts as Enter would, taking CHE
// as CHECK and going on to the discount.
TEST_F(TenderTest, F1AtTheTypeWithThirteenLinesTakesTheType) {
  for (int i = 0; i < 13; ++i) RingItem(shop, kIsbn);
  shop.Type("F10", "CHE", "F1").Then([&] {
    EXPECT_EQ(shop.Field(kTypeField), "CHECK   ");
    EXPECT_EQ(shop.Field(kPromptField), kDiscountPrompt);
  });
  shop.Run();
}

// The first pass gets as far as a check with a discount of 1. F1 drops both, so the second pass
// starts from the CASH preset and the full 25.90, and the stored totals hold cash only and no
// discount.
TEST_F(TenderTest, F1AtTheFinalPromptStartsTenderingAgain) {
  RingItem(shop, "1111111111");
  shop.Type("F10", "CHE", "Enter", "1", "Enter", "Enter", "F1")
      .Then([&] { EXPECT_EQ(shop.Field(kPromptField), kTypePrompt); })
      .Type("Enter", "Enter")  // CASH, no discount this time
      .Then([&] { EXPECT_EQ(shop.Field(kTenderedField), "   25.90"); })
      .Type("Enter", "x", "F10");  // other keys at the final prompt are ignored
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().DailyCashCollected, "   25.90 ");
  EXPECT_EQ(shop.StoredConfig().DailyDiscounts, "     .00");
}

// A negative amount tendered against a positive amount due is too small, for every tender
// type: it is asked again until it covers the amount due; nothing is booked meanwhile.
struct NegativeCase {
  const char* type;
  // A pointer to the daily total this tender type adds to, so that one test body can check a
  // different member for each type.
  std::string records::ConfigRecord::*collected;
  const char* amount;  // as the member holds it
};
class NegativeTenderedTest : public TenderTest,
                             public ::testing::WithParamInterface<NegativeCase> {};

// After the refusal the script pays properly and finalizes. Totals of exactly 25.90 then show that
// the -5 left nothing behind in the sales or in the tender's own total.
TEST_P(NegativeTenderedTest, IsAskedAgain) {
  const NegativeCase& c = GetParam();
  RingItem(shop, "1111111111");
  int bells = 0;
  shop.Type("F10", c.type, "Enter", "Enter")
      .Then([&] { bells = shop.Bells(); })
      .Type("Alt-C", "-5", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kChangeField), "........");    // no change shown
        EXPECT_EQ(shop.Field(kTenderedField), "-5      ");  // asked again, as typed
      })
      .Type("Alt-C", "25.90", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kChangeField), "     .00"); })
      .Type("F10");
  shop.Run();
  const records::ConfigRecord config = shop.StoredConfig();
  EXPECT_EQ(config.DailyTotalSales, "   25.90");
  EXPECT_EQ(config.*c.collected, c.amount);
}

// The cash and check members are nine cells wide and the charge member eight, hence the trailing
// blank in the first two amounts.
INSTANTIATE_TEST_SUITE_P(
    Types, NegativeTenderedTest,
    ::testing::Values(
        NegativeCase{"CASH", &records::ConfigRecord::DailyCashCollected, "   25.90 "},
        NegativeCase{"CHECK", &records::ConfigRecord::DailyChecksCollected, "   25.90 "},
        NegativeCase{"CHARGE", &records::ConfigRecord::DailyChargedSales, "   25.90"}),
    [](const auto& info) { return std::string(info.param.type); });

TEST_F(TenderTest, ZeroTotalLeavesForTheCustomerPrompt) {
  // Nothing has been rung up, so F10 skips tendering and ends the sale.
  shop.Type("F10")  // on the first ISBN field
      .Then(
          [&] { EXPECT_EQ(shop.Field(kPromptField).substr(0, 26), "      Enter Customers Name"); });
  shop.Run();
}

}  // namespace
}  // namespace qm::cash_register::testing
