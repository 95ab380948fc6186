// The inventory entry screen when the disk fails: the Nth write of an Add, a Change (both paths)
// or a Delete fails, once or from then on, for every N the command makes. Whatever the store
// answers, both indexes agree with the data file afterwards and the command either took effect
// or left the inventory as it was; a command that did not take effect showed a status.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doubles/faulty_file_system.h"
#include "inventory_shop.h"

namespace qm::inventory::testing {
namespace {

using harness::Shop;

const std::vector<Item> kSeeded = {
    {"0000000001", "ALPHA", "First"}, {"0000000002", "BETA"}, {"0000000003", "GAMMA"}};

struct CommandCase {
  const char* name;
  // The keys that lead up to the store calls (the last one, typed after the fault is armed,
  // makes them).
  std::vector<std::string> keys;
  std::string last_key;
};

const CommandCase kCommands[] = {
    {"add", {"A", "0000000009", "Enter", "DELTA"}, "F10"},
    {"add with a taken title", {"A", "0000000009", "Enter", "BETA"}, "F10"},
    {"change keeping the ISBN", {"C"}, "F10"},
    {"change keeping the ISBN, new author", {"C", "Enter", "Enter", "Someone", "Ctrl-End"}, "F10"},
    {"change to a new ISBN", {"C", "0000000009", "Ctrl-End"}, "F10"},
    {"change to a new ISBN and a taken title",
     {"C", "0000000009", "Ctrl-End", "Enter", "Beta", "Ctrl-End"},
     "F10"},
    {"delete", {"D"}, "Y"},
};

// One run of the entry screen over the seeded inventory, through `faulty`; `arm` runs just before
// the command's last key is read. True when a store status was on screen right after that key.
bool RunCommand(Shop& shop, doubles::FaultyFileSystem& faulty, const CommandCase& command,
                const std::function<void()>& arm) {
  Seed(shop, kSeeded);
  shop.UseFiles(faulty);
  for (const std::string& key : command.keys) shop.Type(key);
  bool status_shown = false;
  shop.Then(arm).Type(command.last_key).Then([&] { status_shown = shop.ScreenNumber() == 5; });
  // Enough keys to pass every message the command may show.
  for (int i = 0; i < 8; ++i) shop.Type("Space");
  RunEntry(shop);
  shop.UseFiles(shop.files());
  return status_shown;
}

// The stored records after the command ran without a fault.
std::vector<std::string> RecordsAfter(const CommandCase& command) {
  Shop shop;
  doubles::FaultyFileSystem faulty(shop.files());
  EXPECT_FALSE(RunCommand(shop, faulty, command, [] {}));
  return StoredRecords(shop);
}

TEST(InventoryFaults, EveryFailedWriteLeavesTheCommandDoneOrUndone) {
  std::vector<std::string> before;
  {
    Shop shop;
    Seed(shop, kSeeded);
    before = StoredRecords(shop);
  }
  for (const CommandCase& command : kCommands) {
    const std::vector<std::string> after = RecordsAfter(command);
    ASSERT_NE(after, before) << command.name;
    for (bool lasting : {false, true}) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(command.name) +
                     (lasting ? ", every write from write " : ", write ") + std::to_string(n) +
                     " fails");
        Shop shop;
        doubles::FaultyFileSystem faulty(shop.files());
        int armed_at = 0;
        const bool status_shown = RunCommand(shop, faulty, command, [&] {
          armed_at = faulty.Writes();
          faulty.FailNthWrite(n, platform::IoStatus::kError, lasting);
        });
        if (faulty.Writes() < armed_at + n) break;  // the command and the closing wrote less
        // The next start writes back what the log holds of committed changes; then both indexes
        // agree with the data file, and the item is stored as a whole or not at all.
        const std::vector<std::string> now = StoredRecords(shop);
        ExpectIndexesAgree(shop, true);
        EXPECT_TRUE(now == before || now == after) << "neither before nor after the command";
        if (now == before) {
          EXPECT_TRUE(status_shown) << "the failure was not shown";
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace qm::inventory::testing
