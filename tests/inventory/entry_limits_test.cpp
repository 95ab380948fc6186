// The inventory entry screen at its limits: the item limit, the last free suffix of a title, and
// store failures part-way through an Add or a Change, after which both indexes still agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory_shop.h"
#include "platform/file_system.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

std::vector<Item> Many(int count, const std::string& title_prefix = "TITLE ") {
  std::vector<Item> items;
  for (int i = 1; i <= count; ++i) {
    items.push_back(Item{IsbnOf(i), title_prefix + std::to_string(i)});
  }
  return items;
}

TEST(InventoryLimits, AnAddSucceedsWithAThousandItemsAndIsRefusedWithOneMore) {
  Shop shop;
  Seed(shop, Many(1000));
  shop.Type("A", "0000099999", "Enter", "ONE MORE", "F10");
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop).size(), 1001u);

  int bells = 0;
  shop.Then([&] { bells = shop.Bells(); });
  shop.Type("A", "0000088888", "Enter", "TOO MANY", "F10").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 1);
    const std::string told = "File full: 1001 items (item_limit in quillmark.conf)...Press Any Key";
    EXPECT_EQ(shop.Row(24).substr(0, told.size()), told);
  });
  shop.Type("Space").Then([&] {
    EXPECT_EQ(shop.ScreenNumber(), 3);
    EXPECT_TRUE(CommandPromptShown(shop));
  });
  // A Change that keeps the ISBN is refused too; one with a new ISBN still works.
  shop.Type("C", "Enter", "RENAMED", "Ctrl-End", "F10").Then([&] {
    EXPECT_EQ(shop.Bells(), bells + 2);
  });
  shop.Type("Space");
  shop.Type("C", "0000077777", "Ctrl-End", "F10").Then([&] {
    EXPECT_EQ(shop.Field(1), "0000077777");
  });
  RunEntry(shop);
  std::vector<std::string> stored = StoredRecords(shop);
  EXPECT_EQ(stored.size(), 1001u);
  for (const std::string& record : stored) {
    EXPECT_NE(record.substr(0, 10), "0000088888");
    EXPECT_EQ(record.find("RENAMED"), std::string::npos);
  }
  ExpectIndexesAgree(shop);
}

// item_limit in quillmark.conf moves the limit either way; the refusal names it.
TEST(InventoryLimits, TheItemLimitOfTheSettingsFileRaisedOrLowered) {
  struct Case {
    const char* settings;
    int on_file;
    const char* refusal;  // null: the Add is stored
  };
  const Case cases[] = {
      {"item_limit = 3\n", 2, nullptr},
      {"# small shop\nitem_limit = 3\n", 3,
       "File full: 3 items (item_limit in quillmark.conf)...Press Any Key"},
      {"item_limit = 1002\n", 1001, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Shop shop;
    shop.WriteFile("quillmark.conf", c.settings);
    Seed(shop, Many(c.on_file));
    shop.Type("A", "0000099999", "Enter", "ONE MORE", "F10");
    if (c.refusal != nullptr) {
      shop.Then(
          [&] { EXPECT_EQ(shop.Row(24).substr(0, std::string(c.refusal).size()), c.refusal); });
      shop.Type("Space");
    }
    shop.Then([&] { EXPECT_TRUE(CommandPromptShown(shop)); });
    RunEntry(shop);
    EXPECT_EQ(StoredRecords(shop).size(), static_cast<size_t>(c.on_file + (c.refusal ? 0 : 1)));
    EXPECT_EQ(shop.Bells(), c.refusal ? 1 : 0);
  }
}

TEST(InventoryLimits, A131stItemOfOneTitleIsRefusedWithKeyAlreadyExists) {
  Shop shop;
  std::vector<Item> same;
  for (int i = 1; i <= records::kMaxSameName; ++i) {
    same.push_back(Item{IsbnOf(i), i % 2 ? "Same Title" : "SAME TITLE"});
  }
  Seed(shop, same);
  shop.Type("A", "0000099999", "Enter", "same title", "F10").Then([&] {
    EXPECT_TRUE(ShowsMessage(shop, "Key already exists")) << shop.Screen();
  });
  shop.Type("Space").Then([&] { EXPECT_TRUE(CommandPromptShown(shop)); });
  // The same for a Change that gives another item that title under a new ISBN.
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop).size(), static_cast<size_t>(records::kMaxSameName));
  ExpectIndexesAgree(shop);
}

TEST(InventoryLimits, AChangeToATitleWithEverySuffixTakenChangesNothing) {
  Shop shop;
  std::vector<Item> items = {Item{"0000000000", "AAA FIRST"}};
  for (int i = 1; i <= records::kMaxSameName; ++i) {
    items.push_back(Item{IsbnOf(i), "FULL"});
  }
  Seed(shop, items);
  const std::vector<std::string> before = StoredRecords(shop);
  for (const char* isbn : {"0000000000", "0000099999"}) {  // ISBN kept, ISBN changed
    shop.Type("C", isbn, "Ctrl-End", "Enter", "full", "Ctrl-End", "F10").Then([&shop, isbn] {
      EXPECT_TRUE(ShowsMessage(shop, "Key already exists")) << isbn << "\n" << shop.Screen();
    });
    shop.Type("Space").Then([&shop] {
      EXPECT_EQ(shop.Field(1), "0000000000");
      EXPECT_EQ(shop.Field(2), records::FitText("AAA FIRST", 50));
    });
  }
  RunEntry(shop);
  EXPECT_EQ(StoredRecords(shop), before);
  ExpectIndexesAgree(shop);
}

// A file system that reports a full disk from its second free-space check after it is armed: the
// first add of a command goes through, the next one is refused by the store's free-space check.
class FillsUpAfterFirstCheck : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  void Arm() { armed_ = true; }

  // Once armed, the first free-space check still finds room (the first key goes in); every
  // later one finds the disk full.
  platform::IoStatus QueryFreeSpace(const std::string& name, platform::FreeSpace* space) override {
    platform::IoStatus status = target_.QueryFreeSpace(name, space);
    if (armed_ && checks_++ > 0) space->free_bytes = 0;
    return status;
  }

 private:
  bool armed_ = false;
  int checks_ = 0;
};

struct FailureCase {
  const char* what;
  std::vector<const char*> keys_before_save;
};

TEST(InventoryLimits, AStoreFailureAfterTheFirstKeyLeavesTheInventoryAsItWas) {
  const FailureCase cases[] = {
      {"add", {"A", "0000000009", "Enter", "NEW ITEM"}},
      {"change keeping the ISBN", {"C", "Enter", "RENAMED", "Ctrl-End"}},
      {"change to a new ISBN", {"C", "0000000009", "Ctrl-End", "Enter", "RENAMED", "Ctrl-End"}},
  };
  for (const FailureCase& c : cases) {
    Shop shop;
    Seed(shop, {{"0000000001", "ALPHA"}, {"0000000002", "BETA"}});
    const std::vector<std::string> before = StoredRecords(shop);
    FillsUpAfterFirstCheck files(shop.files());
    shop.UseFiles(files);
    for (const char* key : c.keys_before_save) shop.Type(key);
    shop.Then([&] { files.Arm(); });
    shop.Type("F10").Then([&] {
      EXPECT_TRUE(ShowsMessage(shop, "Disk  full")) << c.what << "\n" << shop.Screen();
    });
    shop.Type("Space").Then([&] {
      EXPECT_EQ(shop.ScreenNumber(), 3) << c.what;
      EXPECT_TRUE(CommandPromptShown(shop)) << c.what << "\n" << shop.Screen();
    });
    // Browsing still works from the item shown.
    shop.Type("Down").Then([&] { EXPECT_EQ(shop.Field(1), "0000000002") << c.what; });
    RunEntry(shop);
    shop.UseFiles(shop.files());
    EXPECT_EQ(StoredRecords(shop), before) << c.what;
    ExpectIndexesAgree(shop);
  }
}

}  // namespace
}  // namespace qm::inventory::testing
