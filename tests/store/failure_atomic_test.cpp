// Every writing operation is all or nothing: a write that fails part way (an I/O error, a full
// disk, a short write; once or from then on) leaves the files exactly as they were before the
// operation, at once or at the next start; and a program that dies after any write of an
// operation leaves files that the next start puts back as they were before it or after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logical_bytes.h"
#include "planned_writes.h"
#include "platform/memory_file_system.h"
#include "store/bytes.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

using platform::IoStatus;

constexpr char kDataName[] = "J.DAT";
constexpr char kKeyName[] = "J.KEY";
constexpr int kKeyLength = 10;
constexpr int kRecordLength = 40;

// Where two sets of file bytes first differ; empty when they are the same.
std::string Difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) +
         " / " + std::to_string(b.size());
}

std::string KeyOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "K%05d", i);
  return text;
}

// A store on a shop whose files are shaped by setup; the operation under test runs on it.
struct Shop {
  platform::MemoryFileSystem memory;
  PlannedWrites planned{memory};
  std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>(planned);

  void Start() {
    ASSERT_EQ(store->CreateDataFile(kDataName, kRecordLength), StoreStatus::kOk);
    ASSERT_EQ(store->CreateKeyFile(kKeyName, kKeyLength), StoreStatus::kOk);
    Open();
  }
  void Open() {
    ASSERT_EQ(store->OpenDataFile(kDataName, 0), StoreStatus::kOk);
    ASSERT_EQ(store->OpenKeyFile(kKeyName, 0), StoreStatus::kOk);
  }
  StoreStatus Add(int i) {
    std::string key = KeyOf(i), record = "record of " + key;
    return store->AddRecord(0, 0, key, record);
  }
  StoreStatus Delete(int i) {
    std::string key = KeyOf(i);
    return store->DeleteRecord(0, 0, key);
  }
  StoreStatus Flush() {
    StoreStatus s = store->FlushKeyFile(0, 0);
    StoreStatus t = store->FlushDataFile(0, 0);
    return s != StoreStatus::kOk ? s : t;
  }
  std::string Bytes() { return Logical(*store, kDataName) + "|" + Logical(*store, kKeyName); }
  std::string Findings() {
    return FormatFindings(
        CheckStoreFiles(store->files(), kDataName, {{kKeyName, kKeyLength, nullptr}}));
  }
  uint16_t FreeNodeHead() {
    std::string keys = Logical(*store, kKeyName);
    return Get16(reinterpret_cast<const uint8_t*>(keys.data()) + 6);
  }
  // The next start: a new store on the same files, the fault lifted.
  void Restart() {
    planned.Heal();
    store = std::make_unique<RecordStore>(memory);
    Open();
  }
};

// Entries per node at key length 10: the setup that makes the next add split node 1.
int EntriesPerNode() {
  Shop shop;
  shop.Start();
  std::string keys = Logical(*shop.store, kKeyName);
  return static_cast<uint8_t>(keys[11]);
}

// The first key whose delete frees a node (a merge) after keys 0..count-1 were added.
int MergingDelete(int count) {
  for (int i = 0; i < count; ++i) {
    Shop shop;
    shop.Start();
    for (int j = 0; j < count; ++j) EXPECT_EQ(shop.Add(j), StoreStatus::kOk);
    for (int j = 0; j < i; ++j) EXPECT_EQ(shop.Delete(j), StoreStatus::kOk);
    EXPECT_EQ(shop.Flush(), StoreStatus::kOk);
    uint16_t before = shop.FreeNodeHead();
    EXPECT_EQ(shop.Delete(i), StoreStatus::kOk);
    EXPECT_EQ(shop.Flush(), StoreStatus::kOk);
    if (shop.FreeNodeHead() != before) return i;
  }
  return -1;
}

struct OperationCase {
  const char* name;
  std::function<void(Shop&)> setup;  // ends with the files as the operation finds them
  std::function<StoreStatus(Shop&)> op;
};

std::vector<OperationCase> Cases() {
  const int m = EntriesPerNode();
  const int merge_at = MergingDelete(3 * m);
  EXPECT_GE(merge_at, 0);
  auto added = [](int count) {
    return [count](Shop& shop) {
      for (int i = 0; i < count; ++i) ASSERT_EQ(shop.Add(i), StoreStatus::kOk);
      ASSERT_EQ(shop.Flush(), StoreStatus::kOk);
    };
  };
  return {
      {"add with a split", added(m - 1), [m](Shop& shop) { return shop.Add(m); }},
      {"add splitting the root of a deeper tree", added(3 * m),
       [m](Shop& shop) { return shop.Add(3 * m + 1); }},
      {"delete with a merge",
       [=](Shop& shop) {
         added(3 * m)(shop);
         for (int j = 0; j < merge_at; ++j) ASSERT_EQ(shop.Delete(j), StoreStatus::kOk);
         ASSERT_EQ(shop.Flush(), StoreStatus::kOk);
       },
       [=](Shop& shop) { return shop.Delete(merge_at); }},
      {"add reusing a freed record and node",
       [=](Shop& shop) {
         added(3 * m)(shop);
         for (int j = 0; j <= merge_at; ++j) ASSERT_EQ(shop.Delete(j), StoreStatus::kOk);
         ASSERT_EQ(shop.Flush(), StoreStatus::kOk);
       },
       [](Shop& shop) { return shop.Add(0); }},
      {"update", added(20),
       [](Shop& shop) {
         std::string key = KeyOf(7), record;
         EXPECT_EQ(shop.store->FindRecord(0, 0, key, record), StoreStatus::kOk);
         record = "changed";
         return shop.store->UpdateRecord(0, record);
       }},
      {"flush after an add",
       [=](Shop& shop) {
         added(m - 1)(shop);
         ASSERT_EQ(shop.Add(m), StoreStatus::kOk);
       },
       [](Shop& shop) { return shop.store->FlushKeyFile(0, 0); }},
      {"close after a delete",
       [=](Shop& shop) {
         added(m + 3)(shop);
         ASSERT_EQ(shop.Delete(2), StoreStatus::kOk);
       },
       [](Shop& shop) {
         StoreStatus s = shop.store->CloseKeyFile(0);
         EXPECT_EQ(shop.store->OpenKeyFile(kKeyName, 0), StoreStatus::kOk);
         return s;
       }},
  };
}

struct FaultCase {
  Fault fault;
  bool lasting;
};

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::kError:
      return "I/O error";
    case Fault::kNoSpace:
      return "full disk";
    case Fault::kShort:
      return "short write";
    case Fault::kDies:
      return "death";
  }
  return "?";
}

TEST(FailureAtomic, AFailedWriteLeavesTheFilesAsTheyWereBeforeTheOperation) {
  const FaultCase faults[] = {{Fault::kError, false},   {Fault::kError, true},
                              {Fault::kNoSpace, false}, {Fault::kNoSpace, true},
                              {Fault::kShort, false},   {Fault::kShort, true}};
  for (const OperationCase& c : Cases()) {
    for (const FaultCase& f : faults) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.name) + ", " + FaultName(f.fault) +
                     (f.lasting ? " from" : " at") + " write " + std::to_string(n));
        Shop shop;
        shop.Start();
        c.setup(shop);
        const std::string before = shop.Bytes();
        const std::string findings_before = shop.Findings();
        shop.planned.Arm(n, f.fault, f.lasting);
        StoreStatus s = c.op(shop);
        if (!shop.planned.fired()) {
          EXPECT_EQ(s, StoreStatus::kOk);
          break;  // the operation made fewer writes than n
        }
        StoreStatus expected =
            f.fault == Fault::kNoSpace ? StoreStatus::kDiskFull : StoreStatus::kIoFailed;
        EXPECT_EQ(s, expected);
        shop.planned.Heal();
        // A fault that came and went is undone at once; a lasting one at the next start.
        if (!f.lasting) {
          EXPECT_EQ(Difference(shop.Bytes(), before), "");
        }
        shop.Restart();
        EXPECT_EQ(Difference(shop.Bytes(), before), "");
        EXPECT_FALSE(LogHoldsChanges(shop.memory));
        EXPECT_EQ(shop.Findings(), findings_before);
        // The files work on as if the operation had never been tried.
        EXPECT_EQ(shop.Add(9999), StoreStatus::kOk);
        EXPECT_EQ(shop.Flush(), StoreStatus::kOk);
        // (A header that lagged before the operation still lags: warnings, never errors.)
        EXPECT_FALSE(HasErrors(
            CheckStoreFiles(shop.store->files(), kDataName, {{kKeyName, kKeyLength, nullptr}})))
            << shop.Findings();
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(FailureAtomic, TheNextStartUndoesAnOperationCutShortByTheEndOfTheProgram) {
  for (const OperationCase& c : Cases()) {
    // The files after the whole operation, for comparison.
    std::string after;
    {
      Shop shop;
      shop.Start();
      c.setup(shop);
      ASSERT_EQ(c.op(shop), StoreStatus::kOk);
      after = shop.Bytes();
    }
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.name) + ", the program ends at write " + std::to_string(n));
      Shop shop;
      shop.Start();
      c.setup(shop);
      const std::string before = shop.Bytes();
      shop.planned.Arm(n, Fault::kDies, true);
      // The program ends part-way: what the operation answers is never seen.
      static_cast<void>(c.op(shop));
      if (!shop.planned.fired()) break;
      // What the dead program left, opened by the next start.
      shop.Restart();  // the dead program's store closes nothing
      const std::string now = shop.Bytes();
      EXPECT_TRUE(now == before || now == after) << "neither before nor after";
      EXPECT_FALSE(LogHoldsChanges(shop.memory));
      EXPECT_FALSE(HasErrors(
          CheckStoreFiles(shop.store->files(), kDataName, {{kKeyName, kKeyLength, nullptr}})))
          << shop.Findings();
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(FailureAtomic, AFailedCreateLeavesNoFileBehind) {
  for (bool key_file : {false, true}) {
    for (Fault fault : {Fault::kError, Fault::kNoSpace, Fault::kShort}) {
      SCOPED_TRACE(std::string(key_file ? "key file, " : "data file, ") + FaultName(fault));
      platform::MemoryFileSystem memory;
      PlannedWrites planned(memory);
      RecordStore store(planned);
      planned.Arm(1, fault, false);
      StoreStatus s = key_file ? store.CreateKeyFile(kKeyName, kKeyLength)
                               : store.CreateDataFile(kDataName, kRecordLength);
      EXPECT_EQ(s, fault == Fault::kNoSpace ? StoreStatus::kDiskFull : StoreStatus::kIoFailed);
      EXPECT_FALSE(memory.Exists(key_file ? kKeyName : kDataName));
      // The next try creates it as new.
      EXPECT_EQ(key_file ? store.CreateKeyFile(kKeyName, kKeyLength)
                         : store.CreateDataFile(kDataName, kRecordLength),
                StoreStatus::kOk);
    }
  }
}

TEST(FailureAtomic, ACommitThatCannotBeTakenBackStopsEveryWriteOfTheRun) {
  Shop shop;
  shop.Start();
  for (int i = 0; i < 30; ++i) ASSERT_EQ(shop.Add(i), StoreStatus::kOk);
  ASSERT_EQ(shop.Flush(), StoreStatus::kOk);
  const std::string before = shop.Bytes();
  // The append of the commit fails, and so does cutting the log back.
  shop.planned.Arm(1, Fault::kError, true);
  EXPECT_EQ(shop.Add(100), StoreStatus::kIoFailed);
  EXPECT_TRUE(shop.store->log().stuck());
  // Every write of this run is refused now, on any slot: the next start decides.
  shop.planned.Heal();
  EXPECT_EQ(shop.store->FlushKeyFile(0, 0), StoreStatus::kLogStuck);
  EXPECT_EQ(shop.store->BeginTransaction(), StoreStatus::kLogStuck);
  shop.store.reset();
  // The next start fails to open while the log cannot be written back, and changes nothing.
  platform::MemoryFileSystem& memory = shop.memory;
  const std::string log_before = memory.Contents(kLogFileName).value_or("");
  PlannedWrites failing(memory);
  failing.Arm(1, Fault::kError, true);
  {
    RecordStore next(failing);
    EXPECT_EQ(next.OpenDataFile(kDataName, 0), StoreStatus::kIoFailed);
    EXPECT_FALSE(next.recovery_problem().empty());
    EXPECT_TRUE(LogHoldsChanges(memory));
    EXPECT_EQ(memory.Contents(kLogFileName).value_or(""), log_before);
  }
  shop.Restart();
  EXPECT_FALSE(LogHoldsChanges(memory));
  EXPECT_EQ(Difference(shop.Bytes(), before), "");
  EXPECT_EQ(shop.Findings(), "");
}

}  // namespace
}  // namespace qm::store
