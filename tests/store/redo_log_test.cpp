// The store's log: what a commit leaves on the disk, what the next open writes back, one sync per
// transaction, checkpoints cut short, torn and stale records, and the files after a clean close.
#include "store/redo_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "doubles/faulty_file_system.h"
#include "doubles/power_cut_file_system.h"
#include "logical_bytes.h"
#include "planned_writes.h"
#include "platform/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

constexpr char kDataName[] = "L.DAT";
constexpr char kFirstKeys[] = "L1.KEY";
constexpr char kSecondKeys[] = "L2.KEY";

std::string KeyOf(int i) { return "K" + std::to_string(10000 + i); }

// One clerk change: the record, its second key and the flushes, as one transaction.
StoreStatus AddItemTo(RecordStore& store, int i) {
  if (StoreStatus s = store.BeginTransaction(); s != StoreStatus::kOk) return s;
  std::string key = KeyOf(i), record = "item " + key, second = "T" + key;
  // Within the transaction the first failure is what the commit answers.
  static_cast<void>(store.AddRecord(0, 0, key, record));
  static_cast<void>(store.AddKey(1, 0, second));
  static_cast<void>(store.FlushKeyFile(0, -1));
  static_cast<void>(store.FlushKeyFile(1, -1));
  static_cast<void>(store.FlushDataFile(0, -1));
  return store.CommitTransaction();
}

// A record with two indexes, as an inventory item: data slot 0, key slots 0 and 1.
struct Shop {
  platform::MemoryFileSystem memory;
  PlannedWrites planned{memory};
  std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>(planned);

  Shop() {
    EXPECT_EQ(store->CreateDataFile(kDataName, 40), StoreStatus::kOk);
    EXPECT_EQ(store->CreateKeyFile(kFirstKeys, 10), StoreStatus::kOk);
    EXPECT_EQ(store->CreateKeyFile(kSecondKeys, 12), StoreStatus::kOk);
    Open();
  }
  void Open() {
    EXPECT_EQ(store->OpenDataFile(kDataName, 0), StoreStatus::kOk);
    EXPECT_EQ(store->OpenKeyFile(kFirstKeys, 0), StoreStatus::kOk);
    EXPECT_EQ(store->OpenKeyFile(kSecondKeys, 1), StoreStatus::kOk);
  }
  void CloseAll() {
    EXPECT_EQ(store->CloseKeyFile(0), StoreStatus::kOk);
    EXPECT_EQ(store->CloseKeyFile(1), StoreStatus::kOk);
    EXPECT_EQ(store->CloseDataFile(0), StoreStatus::kOk);
  }
  StoreStatus AddItem(int i) { return AddItemTo(*store, i); }
  bool Found(int i) {
    std::string key = KeyOf(i), record;
    return store->FindRecord(0, 0, key, record) == StoreStatus::kOk;
  }
  // The program ends without closing anything; the next one opens the files as they are.
  void Restart() {
    planned.Heal();
    store = std::make_unique<RecordStore>(memory);
    Open();
  }
  std::string Logical() {
    return store::Logical(*store, kDataName) + "|" + store::Logical(*store, kFirstKeys) + "|" +
           store::Logical(*store, kSecondKeys);
  }
  std::string OnDisk() const {
    return memory.Contents(kDataName).value_or("") + "|" +
           memory.Contents(kFirstKeys).value_or("") + "|" +
           memory.Contents(kSecondKeys).value_or("");
  }
  bool Sound() {
    return !HasErrors(CheckStoreFiles(store->files(), kDataName,
                                      {{kFirstKeys, 10, nullptr}, {kSecondKeys, 12, nullptr}}));
  }
};

TEST(RedoLog, ACommittedChangeIsInTheLogOnlyAndTheNextOpenWritesItBack) {
  Shop shop;
  const std::string disk_before = shop.OnDisk();
  ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);
  ASSERT_EQ(shop.AddItem(2), StoreStatus::kOk);
  // Between checkpoints the shop's files are not written at all.
  EXPECT_EQ(shop.OnDisk(), disk_before);
  EXPECT_EQ(InspectLog(shop.memory).transactions, 2);
  const std::string committed = shop.Logical();
  shop.Restart();
  EXPECT_EQ(shop.OnDisk(), committed);
  EXPECT_EQ(InspectLog(shop.memory).transactions, 0);
  EXPECT_TRUE(shop.Found(1));
  EXPECT_TRUE(shop.Found(2));
  EXPECT_TRUE(shop.Sound());
}

TEST(RedoLog, OneSyncPerTransactionWhateverItWrites) {
  Shop shop;
  ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);  // the run's first commit also syncs the header
  const int syncs = shop.memory.Syncs();
  for (int i = 2; i < 12; ++i) ASSERT_EQ(shop.AddItem(i), StoreStatus::kOk);
  // Three files and three flushes with commit in each transaction: one sync of the log each.
  EXPECT_EQ(shop.memory.Syncs() - syncs, 10);
}

TEST(RedoLog, ACleanCloseLeavesTheFilesWholeAndTheLogItsHeaderOnly) {
  Shop shop;
  for (int i = 0; i < 30; ++i) ASSERT_EQ(shop.AddItem(i), StoreStatus::kOk);
  const std::string committed = shop.Logical();
  shop.CloseAll();
  EXPECT_EQ(shop.OnDisk(), committed);
  EXPECT_EQ(shop.memory.Contents(kLogFileName).value_or("").size(),
            static_cast<size_t>(kLogHeaderSize));
}

TEST(RedoLog, ATransactionThatDidNotCommitLeavesNoTrace) {
  Shop shop;
  ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);
  const std::string committed = shop.Logical();
  ASSERT_EQ(shop.store->BeginTransaction(), StoreStatus::kOk);
  std::string key = KeyOf(2), record = "never committed";
  ASSERT_EQ(shop.store->AddRecord(0, 0, key, record), StoreStatus::kOk);
  // The program ends inside the transaction.
  shop.Restart();
  EXPECT_EQ(shop.Logical(), committed);
  EXPECT_FALSE(shop.Found(2));
  EXPECT_TRUE(shop.Sound());
}

TEST(RedoLog, ATornLastRecordIsDroppedAndTheOnesBeforeItStand) {
  for (size_t cut : {1u, 4u, 100u, 600u}) {
    SCOPED_TRACE("the log loses its last " + std::to_string(cut) + " bytes");
    Shop shop;
    ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);
    const std::string first = shop.Logical();
    ASSERT_EQ(shop.AddItem(2), StoreStatus::kOk);
    // (The log file runs on past its last record with zero bytes it has grown by.)
    const std::string log = *shop.memory.Contents(kLogFileName);
    shop.memory.SetContents(kLogFileName, log.substr(0, shop.store->log().log_bytes() - cut));
    shop.Restart();
    EXPECT_EQ(shop.Logical(), first);
    EXPECT_TRUE(shop.Found(1));
    EXPECT_FALSE(shop.Found(2));
    EXPECT_TRUE(shop.Sound());
  }
}

TEST(RedoLog, ADamagedRecordFollowedByAWholeOneKeepsTheLogAndOpensNothing) {
  Shop shop;
  ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);
  const size_t first_end = shop.store->log().log_bytes();
  ASSERT_EQ(shop.AddItem(2), StoreStatus::kOk);
  ASSERT_EQ(shop.AddItem(3), StoreStatus::kOk);
  std::string log = *shop.memory.Contents(kLogFileName);
  log[first_end + 700] ^= 0x40;  // inside the second record
  shop.memory.SetContents(kLogFileName, log);
  const std::string disk = shop.OnDisk();
  // The third record is whole after a damaged one: no crash leaves that, so nothing is applied,
  // nothing opens, and the log stays as it is.
  const LogContents found = InspectLog(shop.memory);
  EXPECT_TRUE(found.damaged);
  EXPECT_EQ(found.first_unread, 2);
  EXPECT_EQ(found.last_unread, 3);
  shop.planned.Heal();
  RecordStore next(shop.memory);
  EXPECT_EQ(next.OpenDataFile(kDataName, 0), StoreStatus::kLogStuck);
  EXPECT_TRUE(next.log().damaged());
  EXPECT_EQ(next.recovery_problem(),
            "QMKSTORE.LOG is damaged: its records 2 to 3 cannot be read, and changes they hold "
            "are not in the files");
  EXPECT_EQ(next.CreateDataFile("NEW.DAT", 40), StoreStatus::kLogStuck);
  // Nor does a transaction ended on the log, before its recovery or after a refused one, start it
  // anew (a new header would lose the records).
  for (const bool recover : {false, true}) {
    RedoLog direct(shop.memory);
    if (recover) {
      EXPECT_NE(direct.Recover(), StoreStatus::kOk);
    }
    direct.Begin();
    EXPECT_EQ(direct.End(/*undo=*/false, /*sync=*/true), RedoLog::Outcome::kDone);
  }
  EXPECT_EQ(*shop.memory.Contents(kLogFileName), log);
  EXPECT_EQ(shop.OnDisk(), disk);
  EXPECT_FALSE(shop.memory.Contents("NEW.DAT"));
}

TEST(RedoLog, AChangeIsRecordedWhileTheDiskHasRoomForItIfNotForTheLogsGrowth) {
  platform::MemoryFileSystem memory;
  doubles::FaultyFileSystem disk(memory);
  RecordStore store(disk);
  ASSERT_EQ(store.CreateDataFile(kDataName, 40), StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile(kFirstKeys, 10), StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile(kSecondKeys, 12), StoreStatus::kOk);
  ASSERT_EQ(store.OpenDataFile(kDataName, 0), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile(kFirstKeys, 0), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile(kSecondKeys, 1), StoreStatus::kOk);
  // 520 KB left: less than the log's usual growth, room for a hundred changes of a few KB.
  disk.SetRoom(520 * 1024);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(AddItemTo(store, i), StoreStatus::kOk) << i;
  const uint64_t log_size = memory.Contents(kLogFileName)->size();
  EXPECT_LT(log_size, uint64_t{520 * 1024});
  // Once the disk holds no room for a change, it fails whole and the store goes on.
  disk.SetRoom(100);
  EXPECT_EQ(AddItemTo(store, 100), StoreStatus::kDiskFull);
  disk.SetRoom(64 * 1024);
  EXPECT_EQ(AddItemTo(store, 101), StoreStatus::kOk);
  std::string key = KeyOf(99), record;
  EXPECT_EQ(store.FindRecord(0, 0, key, record), StoreStatus::kOk);
  key = KeyOf(100);
  EXPECT_EQ(store.FindRecord(0, 0, key, record), StoreStatus::kKeyNotFound);
}

TEST(RedoLog, ALogOfGigabytesOfZerosIsReadInPieces) {
  // A sparse log far past anything the store writes: one record, then 2 GiB of nothing.
  Shop shop;
  ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);
  class Sparse : public platform::File {
   public:
    Sparse(std::string head, uint64_t* largest) : head_(std::move(head)), largest_(largest) {}
    platform::IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
      auto* out = static_cast<char*>(buffer);
      std::memset(out, 0, n);
      if (offset < head_.size()) {
        std::memcpy(out, head_.data() + offset, std::min<size_t>(n, head_.size() - offset));
      }
      *largest_ = std::max<uint64_t>(*largest_, n);
      if (got) *got = n;
      return platform::IoStatus::kOk;
    }
    platform::IoStatus WriteAt(uint64_t, const void*, size_t) override {
      return platform::IoStatus::kError;
    }
    platform::IoStatus Size(uint64_t* size) override {
      *size = uint64_t{2} << 30;
      return platform::IoStatus::kOk;
    }
    platform::IoStatus Sync() override { return platform::IoStatus::kOk; }

   private:
    std::string head_;
    uint64_t* largest_;
  };
  class OneSparseLog : public platform::ForwardingFileSystem {
   public:
    OneSparseLog(platform::FileSystem& target, std::string head)
        : ForwardingFileSystem(target), head_(std::move(head)) {}
    uint64_t largest_read = 0;
    platform::IoStatus Open(const std::string& name,
                            std::unique_ptr<platform::File>* file) override {
      if (name != kLogFileName) return target_.Open(name, file);
      *file = std::make_unique<Sparse>(head_, &largest_read);
      return platform::IoStatus::kOk;
    }

   private:
    std::string head_;
  };
  const std::string log = *shop.memory.Contents(kLogFileName);
  OneSparseLog files(shop.memory, log.substr(0, shop.store->log().log_bytes()));
  // Read in pieces, never whole: the one record is found and nothing past it.
  const LogContents found = InspectLog(files);
  EXPECT_TRUE(found.readable);
  EXPECT_FALSE(found.damaged);
  EXPECT_EQ(found.transactions, 1);
  EXPECT_LE(files.largest_read, uint64_t{1} << 20);
}

TEST(RedoLog, RecordsOfAnEarlierGenerationAreNeverReplayed) {
  Shop shop;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(shop.AddItem(i), StoreStatus::kOk);
  const std::string old_log = *shop.memory.Contents(kLogFileName);
  ASSERT_EQ(shop.store->Checkpoint(), StoreStatus::kOk);
  ASSERT_EQ(shop.AddItem(5), StoreStatus::kOk);
  const std::string committed = shop.Logical();
  // The new generation's log is shorter than the old one: the old records lie behind it.
  std::string log = *shop.memory.Contents(kLogFileName);
  if (log.size() < old_log.size()) log += old_log.substr(log.size());
  shop.memory.SetContents(kLogFileName, log);
  shop.Restart();
  EXPECT_EQ(shop.Logical(), committed);
  EXPECT_TRUE(shop.Sound());
}

TEST(RedoLog, ACheckpointCutShortAtAnyWriteIsFinishedByTheNextOpen) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("the program ends at write " + std::to_string(n) + " of the checkpoint");
    Shop shop;
    for (int i = 0; i < 40; ++i) ASSERT_EQ(shop.AddItem(i), StoreStatus::kOk);
    const std::string committed = shop.Logical();
    shop.planned.Arm(n, Fault::kDies, true);
    // The program ends on the way: what it answers is never seen.
    static_cast<void>(shop.store->Checkpoint());
    if (!shop.planned.fired()) break;
    shop.Restart();
    EXPECT_EQ(shop.Logical(), committed);
    EXPECT_EQ(shop.OnDisk(), committed);
    EXPECT_TRUE(shop.Sound());
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(RedoLog, AFullDiskFailsTheCommitWholeAndTheStoreWorksOn) {
  Shop shop;
  ASSERT_EQ(shop.AddItem(1), StoreStatus::kOk);
  const std::string committed = shop.Logical();
  shop.planned.Arm(1, Fault::kNoSpace, false);
  EXPECT_EQ(shop.AddItem(2), StoreStatus::kDiskFull);
  EXPECT_EQ(shop.Logical(), committed);
  EXPECT_FALSE(shop.Found(2));
  shop.planned.Heal();
  ASSERT_EQ(shop.AddItem(3), StoreStatus::kOk);
  shop.Restart();
  EXPECT_TRUE(shop.Found(1));
  EXPECT_FALSE(shop.Found(2));
  EXPECT_TRUE(shop.Found(3));
  EXPECT_TRUE(shop.Sound());
}

TEST(RedoLog, ALogBiggerThanTheCheckpointSizeIsWrittenBackAsItGoes) {
  Shop shop;
  int i = 0;
  while (shop.store->log().checkpoints() == 0 && i < 20000)
    ASSERT_EQ(shop.AddItem(i++), StoreStatus::kOk);
  EXPECT_EQ(shop.store->log().checkpoints(), 1);
  EXPECT_LT(shop.store->log().log_bytes(), kCheckpointBytes);
  shop.Restart();
  for (int j = 0; j < i; j += 97) EXPECT_TRUE(shop.Found(j)) << j;
  EXPECT_TRUE(shop.Sound());
}

// The same three files over a file system whose power can be cut.
struct PoweredShop {
  doubles::PowerCutFileSystem disk;
  std::unique_ptr<RecordStore> store = std::make_unique<RecordStore>(disk);

  PoweredShop() {
    EXPECT_EQ(store->CreateDataFile(kDataName, 40), StoreStatus::kOk);
    EXPECT_EQ(store->CreateKeyFile(kFirstKeys, 10), StoreStatus::kOk);
    EXPECT_EQ(store->CreateKeyFile(kSecondKeys, 12), StoreStatus::kOk);
    EXPECT_EQ(store->OpenDataFile(kDataName, 0), StoreStatus::kOk);
    EXPECT_EQ(store->OpenKeyFile(kFirstKeys, 0), StoreStatus::kOk);
    EXPECT_EQ(store->OpenKeyFile(kSecondKeys, 1), StoreStatus::kOk);
  }
  StoreStatus AddItem(int i) { return AddItemTo(*store, i); }
};

// What a store opened on files finds: every file's bytes as it reads them, and whether they are
// sound.
std::string Reopened(platform::MemoryFileSystem& files, bool* sound) {
  RecordStore next(files);
  std::string all;
  for (const char* name : {kDataName, kFirstKeys, kSecondKeys}) all += Logical(next, name) + "|";
  *sound = !HasErrors(CheckStoreFiles(next.files(), kDataName,
                                      {{kFirstKeys, 10, nullptr}, {kSecondKeys, 12, nullptr}}));
  return all;
}

TEST(RedoLog, APowerCutAnywhereInACheckpointLosesNothingCommittedAndKeepsNothingElse) {
  const doubles::CutPolicy policies[] = {
      doubles::CutPolicy::AllLost(), doubles::CutPolicy::AllKept(),
      doubles::CutPolicy::RandomSectors(1), doubles::CutPolicy::RandomSectors(2),
      doubles::CutPolicy::RandomSectors(3)};
  for (bool at_sync : {false, true}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string("power cut before the checkpoint's ") +
                   (at_sync ? "sync " : "write ") + std::to_string(n));
      PoweredShop shop;
      for (int i = 0; i < 60; ++i) ASSERT_EQ(shop.AddItem(i), StoreStatus::kOk);
      std::string committed;
      for (const char* name : {kDataName, kFirstKeys, kSecondKeys}) {
        committed += Logical(*shop.store, name) + "|";
      }
      if (at_sync) {
        shop.disk.CutBeforeSync(shop.disk.syncs() + n);
      } else {
        shop.disk.CutBeforeWrite(shop.disk.writes() + n);
      }
      // The power cut stops it part-way: the files after the restart are what counts.
      static_cast<void>(shop.store->Checkpoint());
      if (!shop.disk.cut()) break;  // the checkpoint made fewer than n
      // After the cut nothing more reaches the disk: a later change cannot commit.
      EXPECT_NE(shop.AddItem(100), StoreStatus::kOk);
      for (const doubles::CutPolicy& policy : policies) {
        SCOPED_TRACE(policy.Name());
        platform::MemoryFileSystem after;
        shop.disk.Materialize(policy, &after);
        bool sound = false;
        EXPECT_EQ(Reopened(after, &sound), committed);
        EXPECT_TRUE(sound);
        // Written back once, the files stand on their own.
        EXPECT_EQ(Reopened(after, &sound), committed);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace qm::store
