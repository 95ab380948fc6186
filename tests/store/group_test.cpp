// Groups of operations: the writes between BeginTransaction and CommitTransaction are all or
// nothing together. A failed write in any of them (once or from then on), an abort, or the end of
// the program within the group leaves the files as they were before the group, at once or at the
// next start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "logical_bytes.h"
#include "planned_writes.h"
#include "platform/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

constexpr char kDataName[] = "G.DAT";
constexpr char kFirstKeys[] = "G1.KEY";
constexpr char kSecondKeys[] = "G2.KEY";
constexpr int kKeyLength = 8;
constexpr int kRecordLength = 30;

std::string KeyOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "K%05d", i);
  return text;
}

// One data file with two key files, as an item with two indexes: data slot 0, key slots 0, 1.
struct TwoIndexes {
  platform::MemoryFileSystem memory;
  PlannedWrites planned{memory};
  std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>(planned);

  TwoIndexes() {
    EXPECT_EQ(store->CreateDataFile(kDataName, kRecordLength), StoreStatus::kOk);
    EXPECT_EQ(store->CreateKeyFile(kFirstKeys, kKeyLength), StoreStatus::kOk);
    EXPECT_EQ(store->CreateKeyFile(kSecondKeys, kKeyLength), StoreStatus::kOk);
    Open();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(AddBoth(i), StoreStatus::kOk);
    EXPECT_EQ(Flush(), StoreStatus::kOk);
  }
  void Open() {
    EXPECT_EQ(store->OpenDataFile(kDataName, 0), StoreStatus::kOk);
    EXPECT_EQ(store->OpenKeyFile(kFirstKeys, 0), StoreStatus::kOk);
    EXPECT_EQ(store->OpenKeyFile(kSecondKeys, 1), StoreStatus::kOk);
  }
  // The record through key slot 0, then its key in key slot 1.
  StoreStatus AddBoth(int i) {
    std::string key = KeyOf(i), record = "record of " + key;
    if (StoreStatus s = store->AddRecord(0, 0, key, record); s != StoreStatus::kOk) return s;
    key = KeyOf(i);
    return store->AddKey(1, 0, key);
  }
  // The key of slot 1, then the record with its key of slot 0.
  StoreStatus DeleteBoth(int i) {
    std::string key = KeyOf(i);
    if (StoreStatus s = store->DeleteKey(1, key); s != StoreStatus::kOk) return s;
    key = KeyOf(i);
    return store->DeleteRecord(0, 0, key);
  }
  StoreStatus Flush() {
    StoreStatus s = store->FlushKeyFile(0, 0);
    if (s == StoreStatus::kOk) s = store->FlushKeyFile(1, 0);
    if (s == StoreStatus::kOk) s = store->FlushDataFile(0, 0);
    return s;
  }
  // A new program on the same files (the old one closes nothing).
  void Restart() {
    store = std::make_unique<RecordStore>(planned);
    Open();
  }
  std::string Bytes() {
    return Logical(*store, kDataName) + "|" + Logical(*store, kFirstKeys) + "|" +
           Logical(*store, kSecondKeys);
  }
  bool Found(int slot, int i) {
    std::string key = KeyOf(i), record;
    return store->FindRecord(slot, 0, key, record) == StoreStatus::kOk;
  }
  bool HasErrors() {
    return store::HasErrors(
        CheckStoreFiles(store->files(), kDataName,
                        {{kFirstKeys, kKeyLength, nullptr}, {kSecondKeys, kKeyLength, nullptr}}));
  }
};

TEST(StoreGroup, EndGroupKeepsEveryOperationOfTheGroup) {
  TwoIndexes shop;
  ASSERT_EQ(shop.store->BeginTransaction(), StoreStatus::kOk);
  EXPECT_EQ(shop.store->BeginTransaction(), StoreStatus::kTransactionOpen);  // one group at a time
  ASSERT_EQ(shop.AddBoth(100), StoreStatus::kOk);
  ASSERT_EQ(shop.DeleteBoth(3), StoreStatus::kOk);
  EXPECT_EQ(shop.store->CommitTransaction(), StoreStatus::kOk);
  // On the disk in the log; the files get it at a checkpoint.
  EXPECT_TRUE(LogHoldsChanges(shop.memory));
  ASSERT_EQ(shop.Flush(), StoreStatus::kOk);
  shop.Restart();
  EXPECT_TRUE(shop.Found(0, 100));
  EXPECT_TRUE(shop.Found(1, 100));
  EXPECT_FALSE(shop.Found(0, 3));
  EXPECT_FALSE(shop.Found(1, 3));
  EXPECT_FALSE(shop.HasErrors());
}

TEST(StoreGroup, AbortGroupPutsTheFilesAndSlotsBackAsTheyWere) {
  TwoIndexes shop;
  std::string key = KeyOf(7), record;
  ASSERT_EQ(shop.store->FindRecord(0, 0, key, record), StoreStatus::kOk);
  const std::string before = shop.Bytes();
  ASSERT_EQ(shop.store->BeginTransaction(), StoreStatus::kOk);
  ASSERT_EQ(shop.AddBoth(100), StoreStatus::kOk);
  ASSERT_EQ(shop.DeleteBoth(3), StoreStatus::kOk);
  shop.store->RollbackTransaction();
  EXPECT_EQ(shop.Bytes(), before);
  // The positions are back too: the next record after K00007.
  std::string next_key;
  ASSERT_EQ(shop.store->GetNext(0, 0, next_key, record), StoreStatus::kOk);
  EXPECT_EQ(next_key, KeyOf(8) + "  ");
  // The slots work on, and the headers in memory are the ones the files hold.
  ASSERT_EQ(shop.AddBoth(200), StoreStatus::kOk);
  ASSERT_EQ(shop.Flush(), StoreStatus::kOk);
  EXPECT_FALSE(shop.HasErrors());
  EXPECT_FALSE(shop.Found(0, 100));
  EXPECT_TRUE(shop.Found(0, 3));
  EXPECT_TRUE(shop.Found(1, 200));
}

TEST(StoreGroup, AFailedWriteAnywhereInTheGroupUndoesAllOfIt) {
  for (bool lasting : {false, true}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(lasting ? "every write from write " : "write ") + std::to_string(n) +
                   " fails");
      TwoIndexes shop;
      const std::string before = shop.Bytes();
      ASSERT_EQ(shop.store->BeginTransaction(), StoreStatus::kOk);
      shop.planned.Arm(n, Fault::kError, lasting);
      StoreStatus s = shop.AddBoth(100);
      if (s == StoreStatus::kOk) s = shop.DeleteBoth(3);
      if (s == StoreStatus::kOk) s = shop.AddBoth(101);
      // The group's later operations answer the same status and do nothing.
      if (s != StoreStatus::kOk) {
        EXPECT_EQ(shop.AddBoth(102), s);
      }
      const StoreStatus ended = shop.store->CommitTransaction();
      if (!shop.planned.fired()) {
        EXPECT_EQ(ended, StoreStatus::kOk);
        break;  // the group made fewer writes than n
      }
      EXPECT_EQ(ended, StoreStatus::kIoFailed);
      shop.planned.Heal();
      if (!lasting) {
        // Undone at once, and the slots take further operations.
        EXPECT_EQ(shop.Bytes(), before);
        EXPECT_EQ(shop.AddBoth(300), StoreStatus::kOk);
        EXPECT_EQ(shop.Flush(), StoreStatus::kOk);
        EXPECT_FALSE(shop.HasErrors());
        EXPECT_TRUE(shop.Found(1, 300));
        EXPECT_FALSE(shop.Found(0, 100));
      } else {
        // The undo may have failed too: the next start undoes the whole group.
        shop.Restart();
        EXPECT_EQ(shop.Bytes(), before);
        EXPECT_FALSE(LogHoldsChanges(shop.memory));
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(StoreGroup, TheNextStartUndoesAGroupCutShortByTheEndOfTheProgram) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("the program ends at write " + std::to_string(n));
    TwoIndexes shop;
    const std::string before = shop.Bytes();
    ASSERT_EQ(shop.store->BeginTransaction(), StoreStatus::kOk);
    shop.planned.Arm(n, Fault::kDies, true);
    StoreStatus s = shop.AddBoth(100);
    if (s == StoreStatus::kOk) s = shop.DeleteBoth(3);
    // Ends part-way, or answers what the fault made of it: the restart is what counts.
    static_cast<void>(shop.store->CommitTransaction());
    if (!shop.planned.fired()) break;
    shop.planned.Heal();
    shop.Restart();
    EXPECT_EQ(shop.Bytes(), before);
    EXPECT_FALSE(shop.HasErrors());
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace qm::store
