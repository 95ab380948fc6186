// A barcode scanner types a book's code and Enter as one quick burst, wherever the cursor is.
// At the customer prompt the burst starts a sale with that book; at the quantity prompt it rings
// the book up on the next line; neither ever makes a customer or a quantity of the digits. A
// book not on file is named, and F1 adds it on the inventory screen and comes back to the sale.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::CustomerRecord;
using records::InventoryRecord;

const std::string kQuantityPrompt = std::string(27, ' ') + "Enter Quantity Purchased";

Item Odyssey() { return {"0140449132", "The Odyssey", "6.00", "10.00"}; }
Item Plainsong() { return {"080442957X", "Plainsong", "5.00", "9.00", "", "3"}; }

class ScannerBurstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(Odyssey());
    shop.AddItem(Plainsong());
  }
  int Customers() { return shop.Stored().RecordCount(records::kCustomerDataSlot); }
  RegisterShop shop;  // the three reserved customers and "Smith, Anna"
};

// The codes a scanner sends for a book, each with the customer it is sold to.
struct PromptScan {
  const char* name;
  std::string keys_before;  // what the clerk did first at the prompt ("" at the first prompt)
  std::string code;
  const char* buyer;
};
void PrintTo(const PromptScan& c, std::ostream* os) { *os << c.name; }

class ScanAtTheCustomerPromptTest : public ScannerBurstTest,
                                    public ::testing::WithParamInterface<PromptScan> {};

TEST_P(ScanAtTheCustomerPromptTest, StartsASaleWithTheBookOnLineA) {
  const PromptScan& c = GetParam();
  if (!c.keys_before.empty()) shop.Type(c.keys_before, "Enter", "F5");
  shop.Type(c.code, "Enter")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Field(kCustomerField), Name30(c.buyer));
        EXPECT_EQ(shop.Field(IsbnField(1)), "0140449132");
        EXPECT_EQ(shop.Field(TitleField(1)).substr(0, 11), "The Odyssey");
        EXPECT_EQ(shop.Field(kPromptField), kQuantityPrompt + std::string(29, ' '));
      })
      .Type("Enter", "F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  EXPECT_EQ(Customers(), 4);  // nobody new
  EXPECT_EQ(CustomerMember(shop.StoredCustomer(c.buyer), &CustomerRecord::totalPurchases),
            std::string(c.buyer) == "Smith, Anna" ? "  110.78" : "   10.78");
  EXPECT_EQ(ItemMember(shop.StoredItem("0140449132"), &InventoryRecord::qtyOnHand), "    4");
  EXPECT_EQ(shop.CheckFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ScanAtTheCustomerPromptTest,
    ::testing::Values(PromptScan{"Ean13AtTheFirstPrompt", "", "9780140449136", "! CASH"},
                      PromptScan{"Isbn10AtTheFirstPrompt", "", "0140449132", "! CASH"},
                      PromptScan{"WithAnAddOn", "", "978014044913690000", "! CASH"},
                      PromptScan{"OverTheCashCustomer", "CASH", "9780140449136", "! CASH"},
                      PromptScan{"OverAnotherCustomer", "Smith", "9780140449136", "Smith, Anna"}),
    [](const auto& info) { return std::string(info.param.name); });

// The scanner's whole morning at the customer prompt, keys and all, as it once made customers
// named after books: every code is rung up, nobody is added or renamed.
TEST_F(ScannerBurstTest, BurstsAtTheCustomerPromptNeverMakeACustomer) {
  shop.Type("9780140449136", "Enter", "Enter", "9780804429573", "Enter", "Enter", "F10", "Enter",
            "Enter", "Enter", "F10");
  shop.Type("9780804429573", "Enter", "Enter", "F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  EXPECT_EQ(Customers(), 4);
  EXPECT_EQ(shop.StoredCustomer("9780140449136"), "");
  EXPECT_EQ(ItemMember(shop.StoredItem("080442957X"), &InventoryRecord::qtyOnHand), "    1");
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 13);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ScannerBurstTest, AMisreadAtTheCustomerPromptIsRefusedThere) {
  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); })
      .Type("9780140449137", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);  // not the customer screen
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 19), "  Wrong check digit");
      })
      .Type("Esc");
  shop.Run();
  EXPECT_EQ(Customers(), 4);
}

// On the customer screen a name that reads as an ISBN or a barcode is refused with a word; the
// clerk stays on the name.
TEST_F(ScannerBurstTest, TheCustomerScreenRefusesANameThatIsACode) {
  for (const char* code : {"9781401878016", "0140449132", "036000291452"}) {
    shop.Type("F3", "A", code, "Enter")
        .Then([&] {
          EXPECT_EQ(shop.ScreenNumber(), 4);
          EXPECT_NE(shop.Field(27).find("cannot be an ISBN or a barcode"), std::string::npos);
          EXPECT_EQ(shop.CursorRow(), shop.program().screen.Field(1).row);  // still the name
        })
        .Type("F10", "Esc");
  }
  shop.Type("F5");
  shop.Run();
  EXPECT_EQ(Customers(), 4);
}

// A burst at the quantity prompt runs past the three cells: the quantity stays 1 and the book
// scanned is rung up on the next line.
TEST_F(ScannerBurstTest, ABurstAtTheQuantityPromptRingsUpTheNextLine) {
  ChooseCash(shop);
  shop.Type("9780140449136", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kPromptField).substr(0, 51), kQuantityPrompt); })
      .Type("9780804429573", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(QtyField(1)), "1  ");
        EXPECT_EQ(shop.Field(AmountField(1)), "   10.00");
        EXPECT_EQ(shop.Field(IsbnField(2)), "080442957X");
        EXPECT_EQ(shop.Field(TitleField(2)).substr(0, 9), "Plainsong");
        EXPECT_EQ(shop.Field(QtyField(2)), "1  ");
        EXPECT_EQ(shop.Field(kSubTotalField), "   10.00");  // line B waits for its quantity
        EXPECT_EQ(shop.Bells(), 0);
      })
      .Type("2", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(kSubTotalField), "   28.00"); })
      .Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  EXPECT_EQ(ItemMember(shop.StoredItem("0140449132"), &InventoryRecord::qtyOnHand), "    4");
  EXPECT_EQ(ItemMember(shop.StoredItem("080442957X"), &InventoryRecord::qtyOnHand), "    1");
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "   28.00");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ScannerBurstTest, TooMuchTypedAtTheQuantityThatIsNoBookIsAskedAgain) {
  ChooseCash(shop);
  int bells = 0;
  shop.Type("0140449132", "Enter")
      .Then([&] { bells = shop.Bells(); })
      .Type("1234", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(QtyField(1)), "1  ");
        EXPECT_EQ(shop.Field(IsbnField(2)), std::string(10, '.'));  // no line B
      })
      .Type("3", "Enter")
      .Then([&] { EXPECT_EQ(shop.Field(AmountField(1)), "   30.00"); })
      .Type("Esc");
  shop.Run();
}

// A book not on file beeps and is named; F1 there adds it on the inventory screen, and the sale
// comes back with every line, the new book rung up on the line it was scanned on.
TEST_F(ScannerBurstTest, ABookNotOnFileIsNamedAndF1AddsItToTheSale) {
  ChooseCash(shop);
  RingItem(shop, "0140449132", "2");
  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); })
      .Type("9780451524935", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), bells + 1);
        EXPECT_EQ(shop.Field(kPromptField),
                  "  ISBN 0451524934 is not on file...[F1] adds it to the inventory" +
                      std::string(16, ' '));
      })
      .Type("F1")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 3);
        EXPECT_EQ(shop.Field(1), "0451524934");
      })
      .Type("Nineteen Eighty-Four", "Enter", "Enter", "Enter", "Enter", "4.00", "Enter", "9.50",
            "F10")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Field(kCustomerField), Name30("! CASH"));
        EXPECT_EQ(shop.Field(kInvoiceField), " 12     ");
        EXPECT_EQ(shop.Field(TitleField(1)).substr(0, 11), "The Odyssey");
        EXPECT_EQ(shop.Field(QtyField(1)), "2  ");
        EXPECT_EQ(shop.Field(AmountField(1)), "   20.00");
        EXPECT_EQ(shop.Field(kSubTotalField), "   20.00");
        EXPECT_EQ(shop.Field(TitleField(2)).substr(0, 20), "Nineteen Eighty-Four");
        EXPECT_EQ(shop.Field(kPromptField).substr(0, 51), kQuantityPrompt);
      })
      .Type("Enter", "F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  const std::string added = shop.StoredItem("0451524934");
  EXPECT_EQ(ItemMember(added, &InventoryRecord::sellPrice), "9.50  ");
  EXPECT_EQ(Trim(ItemMember(added, &InventoryRecord::qtyOnHand)), "-1");
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "   29.50");
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ScannerBurstTest, LeavingTheAddWithEscComesBackToTheSaleAsItWas) {
  ChooseCash(shop);
  RingItem(shop, "0140449132");
  shop.Type("0451524934", "Enter", "F1", "Esc")
      .Then([&] {
        EXPECT_EQ(shop.ScreenNumber(), 2);
        EXPECT_EQ(shop.Field(TitleField(1)).substr(0, 11), "The Odyssey");
        EXPECT_EQ(shop.Field(kTotalField), "   10.78");
        EXPECT_EQ(shop.Field(IsbnField(2)), std::string(10, ' '));
      })
      .Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();
  EXPECT_EQ(shop.StoredItem("0451524934"), "");
  EXPECT_EQ(shop.StoredConfig().DailyTotalSales, "   10.00");
}

}  // namespace
}  // namespace qm::cash_register::testing
