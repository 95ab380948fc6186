// Item lines rung up by barcode: the scanner types the 13 digits of a book's EAN-13 (perhaps
// with an add-on) and Enter or Tab, the line is filled from the item found by its 10-character
// key, and misreads and other articles' codes are refused with a word on the prompt line.
#include <gtest/gtest.h>

#include <string>

#include "cash_register/register_screen.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

using records::InventoryRecord;

constexpr int kPromptLine = 93;
constexpr int kIsbnOfLineA = 1;
constexpr int kTitleOfLineA = 15;
constexpr int kTitleOfLineB = 16;
constexpr int kQtyOfLineA = 57;

// Three books: one stored by its ISBN-10, one whose ISBN-10 ends in X, one with a 979 ISBN
// (stored by its key T and the nine digits after 979).
Item Odyssey() { return {"0140449132", "The Odyssey", "6.00", "10.00"}; }
Item Plainsong() { return {"080442957X", "Plainsong", "5.00", "9.00", "", "3"}; }
Item SelfPublished() { return {"T860240545", "Field Notes", "4.00", "7.50", "", "2"}; }

class ScannedIsbnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    for (const Item& item : {Odyssey(), Plainsong(), SelfPublished()}) shop.AddItem(item);
  }
  RegisterShop shop;
};

struct Scan {
  const char* name;
  std::string keys;  // as the scanner or the clerk types them, before the ending key
  const char* end;   // Enter or Tab
  std::string key;   // what the ISBN field shows once the item is found
  std::string title;
};
void PrintTo(const Scan& c, std::ostream* os) { *os << c.name; }

class ScanFindsTheItemTest : public ScannedIsbnTest, public ::testing::WithParamInterface<Scan> {};

TEST_P(ScanFindsTheItemTest, FillsTheLineAndShowsTheKey) {
  const Scan& c = GetParam();
  ChooseCash(shop);
  shop.Type(c.keys, c.end)
      .Then([&] {
        EXPECT_EQ(shop.Field(kIsbnOfLineA), c.key);
        EXPECT_EQ(shop.Field(kTitleOfLineA).substr(0, c.title.size()), c.title);
        EXPECT_EQ(shop.Field(kQtyOfLineA), "1  ");
        EXPECT_EQ(shop.Bells(), 0);
      })
      .Type("Esc");
  shop.Run();
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, ScanFindsTheItemTest,
    ::testing::Values(
        Scan{"Ean13", "9780140449136", "Enter", "0140449132", "The Odyssey"},
        Scan{"EndedByTab", "9780140449136", "Tab", "0140449132", "The Odyssey"},
        Scan{"CheckX", "9780804429573", "Enter", "080442957X", "Plainsong"},
        Scan{"Isbn979", "9798602405453", "Enter", "T860240545", "Field Notes"},
        Scan{"AddOnOfFive", "978014044913690000", "Enter", "0140449132", "The Odyssey"},
        Scan{"AddOnAfterABlank", "9798602405453 51299", "Enter", "T860240545", "Field Notes"},
        Scan{"Hyphenated13", "978-0-8044-2957-3", "Enter", "080442957X", "Plainsong"},
        Scan{"Hyphenated10", "0-14-044913-2", "Enter", "0140449132", "The Odyssey"},
        Scan{"Typed10", "080442957x", "Enter", "080442957X", "Plainsong"},
        Scan{"TypedKeyOf979", "t860240545", "Enter", "T860240545", "Field Notes"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
  const char* name;
  std::string keys;
  std::string message;  // the start of the prompt line after the beep
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class ScanRefusedTest : public ScannedIsbnTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ScanRefusedTest, BeepsSaysWhyAndEntersNothing) {
  const Refusal& c = GetParam();
  ChooseCash(shop);
  shop.Type(c.keys, "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Bells(), 1);
        EXPECT_EQ(shop.Field(kPromptLine).substr(0, c.message.size()), c.message);
        // Line A is still empty, its ISBN field blank for the next try.
        EXPECT_EQ(shop.Field(kTitleOfLineA), std::string(33, '.'));
        EXPECT_EQ(shop.Field(kIsbnOfLineA), std::string(10, ' '));
      })
      // The same line takes the good scan next; the prompt comes back after it.
      .Type("9780140449136", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kTitleOfLineA).substr(0, 11), "The Odyssey");
        EXPECT_EQ(shop.Field(kPromptLine).find("Not"), std::string::npos);
      })
      .Type("Enter", "Esc");
  shop.Run();
}

INSTANTIATE_TEST_SUITE_P(
    Misreads, ScanRefusedTest,
    ::testing::Values(Refusal{"WrongCheckDigit", "9780140449137", "  Wrong check digit"},
                      Refusal{"SwappedDigits979", "9798602404553", "  Wrong check digit"},
                      Refusal{"HyphenatedWrongCheck", "0-14-044913-3", "  Wrong check digit"},
                      Refusal{"Upc", "036000291452", "  Not a book's ISBN"},
                      Refusal{"OtherArticle", "4006381333931", "  Not a book's ISBN"},
                      Refusal{"NoIsbn", "97801404491", "  Not an ISBN"}),
    [](const auto& info) { return std::string(info.param.name); });

// A sale rung up by scans alone: each scan, Enter for the preset quantity or a quantity typed,
// then the tender; each item found is posted.
TEST_F(ScannedIsbnTest, ASaleRungUpByScansPostsEveryItem) {
  ChooseCash(shop);
  shop.Type("9780140449136", "Enter", "Enter")
      .Type("9780804429573", "Tab", "2", "Enter")
      .Type("9798602405453 90000", "Enter", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(kTitleOfLineB).substr(0, 9), "Plainsong");
        EXPECT_EQ(shop.Field(kSubTotalField), "   35.50");  // 10.00 + 2 x 9.00 + 7.50
        EXPECT_EQ(shop.Bells(), 0);
      })
      .Type("F10", "Enter", "Enter", "Enter", "F10");
  shop.Run();

  struct Posted {
    std::string isbn, on_hand, sold;
  };
  for (const Posted& p :
       {Posted{"0140449132", "    4", "     1"}, Posted{"080442957X", "    1", "     2"},
        Posted{"T860240545", "    1", "     1"}}) {
    const std::string item = shop.StoredItem(p.isbn);
    EXPECT_EQ(ItemMember(item, &InventoryRecord::qtyOnHand), p.on_hand) << p.isbn;
    EXPECT_EQ(ItemMember(item, &InventoryRecord::qtySold), p.sold) << p.isbn;
    EXPECT_EQ(ItemMember(item, &InventoryRecord::lastSaleDate), "12-23-26") << p.isbn;
  }
  // The receipt names each book by its key.
  std::string printed;
  for (const std::string& line : shop.PrintedLines()) printed += line + "\n";
  for (const char* key : {"0140449132", "080442957X", "T860240545"})
    EXPECT_NE(printed.find(key), std::string::npos) << key;
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12);
  EXPECT_EQ(shop.CheckFiles(), "");
}

}  // namespace
}  // namespace qm::cash_register::testing
