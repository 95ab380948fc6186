// Every change the clerk makes to the stored data, with one operation of the disk failing inside
// it: the Nth write (nothing reaches the file), the Nth short write (half of its bytes do) or the
// Nth fsync, for every N the change makes. The change is all or nothing: the shop's files are
// byte for byte as they were before it, the clerk is told, and the shared configuration record
// claims nothing that is not on file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "closing_shop.h"
#include "doubles/faulty_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shell/program.h"
#include "shell/stored_config.h"
#include "store/redo_log.h"
#include "store/store_status.h"

namespace qm::closing::testing {
namespace {

using doubles::FaultKind;
using doubles::FaultPlan;

// The six files of the shop, by name, byte for byte, as the program sees them. (The store's log
// beside them is the store's own business and is left out.)
constexpr const char* kShopFiles[] = {
    records::kConfigFileName,        records::kCustomerDataFileName,
    records::kCustomerIndexFileName, records::kInventoryDataFileName,
    records::kIsbnIndexFileName,     records::kNameIndexFileName};

std::vector<std::string> ShopFiles(const ClosingShop& shop) {
  std::vector<std::string> files;
  for (const char* name : kShopFiles) files.push_back(shop.FileBytes(name));
  return files;
}

// The names of the files whose bytes differ, one after the other ("" when none does).
std::string Differing(const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
  std::string names;
  for (size_t i = 0; i < std::size(kShopFiles); ++i) {
    if (before.at(i) != after.at(i)) names += std::string(names.empty() ? "" : " ") + kShopFiles[i];
  }
  return names;
}

// A failure on screen: a store status on the general page (its number at row 10, column 38), or
// the sentence for QMKCNFG.DAT on the bottom line.
bool Told(const ClosingShop& shop) {
  if (shop.ScreenHas(shell::ConfigNotWrittenMessage())) return true;
  for (store::StoreStatus status : {store::StoreStatus::kDiskFull, store::StoreStatus::kIoFailed,
                                    store::StoreStatus::kSyncFailed}) {
    const std::string number = " " + std::to_string(store::StatusNumber(status)) + " ";
    if (shop.ScreenNumber() == 5 && shop.Text(9, 37, 5) == number) return true;
  }
  return false;
}

// The current customer the cash register and the customer screen share: its key and record.
std::string CurrentCustomer(ClosingShop& shop) {
  const shell::Program::CustomerKeyAndRecord& buffer = shop.program().CustomerBuffer;
  return buffer.key + buffer.record;
}

struct ChangeCase {
  const char* name;
  // The shop as the case needs it, before the run (nothing: the shop as it is set up below).
  std::function<void(ClosingShop&)> prepare;
  // The keys that lead up to the change; none when the start-up makes it.
  std::vector<std::string> lead_up;
  // The key that makes the change (none when the start-up makes it).
  std::string last_key;
  // A text the failed change must not leave on the screen (nullptr: nothing to look for).
  const char* not_shown = nullptr;
  // The change flushes the store's files (with commit on, inside its transaction).
  bool flushes = false;
};

// Record 1 never set up: a file of zero bytes.
void NeverSetUp(ClosingShop& shop) {
  shop.WriteFile(records::kConfigFileName, std::string(records::kConfigRecordLength, '\0'));
}

// An open business day that was closed: the start-up stores today's date.
void DayClosed(ClosingShop& shop) {
  shop.config().BusinessDate = "      ";
  shop.StoreConfig();
}

// The 32 edits of utilities option 2, the first of them typed over.
std::vector<std::string> CorrectedTotals() {
  std::vector<std::string> keys = {"F9", "2", "Enter", "777", "Enter"};
  for (int i = 1; i < 32; ++i) keys.push_back("Enter");
  return keys;
}

const ChangeCase kChanges[] = {
    // Inventory entry (F1): the item lists first in title order.
    {"inventory add",
     nullptr,
     {"F1", "A", "0000000009", "Enter", "A NEW TITLE"},
     "F10",
     "A NEW TITLE",
     true},
    {"inventory change keeping the ISBN",
     nullptr,
     {"F1", "C", "Enter", "Enter", "Someone"},
     "F10",
     "Someone",
     true},
    {"inventory change to a new ISBN",
     nullptr,
     {"F1", "C", "0000000009"},
     "F10",
     "0000000009",
     true},
    {"inventory delete", nullptr, {"F1", "D"}, "Y", nullptr, true},
    // Price updates (F8): the rewrite follows the fourth edit.
    {"price update",
     nullptr,
     {"F8", "0000000001", "Enter", "5.25", "Enter", "Enter", "Enter"},
     "Enter"},
    // Customer entry (F3): Baker is shown first.
    {"customer add", nullptr, {"F3", "A", "Carter"}, "F10", "Carter", true},
    {"customer change", nullptr, {"F3", "C", "Enter", "2 Oak Lane"}, "F10", "2 Oak Lane"},
    {"customer rename", nullptr, {"F3", "C", "Adams", "Ctrl-End"}, "F10", "Adams", true},
    {"customer delete", nullptr, {"F3", "D"}, "Y", nullptr, true},
    // The daily sales report (F6), after the report is printed; monthly and yearly after the
    // clearings before them stand.
    {"daily clearing", nullptr, {"F6", "Y", "P", "D"}, "C"},
    {"monthly clearing", nullptr, {"F6", "Y", "P", "M", "C"}, "C"},
    {"yearly clearing", nullptr, {"F6", "Y", "P", "Y", "C", "C"}, "C"},
    {"closing check storing today", DayClosed, {}, ""},
    // The configuration: the first set-up's Y, and Alt-S on the screen.
    {"first set-up",
     NeverSetUp,
     {"Quill", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter"},
     "Y"},
    {"configuration save", nullptr, {"F9", "1", "Enter", "5", "WA", "Enter"}, "Alt-S"},
    // The utilities (F9) that write.
    {"corrected totals", nullptr, CorrectedTotals(), "PgDn"},
    {"zero customer totals", nullptr, {"F9", "4"}, "Enter"},
    {"zero quantities on hand", nullptr, {"F9", "5"}, "Enter"},
    {"zero quantities sold", nullptr, {"F9", "6"}, "Enter"},
    {"value of the inventory", nullptr, {"F9", "7"}, "Enter"},
};

// What one run of a case saw.
struct Seen {
  std::vector<std::string> before;  // the files just before the change
  std::vector<std::string> after;   // the files once the change is over
  std::string config_before;        // the shared record just before the change
  std::string config_told;          // the shared record when the first key after it was asked
  std::string customer_before;      // the current customer (key and record) just before it
  std::string customer_after;       // the current customer once the change is over
  bool told = false;
  bool not_shown_shown = false;  // the case's not_shown text was on the screen afterwards
  int operations = 0;            // operations of the planned kind the change made
  int log_syncs = 0;             // fsyncs of the store's log the change made
  bool fired = false;
};

// One run of the case over a fresh shop: two items, two customers and distinct totals on file.
// `plan` is put in force just before the change.
Seen RunCase(const ChangeCase& change, const FaultPlan& plan) {
  ClosingShop shop;
  shop.StoreDistinctTotals();
  shop.AddItem({"0000000001", "4.50", "    3", "    7"});
  shop.AddItem({"0000000002", "0.10", "    2", "    1"});
  shop.AddCustomer("Baker", "  12.50");
  shop.AddCustomer("Jones", "   3.00");
  if (change.prepare) change.prepare(shop);
  WatchedFiles watched(shop.files());
  doubles::FaultyFileSystem faulty(watched);
  shop.UseFiles(faulty);

  Seen seen;
  auto arm = [&] {
    seen.before = ShopFiles(shop);
    seen.config_before = records::PackConfig(shop.program().config);
    seen.customer_before = CurrentCustomer(shop);
    seen.log_syncs = -watched.Syncs(store::kLogFileName);
    faulty.ResetCounts();
    faulty.Plan(plan);
  };
  if (change.lead_up.empty()) {
    // The start-up makes the change before any key is asked for.
    seen.before = ShopFiles(shop);
    seen.config_before = shop.FileBytes(records::kConfigFileName);
    faulty.Plan(plan);
  } else {
    for (const std::string& key : change.lead_up) shop.Type(key);
    shop.Then(arm);
    shop.Type(change.last_key);
  }
  shop.Then([&] {
    seen.told = Told(shop);
    seen.config_told = records::PackConfig(shop.program().config);
  });
  // Past any message; the keys left over do nothing that writes.
  shop.Type("Space", "Space", "Space", "Space");
  shop.Then([&] {
    seen.after = ShopFiles(shop);
    // (A change at start-up comes before any customer is current.)
    seen.customer_after = change.lead_up.empty() ? "" : CurrentCustomer(shop);
    seen.not_shown_shown = change.not_shown != nullptr && shop.ScreenHas(change.not_shown);
    seen.log_syncs += watched.Syncs(store::kLogFileName);
    seen.operations = faulty.Seen(plan.kind);
    seen.fired = faulty.Fired();
    faulty.Heal();
  });
  shop.Run();
  EXPECT_EQ(shop.CheckFiles(), "");
  return seen;
}

struct Kind {
  FaultKind kind;
  const char* name;
};
constexpr Kind kKinds[] = {{FaultKind::kWrite, "write"},
                           {FaultKind::kShortWrite, "short write"},
                           {FaultKind::kSync, "fsync"}};

TEST(ChangeFaults, AChangeThatFailsPartWayLeavesEveryFileAsItWasAndIsTold) {
  for (const ChangeCase& change : kChanges) {
    // Without a fault the change is made, and it changes the files.
    const Seen made = RunCase(change, FaultPlan{FaultKind::kWrite, 0});
    EXPECT_NE(Differing(made.before, made.after), "") << change.name;
    EXPECT_FALSE(made.told) << change.name;
    for (const Kind& kind : kKinds) {
      const int operations = RunCase(change, FaultPlan{kind.kind, 0}).operations;
      for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE(std::string(change.name) + ": " + kind.name + " " + std::to_string(n) +
                     " of " + std::to_string(operations) + " fails");
        const Seen seen = RunCase(change, FaultPlan{kind.kind, n});
        const std::string changed = Differing(seen.before, seen.after);
        EXPECT_TRUE(seen.fired);
        EXPECT_EQ(changed, "") << "these files changed";
        EXPECT_TRUE(seen.told) << "the clerk was not told";
        EXPECT_EQ(seen.config_told, seen.config_before) << "the shared record changed";
        EXPECT_FALSE(seen.not_shown_shown) << "the screen shows what is not on file";
        EXPECT_EQ(seen.customer_after, seen.customer_before) << "the current customer changed";
        // One failure of a kind is enough to read.
        if (!seen.fired || !changed.empty() || !seen.told ||
            seen.config_told != seen.config_before || seen.not_shown_shown ||
            seen.customer_after != seen.customer_before) {
          break;
        }
      }
    }
  }
}

// Each change is one transaction of the store: the flushes after it are part of it rather than
// operations of their own, and its commit is the one time anything goes to disk: one sync of the
// store's log.
TEST(ChangeFaults, AChangeSyncsTheLogOnce) {
  for (const ChangeCase& change : kChanges) {
    if (change.lead_up.empty()) continue;  // made at start-up, as the run's first commit
    const int syncs = RunCase(change, FaultPlan{FaultKind::kWrite, 0}).log_syncs;
    EXPECT_EQ(syncs, 1) << change.name;
  }
}

}  // namespace
}  // namespace qm::closing::testing
