// Counting the shelves through the headless shop: a count over two sittings with a restart
// between them, its report on screen and on the printer, and its application to the inventory
// (with and without the titles not counted going to 0, and behind the owner's password).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "closing_shop.h"
#include "password/password.h"
#include "platform/folders.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "stock/stock.h"
#include "stock_counts/count_file.h"
#include "stock_counts/stock_count.h"

namespace qm::stock::testing {
namespace {

using closing::testing::ClosingShop;
using records::IsbnIndex;
using records::kInventoryDataSlot;

// Three titles on file (title order: B, A, C) and one that is not.
constexpr const char* kA = "0306406152";  // cost 10.00, 5 on hand; its barcode below
constexpr const char* kABarcode = "9780306406157";
constexpr const char* kB = "0140449132";  // cost 4.50, 2 on hand
constexpr const char* kC = "0679783261";  // cost 1.00, 7 on hand
constexpr const char* kNotOnFile = "0451524934";

// Screen rows of the general page's text lines (text line n is row 5 + n, from column 13).
constexpr int kTotalsRow = 12, kLastRow = 14, kMessageRow = 16;

class CountingTest : public ::testing::Test {
 protected:
  CountingTest() {
    shop.AddItem({kA, " 10.00", "    5"});
    shop.AddItem({kB, "  4.50", "    2"});
    shop.AddItem({kC, "  1.00", "    7"});
  }
  std::string TextLine(int row) { return shop.Text(row, 13, 54); }
  // The quantity on hand stored for an item.
  std::string OnHand(const char* isbn) {
    const std::optional<std::string> record =
        shop.Stored().Find(IsbnIndex, kInventoryDataSlot, isbn);
    if (!record) return "(none)";
    return std::string(
        records::SpanText(*record, records::ItemSpan(&records::InventoryRecord::qtyOnHand)));
  }
  stock_counts::CountRead Count() { return stock_counts::ReadCountUnderWay(shop.files()); }
  std::vector<stock_counts::CountEntry> Entries() {
    std::vector<stock_counts::CountEntry> entries;
    stock_counts::WalkCounts(shop.files(),
                             [&](const stock_counts::CountEntry& e) { entries.push_back(e); });
    return entries;
  }
  // Two sittings: A twice and a pile of 3 of B; then, after a restart, A by its barcode.
  void CountTwoSittings() {
    shop.Type(kA, "Enter", kA, "Enter", "3*", kB, "Enter", "Esc");
    shop.RunActivity(CountShelves);
    shop.Type(kABarcode, "Enter", "Esc");
    shop.RunActivity(CountShelves);
  }
  ClosingShop shop;
};

TEST_F(CountingTest, ACountGoesOnOverTwoSittingsAndABookScannedInBothAddsUp) {
  shop.Type(kA, "Enter", kA, "Enter", "3*", kB, "Enter");
  shop.Then([&] {
    EXPECT_EQ(records::FitText(TextLine(kTotalsRow), 40),
              records::FitText(" Titles counted: 2   Copies counted: 5", 40));
    EXPECT_NE(TextLine(kLastRow).find(std::string(kB) + " Title of 0140449132"), std::string::npos)
        << shop.Screen();
    EXPECT_NE(TextLine(kLastRow).find("now 3"), std::string::npos);
  });
  shop.Type("Esc");
  shop.RunActivity(CountShelves);
  EXPECT_EQ(shop.program().PendingKey, platform::Key());  // Esc went back to the menu

  // The restart: the count is read back, the barcode of A adds to its two copies.
  shop.Type(kABarcode, "Enter");
  shop.Then([&] {
    EXPECT_NE(TextLine(kTotalsRow).find("Titles counted: 2   Copies counted: 6"),
              std::string::npos);
    EXPECT_NE(TextLine(kLastRow).find(std::string(kA) + " Title of 0306406152"), std::string::npos);
    EXPECT_NE(TextLine(kLastRow).find("now 3"), std::string::npos);
  });
  // A book not on file is refused with the bell, not counted.
  const int bells = shop.Bells();
  shop.Type(kNotOnFile, "Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    EXPECT_NE(TextLine(kMessageRow).find(std::string(kNotOnFile) + " is not on file"),
              std::string::npos);
    EXPECT_NE(TextLine(kTotalsRow).find("Copies counted: 6"), std::string::npos);
  });
  // A count typed over, then F2 leaves for another activity.
  shop.Type("1=", kB, "Enter", "F2");
  shop.RunActivity(CountShelves);
  EXPECT_EQ(shop.program().PendingKey, platform::key::kF2);

  const stock_counts::CountRead read = Count();
  ASSERT_TRUE(read.sound());
  EXPECT_EQ(read.count.counted, (std::map<std::string, int32_t>{{kA, 3}, {kB, 1}}));
  EXPECT_EQ(read.count.copies, 4);
  // Each scan is an entry of its own, as it was typed.
  const std::vector<stock_counts::CountEntry> entries = Entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[2].scan, (stock_counts::Scan{kB, stock_counts::ScanHow::kPile, 3}));
  EXPECT_EQ(entries[3].scan, (stock_counts::Scan{kA, stock_counts::ScanHow::kScanned, 1}));
  EXPECT_EQ(entries[4].scan, (stock_counts::Scan{kB, stock_counts::ScanHow::kTypedOver, 1}));
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(CountingTest, TheReportShowsEveryTitlePageByPageAndPrintsIt) {
  CountTwoSittings();
  shop.Type("P");
  shop.Then([&] {
    EXPECT_EQ(TextLine(6).substr(0, 30), " COUNT REPORT   page 1 of 1   ");
    EXPECT_EQ(TextLine(7), "ISBN       Title         Stock Count   Diff      Value");
    EXPECT_EQ(TextLine(8), "0140449132 Title of 0140     2     3      1       4.50");
    EXPECT_EQ(TextLine(9), "0306406152 Title of 0306     5     3     -2     -20.00");
    EXPECT_EQ(TextLine(10), records::FitText("Not counted:", 54));
    EXPECT_EQ(TextLine(11), "0679783261 Title of 0679     7           -7      -7.00");
    EXPECT_EQ(TextLine(13), "Titles counted: 2            7     6     -1     -15.50");
    EXPECT_EQ(TextLine(14), "Not counted: 1               7           -7      -7.00");
  });
  shop.Type("Esc");
  shop.RunActivity(CountReport);
  const std::string printed = shop.Printed();
  EXPECT_EQ(printed.substr(0, 32), "COUNT REPORT  03-15-2024  10:30:");
  for (const char* line :
       {"ISBN       Title                               On hand Counted   Diff      Value\r\n",
        "0306406152 Title of 0306406152                       5       3     -2     -20.00\r\n",
        "0679783261 Title of 0679783261                       7             -7      -7.00\r\n",
        "Titles counted: 2                                    7       6     -1     -15.50\r\n"}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  }
  EXPECT_EQ(printed.substr(printed.size() - 3), "\x0c\r\n");
}

TEST_F(CountingTest, TheReportTurnsItsPagesWithPgDnAndPgUp) {
  for (int i = 0; i < 20; ++i) {
    shop.AddItem({"10000000" + std::to_string(10 + i), "  1.00", "    1"});
  }
  shop.Type("PgDn");
  shop.Then([&] {
    EXPECT_EQ(TextLine(6).substr(0, 27), " COUNT REPORT   page 2 of 3");
    EXPECT_EQ(TextLine(7).substr(0, 16), "ISBN       Title");
  });
  shop.Type("PgDn", "PgDn", "PgUp");
  shop.Then([&] { EXPECT_EQ(TextLine(6).substr(0, 27), " COUNT REPORT   page 2 of 3"); });
  shop.Type("PgUp", "PgUp");
  shop.Then([&] { EXPECT_EQ(TextLine(6).substr(0, 27), " COUNT REPORT   page 1 of 3"); });
  shop.Type("F5");
  shop.RunActivity(CountReport);
  EXPECT_EQ(shop.program().PendingKey, platform::key::kF5);
}

TEST_F(CountingTest, ApplyingSetsTheCountedAndZeroesTheUncountedInOneChange) {
  CountTwoSittings();
  shop.UseFolders(platform::RealFolders());
  shop.Type("Y", "Enter", "Y", "Enter");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas(" The count is applied.")) << shop.Screen(); });
  shop.Type("Enter");
  shop.RunActivity(ApplyCount);

  EXPECT_EQ(OnHand(kA), "    3");
  EXPECT_EQ(OnHand(kB), "    3");
  EXPECT_EQ(OnHand(kC), "    0");
  // 3 x 10.00 + 3 x 4.50, C at 0.
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "    43.50");
  const std::vector<stock_counts::CountEntry> entries = Entries();
  ASSERT_EQ(entries.size(), 5u);
  ASSERT_TRUE(entries.back().applied);
  const stock_counts::AppliedCount& applied = entries.back().count;
  EXPECT_EQ(applied.date, "03-15-2024");
  EXPECT_TRUE(applied.uncountedToZero);
  EXPECT_EQ(applied.titlesCounted, 2u);
  EXPECT_EQ(applied.titlesZeroed, 1u);
  EXPECT_EQ(applied.copiesBefore, 7);
  EXPECT_EQ(applied.copiesCounted, 6);
  EXPECT_EQ(applied.copiesZeroed, 7);
  EXPECT_EQ(applied.inventoryValueCents, 4350);
  EXPECT_EQ(applied.lines, (std::vector<stock_counts::AppliedLine>{
                               {kB, true, 2, 3}, {kA, true, 5, 3}, {kC, false, 7, 0}}));
  // The count is done: nothing is under way, and a backup of its own was taken first.
  EXPECT_TRUE(Count().count.counted.empty());
  std::vector<std::string> backups;
  for (const auto& e : std::filesystem::directory_iterator(shop.folder() + "/backups")) {
    backups.push_back(e.path().filename().string());
  }
  EXPECT_EQ(backups, std::vector<std::string>{"20240315-103000-before-count"});
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(CountingTest, TitlesNotCountedKeepTheirQuantityWhenTheOwnerSaysNo) {
  CountTwoSittings();
  shop.Type("Y", "Enter", "N", "Enter", "Enter");
  shop.RunActivity(ApplyCount);
  EXPECT_EQ(OnHand(kA), "    3");
  EXPECT_EQ(OnHand(kB), "    3");
  EXPECT_EQ(OnHand(kC), "    7");
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "    50.50");
  const stock_counts::AppliedCount applied = Entries().back().count;
  EXPECT_FALSE(applied.uncountedToZero);
  EXPECT_EQ(applied.titlesZeroed, 0u);
  EXPECT_EQ(applied.lines.size(), 2u);
}

TEST_F(CountingTest, AWrongPasswordChangesNothing) {
  shop.config().Password =
      password::HashPassword(records::FitText("Heron42", password::kPasswordWidth));
  shop.StoreConfig();
  CountTwoSittings();
  const std::string count_before = shop.FileBytes(stock_counts::kCountFileName);
  shop.Type("Y", "Enter", "Owl17", "Enter", "Enter");
  shop.RunActivity(ApplyCount);
  EXPECT_EQ(shop.FileBytes(stock_counts::kCountFileName), count_before);
  EXPECT_EQ(OnHand(kA), "    5");
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "  1234.56");

  // The right one applies it.
  shop.Type("Y", "Enter", "Heron42", "Enter", "N", "Enter", "Enter");
  shop.RunActivity(ApplyCount);
  EXPECT_EQ(OnHand(kA), "    3");
  EXPECT_TRUE(Entries().back().applied);
}

TEST_F(CountingTest, ADamagedCountFileIsToldAndNothingIsAddedBehindTheDamage) {
  CountTwoSittings();
  std::string bytes = shop.FileBytes(stock_counts::kCountFileName);
  bytes[stock_counts::kCountHeaderSize + 6] ^= 1;
  shop.WriteFile(stock_counts::kCountFileName, bytes);
  const int bells = shop.Bells();
  shop.Then([&] {
    EXPECT_TRUE(shop.ScreenHas(" QMKCOUNT.DAT is damaged: the entry at offset 16 is"))
        << shop.Screen();
  });
  shop.Type("Enter", kA, "Enter");
  shop.RunActivity(CountShelves);
  EXPECT_EQ(shop.Bells(), bells + 1);
  EXPECT_EQ(shop.FileBytes(stock_counts::kCountFileName), bytes);
}

TEST_F(CountingTest, NothingToApplyWithoutACount) {
  const int bells = shop.Bells();
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("No count under way")) << shop.Screen(); });
  shop.Type("Enter");
  shop.RunActivity(ApplyCount);
  EXPECT_EQ(shop.Bells(), bells + 1);
  EXPECT_FALSE(shop.FileExists(stock_counts::kCountFileName));
}

}  // namespace
}  // namespace qm::stock::testing
