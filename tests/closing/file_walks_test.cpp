// Options 4 to 7 of the utilities: the zeroing walks leave every other byte as it was, and the
// value of the inventory on hand is summed item by item in whole cents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closing_shop.h"
#include "doubles/faulty_file_system.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::closing::testing {
namespace {

using records::CustomerIndex;
using records::IsbnIndex;
using records::kCustomerDataSlot;
using records::kInventoryDataSlot;

// The stored records of an index, in key order.
std::vector<harness::StoredEntry> All(ClosingShop& shop, int key_slot, int data_slot) {
  return shop.Stored().All(key_slot, data_slot);
}

// ---- Options 4 to 6 -----------------------------------------------------------------------

// Where the headers keep the open slot's working fields: bytes 12 to 31 of a data file, 12 to 61
// of a key file.
struct WorkingSpace {
  size_t from;
  size_t to;
};
constexpr WorkingSpace kDataWorkingSpace = {12, 32};
constexpr WorkingSpace kKeyWorkingSpace = {12, 62};

// The file's bytes without its header's working space.
std::string Stable(const std::string& bytes, WorkingSpace space) {
  if (bytes.size() < space.to) return bytes;
  return bytes.substr(0, space.from) + bytes.substr(space.to);
}

std::vector<std::string> KeyFiles(ClosingShop& shop) {
  std::vector<std::string> files;
  for (const char* name : {records::kCustomerIndexFileName, records::kIsbnIndexFileName,
                           records::kNameIndexFileName}) {
    files.push_back(Stable(shop.FileBytes(name), kKeyWorkingSpace));
  }
  return files;
}

struct ZeroCase {
  const char* name;
  const char* option;
  int key_slot;
  int data_slot;
  const char* data_file;
  records::Span member;
};

class ZeroingTest : public ::testing::TestWithParam<ZeroCase> {
 protected:
  void SetUp() override {
    shop.AddCustomer("Smith, Anna", "  100.00");
    shop.AddCustomer("Aaron, Paul", "   -5.25");
    shop.AddCustomer("smith, anna", "    1.00");  // the same name again: suffix 127
    for (const char* isbn : {"0306406152", "0140449132", "0679783261"}) {
      shop.AddItem({isbn, "12.95", "   12", "    40"});
    }
    // One run that changes nothing, so that the files are as the program leaves them.
    shop.Run();
  }
  ClosingShop shop;
};

TEST_P(ZeroingTest, BlanksTheMemberInEveryRecordAndNothingElse) {
  const ZeroCase& c = GetParam();
  const std::vector<harness::StoredEntry> before = All(shop, c.key_slot, c.data_slot);
  ASSERT_EQ(before.size(), 3u);
  const std::string data_before = Stable(shop.FileBytes(c.data_file), kDataWorkingSpace);
  const std::vector<std::string> keys = KeyFiles(shop);

  int bells = 0;
  shop.Type("F9");
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type(c.option, "Enter");
  shop.Then([&] {
    // No question before and nothing shown after: the menu is back at once.
    EXPECT_EQ(shop.Bells(), bells);
    EXPECT_NE(shop.Row(24).find("Enter Option Desired"), std::string::npos);
  });
  shop.Run();

  const std::vector<harness::StoredEntry> after = All(shop, c.key_slot, c.data_slot);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    std::string expected = before[i].record;
    records::PutSpan(expected, c.member, std::string(c.member.width, ' '));
    EXPECT_EQ(after[i].key, before[i].key);
    EXPECT_EQ(after[i].record, expected);
    EXPECT_NE(after[i].record, before[i].record);
  }
  // Byte for byte: the data file changed only to blanks, and no key file changed at all. The
  // headers' working space (the open slot's position, bytes 12 on) is left out.
  const std::string data_after = Stable(shop.FileBytes(c.data_file), kDataWorkingSpace);
  ASSERT_EQ(data_after.size(), data_before.size());
  int changed = 0;
  for (size_t i = 0; i < data_after.size(); ++i) {
    if (data_after[i] == data_before[i]) continue;
    ++changed;
    EXPECT_EQ(data_after[i], ' ') << "at byte " << i;
  }
  // As many bytes as the members held non-blanks.
  int non_blank = 0;
  for (const harness::StoredEntry& entry : before) {
    for (char b : records::SpanText(entry.record, c.member)) non_blank += b != ' ';
  }
  EXPECT_EQ(changed, non_blank);
  EXPECT_EQ(KeyFiles(shop), keys);
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_P(ZeroingTest, ARewriteThatFailsIsShownOnceAndLeavesEveryRecordAsItWas) {
  const ZeroCase& c = GetParam();
  const std::vector<harness::StoredEntry> before = All(shop, c.key_slot, c.data_slot);
  doubles::FaultyFileSystem faulty(shop.files());
  shop.UseFiles(faulty);
  shop.Type("F9", c.option);
  // The walk's one write of the disk, once: its commit, when every record is rewritten.
  shop.Then([&] { faulty.FailNthWrite(1); });
  shop.Type("Enter");
  shop.Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 5);
    EXPECT_EQ(shop.Text(9, 37, 5), " 224 ") << shop.Screen();
  });
  shop.Type("Space");
  // One message, and the walk went no further: the menu is back.
  shop.Then([&] { EXPECT_NE(shop.Row(24).find("Enter Option Desired"), std::string::npos); });
  shop.Run();
  EXPECT_EQ(All(shop, c.key_slot, c.data_slot), before);
  EXPECT_EQ(shop.CheckFiles(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, ZeroingTest,
    ::testing::Values(ZeroCase{"CustomerTotals", "4", CustomerIndex, kCustomerDataSlot,
                               records::kCustomerDataFileName,
                               records::CustomerSpan(&records::CustomerRecord::totalPurchases)},
                      ZeroCase{"QtyOnHand", "5", IsbnIndex, kInventoryDataSlot,
                               records::kInventoryDataFileName,
                               records::ItemSpan(&records::InventoryRecord::qtyOnHand)},
                      ZeroCase{"QtySold", "6", IsbnIndex, kInventoryDataSlot,
                               records::kInventoryDataFileName,
                               records::ItemSpan(&records::InventoryRecord::qtySold)}),
    [](const auto& info) { return info.param.name; });

TEST(Zeroing, AnEmptyFileDoesNothing) {
  ClosingShop shop;
  shop.Type("F9", "4", "Enter", "5", "Enter", "6", "Enter");
  shop.Then([&] { EXPECT_NE(shop.Row(24).find("Enter Option Desired"), std::string::npos); });
  shop.Run();
  EXPECT_EQ(shop.Bells(), 0);
  EXPECT_EQ(shop.CheckFiles(), "");
}

// ---- Option 7 -----------------------------------------------------------------------------

struct ValueCase {
  const char* name;
  std::vector<Item> items;
  const char* stored;  // InventoryValue afterwards
};

class InventoryValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(InventoryValueTest, SumsEachItemInWholeCents) {
  ClosingShop shop;
  for (const Item& item : GetParam().items) shop.AddItem(item);
  shop.Type("F9", "7", "Enter");
  shop.Then([&] { EXPECT_NE(shop.Row(24).find("Enter Option Desired"), std::string::npos); });
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().InventoryValue, GetParam().stored);
  // Nothing else in record 1 changed.
  records::ConfigRecord expected = shop.config();
  expected.InventoryValue = GetParam().stored;
  EXPECT_EQ(shop.FileBytes(records::kConfigFileName), records::PackConfig(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryValueTest,
    ::testing::Values(
        ValueCase{"WorkedExample",
                  {{"0000000001", "12.95", "3"}, {"0000000002", "0.10", "2"}},
                  "    39.05"},
        // 12.5 cents goes to 12, 37.5 to 38: each item is taken to cents before it is added.
        ValueCase{"HalvesToEven",
                  {{"0000000001", "0.125", "1"}, {"0000000002", "0.375", "1"}},
                  "      .50"},
        ValueCase{
            "NegativeAndBlank",
            {{"0000000001", "10.00", "   -3"}, {"0000000002", "", "4"}, {"0000000003", "5.00", ""}},
            "   -30.00"},
        ValueCase{"Empty", {}, "      .00"},
        // Beyond Money9 the nearest amount the member holds as a number: one decimal.
        ValueCase{"BeyondMoney9", {{"0000000001", "999.99", "9999"}}, "9998900.0"}),
    [](const auto& info) { return info.param.name; });

TEST(InventoryValue, RunningItTwiceStoresTheSameValue) {
  ClosingShop shop;
  shop.AddItem({"0000000001", "12.95", "3"});
  shop.AddItem({"0000000002", "0.10", "2"});
  shop.Type("F9", "7", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.StoredConfig().InventoryValue, "    39.05"); });
  shop.Type("7", "Enter");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "    39.05");
}

TEST(InventoryValue, ATotalWhoseWholeUnitsDoNotFitIsToldAndLeavesTheMemberAsItWas) {
  ClosingShop shop;
  for (const char* isbn : {"0000000001", "0000000002"}) shop.AddItem({isbn, "999999", "99999"});
  shop.Type("F9", "7", "Enter");
  shop.Then([&] {
    EXPECT_NE(shop.Row(24).find("InventoryValue too large"), std::string::npos) << shop.Screen();
  });
  shop.Type("Space");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().InventoryValue, shop.config().InventoryValue);
  EXPECT_GE(shop.Bells(), 1);
}

TEST(InventoryValue, AWalkTheStoreCannotMakeLeavesTheStoredValue) {
  ClosingShop shop;
  shop.config().InventoryValue = "  1234.56";
  shop.StoreConfig();
  shop.AddItem({"0000000001", "12.95", "3"});
  std::string foreign = shop.FileBytes(records::kIsbnIndexFileName);
  // The ISBN index cannot be opened (a file of the older kind, which is never rebuilt): every
  // call on it answers "File not Open".
  foreign[0] = 'K';
  shop.WriteFile(records::kIsbnIndexFileName, foreign);
  shop.Type("Enter");  // the open's own message at start-up
  shop.Type("F9", "7", "Enter");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas("File not Open")) << shop.Screen(); });
  shop.Type("Enter");
  shop.Run();
  EXPECT_EQ(shop.StoredConfig().InventoryValue, "  1234.56");
}

TEST(InventoryValue, IsShownOnTheConfigurationScreenAfterwards) {
  ClosingShop shop;
  shop.AddItem({"0000000001", "12.95", "3"});
  shop.Type("F9", "7", "Enter", "1", "Enter");
  shop.Then([&] { EXPECT_EQ(shop.Field(9), "    38.85 "); });
  shop.Run();
}

}  // namespace
}  // namespace qm::closing::testing
