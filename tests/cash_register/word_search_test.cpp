// The search by words at the register's ISBN prompt (Alt-W): the book chosen from the list is
// rung up on the line as if its ISBN had been typed, and leaving the list leaves the sale as it
// was.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "records/text.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

constexpr int kBottomRow = 24;
constexpr int kFirstHitRow = 6;

Item Odyssey() { return {"0140449132", "The Odyssey", "6.00", "10.00"}; }
Item Iliad() { return {"0140447946", "The Iliad", "6.50", "11.00"}; }

class RegisterWordSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    for (const Item& item : {Odyssey(), Iliad()}) shop.AddItem(item);
  }
  RegisterShop shop;
};

TEST_F(RegisterWordSearchTest, TheBookChosenIsRungUpOnTheLine) {
  ChooseCash(shop);
  shop.Type("Alt-W").Then([&] { EXPECT_EQ(shop.Text(kBottomRow, 0, 16), " Words to find: "); });
  shop.Type("odyss", "Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(kFirstHitRow, 1, 22), "0140449132 The Odyssey");
  });
  shop.Type("Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), kInvoiceScreen);
    EXPECT_EQ(shop.Field(IsbnField(1)), "0140449132");
    EXPECT_EQ(shop.Field(TitleField(1)).substr(0, 11), "The Odyssey");
    EXPECT_EQ(shop.Field(QtyField(1)), "1  ");
    EXPECT_EQ(shop.Bells(), 0);
  });
  // The quantity, then the next line by words again.
  shop.Type("Enter", "Alt-W", "iliad", "Enter", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(IsbnField(1)), "0140449132");
    EXPECT_EQ(shop.Field(IsbnField(2)), "0140447946");
    EXPECT_EQ(shop.Field(TitleField(2)).substr(0, 9), "The Iliad");
  });
  shop.Type("Enter", "F10").Then([&] {
    EXPECT_NE(shop.Field(kSubTotalField).find("21.00"), std::string::npos)
        << shop.Field(kSubTotalField);
  });
  shop.Type("Esc");
  shop.Run();
}

TEST_F(RegisterWordSearchTest, LeavingTheListLeavesTheSaleAsItWas) {
  ChooseCash(shop);
  RingItem(shop, "0140449132");
  shop.Type("Alt-W", "the", "Enter", "Down", "Esc").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), kInvoiceScreen);
    EXPECT_EQ(shop.Field(IsbnField(1)), "0140449132");
    EXPECT_EQ(shop.Field(IsbnField(2)), std::string(10, ' '));
    EXPECT_EQ(shop.Field(kPromptField), records::FitText(kItemPrompt, 80));
  });
  // Nothing found: the message, then the prompt of the same line.
  shop.Type("Alt-W", "homer", "Enter").Then([&] {
    EXPECT_NE(shop.Row(kBottomRow).find("No title or author holds those words"), std::string::npos)
        << shop.Screen();
  });
  shop.Type("Space").Then([&] {
    EXPECT_EQ(shop.Field(kPromptField), records::FitText(kItemPrompt, 80));
    EXPECT_EQ(shop.Field(IsbnField(2)), std::string(10, ' '));
  });
  shop.Type("Esc");
  shop.Run();
}

TEST_F(RegisterWordSearchTest, ABookAddedAtTheRegisterIsFoundByTheNextSearch) {
  ChooseCash(shop);
  // A first search, so that the index is built before the book is added.
  shop.Type("Alt-W", "odyssey", "Enter", "Esc");
  shop.Type("0451524934", "Enter", "F1", "Animal Farm", "Enter", "George Orwell", "F10", "Enter");
  shop.Type("Alt-W", "orwell", "Enter").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5) << shop.Screen();
    EXPECT_EQ(shop.Text(kFirstHitRow, 1, 22), "0451524934 Animal Farm");
  });
  shop.Type("Esc").Then([&] {
    EXPECT_EQ(shop.Field(IsbnField(1)), "0451524934");
    EXPECT_EQ(shop.Field(IsbnField(2)), std::string(10, ' '));
  });
  shop.Type("Esc");
  shop.Run();
}

}  // namespace
}  // namespace qm::cash_register::testing
