// The inventory's ISBN prompts (Add and Change in field 1, Get, price updates) with scanned and
// typed ISBN-13s, barcodes with add-ons and hyphenated ISBN-10s: each gives the item's
// 10-character key, and misreads are refused with a beep and a word on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

// The screen field that shows the edit prompt, the ISBN prompt and the reason a misread was
// refused.
constexpr int kCommandLineField = 26;

// The ISBN is the 10-character key that barcode 9780140449136 leads to, so the tests can scan the
// barcode and find this item.
const Item kOdyssey{"0140449132", "The Odyssey", "", "", "", "6.00", "10.00"};
const Item kFieldNotes{"T860240545", "Field Notes", "", "", "", "4.00", "7.50"};

// Pads to the 80 cells of the command line, so a check against the whole field also covers the
// blanks after the text.
std::string Line(const std::string& text) { return records::FitText(text, 80); }

// One way to enter an ISBN: keys is what is scanned or typed, key the 10 characters the item is
// stored under.
struct Form {
  const char* name;
  std::string keys;
  std::string key;
};
// gtest finds this overload through the namespace of Form and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const Form& c, std::ostream* os) { *os << c.name; }

// A 978 number drops its prefix and gets a new ISBN-10 check digit: 9780804429573 keeps 080442957,
// whose weighted sum 199 leaves 1 modulo 11, so the digit is 10, written X. A 979 number has no
// ISBN-10, so its key is T and the nine digits after 979: 9798602405453 gives T860240545. Hyphens
// and the add-on after the blank do not reach the key, and a small x becomes X.
const auto kForms = ::testing::Values(Form{"Ean13", "9780140449136", "0140449132"},
                                      Form{"CheckX", "9780804429573", "080442957X"},
                                      Form{"Isbn979_8", "9798602405453", "T860240545"},
                                      Form{"Isbn979_10", "979-10-90636-07-1", "T109063607"},
                                      Form{"Isbn979_12", "9791220012348", "T122001234"},
                                      Form{"AddOn", "9780140449136 90000", "0140449132"},
                                      Form{"Hyphenated10", "0-8044-2957-x", "080442957X"});
// gtest builds the test names from these, so they must differ from each other and hold only
// letters, digits and underscores.
const auto kFormName = [](const auto& info) { return std::string(info.param.name); };

class AddByScanTest : public ::testing::TestWithParam<Form> {};

TEST_P(AddByScanTest, StoresTheKeyAndShowsIt) {
  const Form& c = GetParam();
  Shop shop;
  Seed(shop, {{"0306406152", "Existing"}});
  // The entry is converted as soon as Enter ends it: field 1 already shows the key while the rest
  // of the item is still being typed.
  shop.Type("A", c.keys, "Enter").Then([&] {
    EXPECT_EQ(shop.Field(1), c.key);
    EXPECT_EQ(shop.Field(kCommandLineField), kEditPrompt);
    EXPECT_EQ(shop.Bells(), 0);
  });
  shop.Type("New Book", "F10");
  RunEntry(shop);
  const std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1], (Item{c.key, "New Book"}.Record()));  // after "Existing"
  ExpectIndexesAgree(shop);
}
INSTANTIATE_TEST_SUITE_P(EveryForm, AddByScanTest, kForms, kFormName);

class GetByScanTest : public ::testing::TestWithParam<Form> {};

TEST_P(GetByScanTest, FindsTheItemOfTheKey) {
  const Form& c = GetParam();
  Shop shop;
  // The sought item lies between the other two by title, whatever its key. Down has to reach
  // 0000000003 by title, as in ISBN order that item comes before the sought one.
  Seed(shop, {{"0000000001", "AAA first"}, {c.key, "Sought"}, {"0000000003", "ZZZ last"}});
  shop.Type("G", c.keys, "Enter").Then([&] {
    EXPECT_EQ(shop.Field(1), c.key);
    EXPECT_EQ(shop.Field(2).substr(0, 6), "Sought");
    EXPECT_EQ(shop.Bells(), 0);
  });
  // Browsing goes on from it.
  shop.Type("Down").Then([&] { EXPECT_EQ(shop.Field(1), "0000000003"); });
  RunEntry(shop);
}
INSTANTIATE_TEST_SUITE_P(EveryForm, GetByScanTest, kForms, kFormName);

// An entry that must be refused, with the beginning of the message expected on the command line.
struct Misread {
  const char* name;
  std::string keys;
  std::string message;
};
void PrintTo(const Misread& c, std::ostream* os) { *os << c.name; }

// The first three are good numbers with the last digit changed. The last two have the right check
// digit for their own kind of barcode and are refused because they do not belong to a book.
const auto kMisreads =
    ::testing::Values(Misread{"WrongCheck", "9780140449137", "  Wrong check digit"},
                      Misread{"WrongCheck979", "9798602405454", "  Wrong check digit"},
                      Misread{"WrongCheckHyphenated10", "0-14-044913-3", "  Wrong check digit"},
                      Misread{"Upc", "036000291452", "  Not a book's ISBN"},
                      Misread{"OtherEan", "4006381333931", "  Not a book's ISBN"});
const auto kMisreadName = [](const auto& info) { return std::string(info.param.name); };

class AddMisreadTest : public ::testing::TestWithParam<Misread> {};

TEST_P(AddMisreadTest, EntersNothingAndSaysWhy) {
  const Misread& c = GetParam();
  Shop shop;
  Seed(shop, {{"0306406152", "Existing"}});
  int bells = 0;
  // The count is taken after A has opened the entry, so the checks below measure just the beeps of
  // the refusals.
  shop.Type("A").Then([&] { bells = shop.Bells(); });
  shop.Type(c.keys, "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    // Only the start is compared because the field is padded to its full width.
    EXPECT_EQ(shop.Field(kCommandLineField).substr(0, c.message.size()), c.message);
    EXPECT_EQ(shop.Field(1), std::string(10, ' '));  // nothing entered, still in the ISBN
    EXPECT_EQ(shop.CursorRow(), 5);
    EXPECT_EQ(shop.CursorColumn(), 9);
  });
  // F10 there refuses again and saves nothing; a good scan then goes on as usual.
  shop.Type(c.keys, "F10").Then([&] { EXPECT_EQ(shop.Bells(), bells + 2); });
  // The refusal left the ISBN field blank, so the good scan is typed straight in without erasing
  // anything.
  shop.Type("9780140449136", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kCommandLineField), kEditPrompt);
  });
  shop.Type("The Odyssey", "F10");
  RunEntry(shop);
  const std::vector<std::string> stored = StoredRecords(shop);
  // Two records mean that neither the Enter nor the F10 on the misread stored an item.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1], (Item{"0140449132", "The Odyssey"}.Record()));
  ExpectIndexesAgree(shop);
}
INSTANTIATE_TEST_SUITE_P(Misreads, AddMisreadTest, kMisreads, kMisreadName);

class GetMisreadTest : public ::testing::TestWithParam<Misread> {};

TEST_P(GetMisreadTest, AsksAgainWithTheReasonShowing) {
  const Misread& c = GetParam();
  Shop shop;
  Seed(shop, {kOdyssey, {"0000000001", "AAA first"}});
  int bells = 0;
  shop.Type("G").Then([&] { bells = shop.Bells(); });
  shop.Type(c.keys, "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_EQ(shop.Field(kCommandLineField).substr(0, c.message.size()), c.message);
    EXPECT_EQ(shop.Field(1), std::string(10, ' '));
  });
  // Tab ends the entry as Enter does, and the unchanged count shows that a good scan does not
  // beep.
  shop.Type("9780140449136", "Tab").Then([&] {
    EXPECT_EQ(shop.Field(2).substr(0, 11), "The Odyssey");
    EXPECT_EQ(shop.Bells(), bells + 1);
  });
  RunEntry(shop);
}
INSTANTIATE_TEST_SUITE_P(Misreads, GetMisreadTest, kMisreads, kMisreadName);

TEST(InventoryScan, AddOfABookOnFileByItsBarcodeSaysItExists) {
  Shop shop;
  Seed(shop, {kOdyssey});
  shop.Type("A", "9780140449136", "Enter").Then([&] {
    // The scan leads to the key already on file, and the message appears inside the list box, on
    // its row 6.
    EXPECT_EQ(ListRow(shop, 6).substr(17, 14), "ISBN #  Exists");
  });
  // Space answers the message and Esc then leaves the entry, so the file keeps its single record.
  shop.Type("Space", "Esc");
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop).size(), 1u);
}

TEST(InventoryScan, ChangeToAScannedIsbnStoresItsKey) {
  Shop shop;
  Seed(shop, {kOdyssey});
  shop.Type("C", "9798602405453", "Tab").Then([&] {
    EXPECT_EQ(shop.Field(1), "T860240545");
    EXPECT_EQ(shop.CursorRow(), 5);  // Tab moved on to the title, as Enter does
  });
  shop.Type("F10");
  RunEntry(shop);
  const std::vector<std::string> stored = StoredRecords(shop);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].substr(0, 10), "T860240545");
  // Everything after the 10 characters of the ISBN must be as before; changing the key may not
  // disturb the other members.
  EXPECT_EQ(stored[0].substr(10), kOdyssey.Record().substr(10));
  // This also covers the old ISBN key: were it left behind, the ISBN index would hold one key more
  // than the name index.
  ExpectIndexesAgree(shop);
}

TEST(InventoryScan, PriceUpdatesFindTheItemOfAScan) {
  // The second scan carries a five-digit add-on, which must not keep the item from being found.
  for (const auto& [scan, item] :
       {std::pair{"9780140449136", kOdyssey}, std::pair{"9798602405453 51299", kFieldNotes}}) {
    Shop shop;
    Seed(shop, {kOdyssey, kFieldNotes});
    shop.Type(scan, "Enter").Then([&] {
      EXPECT_EQ(shop.Field(1), item.isbn);
      EXPECT_EQ(shop.Field(2).substr(0, item.name.size()), item.name);
    });
    // The first Enter ends the Cost edit; the other three pass Sell Price, Sale Price and quantity
    // unchanged, after which the record is rewritten.
    shop.Type("9.99", "Enter", "Enter", "Enter", "Enter");
    shop.RunActivity(PriceUpdates);
    InventoryFiles files(shop);
    std::string key = item.isbn;
    std::string record;
    ASSERT_EQ(files.store().FindRecord(IsbnIndex, kInventoryDataSlot, key, record),
              StoreStatus::kOk);
    // Cost is the six characters from offset 124 of the record, so 9.99 is stored with two blanks
    // after it.
    EXPECT_EQ(record.substr(124, 6), "9.99  ") << scan;
  }
}

TEST(InventoryScan, PriceUpdatesRefuseAMisreadAndAskAgain) {
  Shop shop;
  Seed(shop, {kOdyssey});
  shop.Type("9780140449137", "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), 1);
    EXPECT_EQ(shop.Field(kCommandLineField).substr(0, 19), "  Wrong check digit");
    // Dots fill the title while no item is shown. A found item would have put its title, padded
    // with blanks, there instead.
    EXPECT_EQ(shop.Field(2), std::string(50, '.'));  // no item shown
  });
  shop.Type("036000291452", "Enter").Then([&] {
    EXPECT_EQ(shop.Bells(), 2);
    EXPECT_EQ(shop.Field(kCommandLineField).substr(0, 19), "  Not a book's ISBN");
  });
  shop.Type("0-14-044913-2", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(1), "0140449132");
    EXPECT_EQ(shop.Field(2).substr(0, 11), "The Odyssey");
  });
  // Four Enters pass the four edits without a change and lead back to the ISBN prompt, which
  // replaces the last refusal on the command line.
  shop.Type("Enter", "Enter", "Enter", "Enter").Then([&] {
    EXPECT_EQ(shop.Field(kCommandLineField),
              Line(std::string(13, ' ') + "Enter ISBN number Then various Costs     [F1] to [F9]"));
  });
  shop.RunActivity(PriceUpdates);
  // Neither the two refusals nor the rewrite with unchanged values may alter the stored record.
  EXPECT_EQ(StoredRecords(shop)[0], kOdyssey.Record());
}

}  // namespace
}  // namespace qm::inventory::testing
