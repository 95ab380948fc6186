// Rebuilding a lost key file from the live records of its data file.
#include "store/key_rebuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/faulty_file_system.h"
#include "platform/memory_file_system.h"
#include "store/key_file.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

constexpr char kData[] = "BOOKS.DAT";
constexpr char kByCode[] = "BOOKS1.KEY";
constexpr char kByName[] = "BOOKS2.KEY";
// A record is exactly one code and one name, 5 + 15 = 20 bytes, which are also the key lengths of
// the two indexes.
constexpr int kRecordLength = 20;

// Records are a 5-byte code and a name; the code index keys on the code, the name index on the
// name.
std::vector<IndexToCheck> Indexes() {
  // Each entry holds the key file, its key length and the function that cuts the key out of a
  // record. A record of "A0001ALPHA" padded to 20 bytes gives "A0001" and "ALPHA" with ten spaces.
  return {{kByCode, 5, [](const std::string& r) { return r.substr(0, 5); }},
          {kByName, 15, [](const std::string& r) { return r.substr(5, 15); }}};
}
// The order of the indexes here is the order in which a rebuild reports them, which the tests rely
// on when they read rebuilt[0] or the message lines.
std::vector<StoreToRebuild> Stores() { return {{kData, Indexes()}}; }

// An absent file reads as "", just like an empty one. Where the difference matters a test asks
// Exists as well.
std::string Bytes(platform::MemoryFileSystem& files, const std::string& name) {
  return files.Contents(name).value_or("");
}

const platform::DateTime kWhen{2026, 12, 24, 9, 5, 7};
// The stamp of kWhen with each part padded by zeros, so 9:05:07 gives 090507. The two constants
// must change together.
constexpr char kStamp[] = "20261224-090507";

class KeyRebuildTest : public ::testing::Test {
 protected:
  // Five books through both indexes, the third deleted again: records 1, 2, 4, 5 live, 3 free.
  KeyRebuildTest() {
    // This store ends with the constructor, so the tests reach the files through stores of their
    // own.
    RecordStore store(files_);
    EXPECT_EQ(store.CreateDataFile(kData, kRecordLength), StoreStatus::kOk);
    EXPECT_EQ(store.CreateKeyFile(kByCode, 5), StoreStatus::kOk);
    EXPECT_EQ(store.CreateKeyFile(kByName, 15), StoreStatus::kOk);
    // Data files and key files have separate slot numbers: data slot 0 is used with key slots 1
    // and 2. Calls that take both name the key slot first.
    EXPECT_EQ(store.OpenDataFile(kData, 0), StoreStatus::kOk);
    EXPECT_EQ(store.OpenKeyFile(kByCode, 1), StoreStatus::kOk);
    EXPECT_EQ(store.OpenKeyFile(kByName, 2), StoreStatus::kOk);
    for (const char* book :
         {"A0001ALPHA", "B0002BRAVO", "C0003CHARLIE", "D0004DELTA", "E0005ECHO"}) {
      std::string record = book, code = record.substr(0, 5), name = record.substr(5);
      // The order matters: AddRecord makes the new record current in data slot 0, and AddKey
      // enters the name for that current record.
      EXPECT_EQ(store.AddRecord(1, 0, code, record), StoreStatus::kOk);
      EXPECT_EQ(store.AddKey(2, 0, name), StoreStatus::kOk);
    }
    std::string code = "C0003", name = "CHARLIE";
    // The name key goes before the record, so the name index at no point leads to a freed record.
    // DeleteRecord then takes out the code key and frees record 3.
    EXPECT_EQ(store.DeleteKey(2, name), StoreStatus::kOk);
    EXPECT_EQ(store.DeleteRecord(1, 0, code), StoreStatus::kOk);
    EXPECT_EQ(store.CloseKeyFile(1), StoreStatus::kOk);
    EXPECT_EQ(store.CloseKeyFile(2), StoreStatus::kOk);
    EXPECT_EQ(store.CloseDataFile(0), StoreStatus::kOk);
  }

  RebuildOutcome Rebuild(platform::FileSystem& files) {
    RecordStore store(files);
    RebuildOutcome outcome = RebuildLostIndexes(files, store, Stores(), DamagedStamp(kWhen));
    // The checkpoint writes the log back into the files. Without it the raw bytes that the tests
    // read afterwards could lag behind what the store has committed.
    EXPECT_EQ(store.Checkpoint(), StoreStatus::kOk);
    return outcome;
  }
  // An empty string means that the checker found nothing in the data file or in either index.
  std::string Findings() { return FormatFindings(CheckStoreFiles(files_, kData, Indexes())); }
  // The codes the code index leads to, in key order, read through the store.
  std::vector<std::string> Codes() {
    RecordStore store(files_);
    EXPECT_EQ(store.OpenDataFile(kData, 0), StoreStatus::kOk);
    EXPECT_EQ(store.OpenKeyFile(kByCode, 1), StoreStatus::kOk);
    std::vector<std::string> codes;
    std::string key, record;
    // The walk stops at the first status other than kOk, so callers compare the list or its size
    // to know that it was complete.
    for (StoreStatus s = store.GetFirst(1, 0, key, record); s == StoreStatus::kOk;
         s = store.GetNext(1, 0, key, record)) {
      // Key and name are joined to show that each key leads to its own record: "A0001:ALPHA", or
      // "E0005:ECHO " with one space of padding.
      codes.push_back(key + ":" + record.substr(5, 5));
    }
    EXPECT_EQ(store.CloseKeyFile(1), StoreStatus::kOk);
    EXPECT_EQ(store.CloseDataFile(0), StoreStatus::kOk);
    return codes;
  }
  // Puts a valid key file without live keys in place of the one that is there, which must exist
  // for the removal to succeed. It returns nothing because ASSERT_EQ needs a void function.
  void EmptyIndex(const std::string& name, int key_length) {
    EXPECT_EQ(files_.Remove(name), platform::IoStatus::kOk);
    ASSERT_EQ(KeyFile::Create(files_, name, key_length), StoreStatus::kOk);
  }

  platform::MemoryFileSystem files_;
};

TEST_F(KeyRebuildTest, SoundFilesAreLeftAlone) {
  const std::string code = Bytes(files_, kByCode), name = Bytes(files_, kByName);
  const RebuildOutcome outcome = Rebuild(files_);
  EXPECT_EQ(outcome.status, StoreStatus::kOk);
  EXPECT_TRUE(outcome.rebuilt.empty());
  EXPECT_TRUE(DescribeRebuild(outcome).empty());
  EXPECT_EQ(Bytes(files_, kByCode), code);
  EXPECT_EQ(Bytes(files_, kByName), name);
}

TEST_F(KeyRebuildTest, AHeaderThatLagsBehindItsTreeIsNoLoss) {
  // The key count of an end before the first flush: the null key alone, the tree holding four.
  std::string lagging = Bytes(files_, kByCode);
  // The count lies in three bytes from offset 3, low byte first, so 1, 0, 0 reads as 1.
  lagging[3] = 1;
  lagging[4] = lagging[5] = 0;
  files_.SetContents(kByCode, lagging);
  EXPECT_TRUE(Rebuild(files_).rebuilt.empty());
  // The rebuild does not even correct the count: the file stays as it was, byte for byte.
  EXPECT_EQ(Bytes(files_, kByCode), lagging);
}

TEST_F(KeyRebuildTest, ALostIndexIsRebuiltFromTheLiveRecordsAlone) {
  const std::vector<std::string> before = Codes();
  ASSERT_EQ(before.size(), 4u);
  // One way to lose the code index: lose does the damage, found is the status the rebuild must
  // report for it, and kept tells whether the old file must survive under a new name.
  struct Case {
    const char* what;
    std::function<void(platform::MemoryFileSystem&)> lose;
    StoreStatus found;
    bool kept;
  };
  // Just the first byte changes and the whole tree stays behind it, so the signature alone makes
  // this file count as lost.
  const std::string damaged = std::string("?") + Bytes(files_, kByCode).substr(1);
  // Files with nothing to save (missing, zero bytes long, or without keys) are replaced outright.
  // The two with unreadable content are kept. A zero-length file is reported as not found, like a
  // missing one.
  const Case cases[] = {
      {"missing",
       [](platform::MemoryFileSystem& f) { EXPECT_EQ(f.Remove(kByCode), platform::IoStatus::kOk); },
       StoreStatus::kFileNotFound, false},
      {"cut short by its create", [](platform::MemoryFileSystem& f) { f.SetContents(kByCode, ""); },
       StoreStatus::kFileNotFound, false},
      {"empty", [this](platform::MemoryFileSystem&) { EmptyIndex(kByCode, 5); },
       StoreStatus::kEmptyFile, false},
      {"not a key file", [&](platform::MemoryFileSystem& f) { f.SetContents(kByCode, damaged); },
       StoreStatus::kWrongSignature, true},
      {"header cut short",
       [](platform::MemoryFileSystem& f) { f.SetContents(kByCode, std::string("*\1", 2)); },
       StoreStatus::kFileDamaged, true},
  };
  const std::string sound = Bytes(files_, kByCode);
  // All cases use the same stamp and so the same name for a kept copy. One left from an earlier
  // case would spoil the Exists check of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.SetContents(kByCode, sound);
    // Kept by an earlier case, or not there at all.
    static_cast<void>(files_.Remove(std::string(kByCode) + ".damaged-" + kStamp));
    c.lose(files_);
    // Taken after the damage and before the rebuild, since the kept copy must hold the damaged
    // bytes and not the sound ones.
    const std::string lost = files_.Exists(kByCode) ? Bytes(files_, kByCode) : "";
    // The checker has to see the loss first, or its silence after the rebuild would prove nothing.
    EXPECT_NE(Findings(), "");

    const RebuildOutcome outcome = Rebuild(files_);
    ASSERT_EQ(outcome.status, StoreStatus::kOk) << outcome.problem;
    ASSERT_EQ(outcome.rebuilt.size(), 1u);
    EXPECT_EQ(outcome.rebuilt[0].file, kByCode);
    EXPECT_EQ(outcome.rebuilt[0].found, c.found);
    // Five records were added and one deleted, so four keys come back. The free record 3 is
    // neither indexed nor counted as left out.
    EXPECT_EQ(outcome.rebuilt[0].keys, 4u);
    EXPECT_EQ(outcome.rebuilt[0].left_out, 0u);
    EXPECT_EQ(Findings(), "");
    EXPECT_EQ(Codes(), before);
    const std::string kept = std::string(kByCode) + ".damaged-" + kStamp;
    EXPECT_EQ(outcome.rebuilt[0].kept_as, c.kept ? kept : "");
    EXPECT_EQ(files_.Exists(kept), c.kept);
    if (c.kept) {
      EXPECT_EQ(Bytes(files_, kept), lost);
    }
  }
}

TEST_F(KeyRebuildTest, BothIndexesLostAreRebuiltTogetherAndTold) {
  EXPECT_EQ(files_.Remove(kByCode), platform::IoStatus::kOk);
  files_.SetContents(kByName, "not a key file at all");
  const RebuildOutcome outcome = Rebuild(files_);
  ASSERT_EQ(outcome.status, StoreStatus::kOk);
  ASSERT_EQ(outcome.rebuilt.size(), 2u);
  EXPECT_EQ(Findings(), "");
  // Each index gets its own message: what was wrong, where the old file went if it was kept, and
  // the result. The kept name stands on a line by itself.
  EXPECT_EQ(DescribeRebuild(outcome),
            (std::vector<std::string>{"BOOKS1.KEY was missing.", "Rebuilt from BOOKS.DAT: 4 keys.",
                                      "BOOKS2.KEY was damaged; it is kept as",
                                      "BOOKS2.KEY.damaged-20261224-090507.",
                                      "Rebuilt from BOOKS.DAT: 4 keys."}));
  for (const std::string& line : DescribeRebuild(outcome)) EXPECT_LE(line.size(), 54u) << line;
}

TEST_F(KeyRebuildTest, ADataFileWithoutLiveRecordsRebuildsNothing) {
  platform::MemoryFileSystem empty;
  {
    // The inner block ends this store before Rebuild opens its own on the same files.
    RecordStore store(empty);
    EXPECT_EQ(store.CreateDataFile(kData, kRecordLength), StoreStatus::kOk);
    EXPECT_EQ(store.CreateKeyFile(kByName, 15), StoreStatus::kOk);
  }
  const RebuildOutcome outcome = Rebuild(empty);
  EXPECT_EQ(outcome.status, StoreStatus::kOk);
  EXPECT_TRUE(outcome.rebuilt.empty());
  EXPECT_FALSE(empty.Exists(kByCode));  // the opening sequence creates it as it always did
}

TEST_F(KeyRebuildTest, RecordsWithTheSameKeyAreCountedLeftOut) {
  // Record 2 given record 1's code: the code index can reach only one of them.
  std::string data = Bytes(files_, kData);
  // The data starts after a 32-byte header and records count from 1, so record 2 begins at 32 + 20
  // = 52. Its first five bytes, "B0002", become "A0001".
  data.replace(32 + kRecordLength, 5, "A0001");
  files_.SetContents(kData, data);
  EXPECT_EQ(files_.Remove(kByCode), platform::IoStatus::kOk);
  const RebuildOutcome outcome = Rebuild(files_);
  ASSERT_EQ(outcome.rebuilt.size(), 1u);
  // The live codes are now A0001, A0001, D0004 and E0005: three different keys, and one record
  // that finds its key taken.
  EXPECT_EQ(outcome.rebuilt[0].keys, 3u);
  EXPECT_EQ(outcome.rebuilt[0].left_out, 1u);
  EXPECT_EQ(DescribeRebuild(outcome)[1], "Rebuilt from BOOKS.DAT: 3 keys, 1 left out.");
}

TEST_F(KeyRebuildTest, AFailedCommitLeavesNoIndexAndTheNextRebuildMakesThem) {
  EXPECT_EQ(files_.Remove(kByCode), platform::IoStatus::kOk);
  EmptyIndex(kByName, 15);
  doubles::FaultyFileSystem faulty(files_);
  faulty.SetDiskFull(true);
  RebuildOutcome outcome;
  {
    // The Rebuild helper is not used here because it expects its checkpoint to succeed, which a
    // full disk does not promise.
    RecordStore store(faulty);
    outcome = RebuildLostIndexes(faulty, store, Stores(), DamagedStamp(kWhen));
  }
  EXPECT_NE(outcome.status, StoreStatus::kOk);
  // Nothing may be reported as rebuilt when the commit failed, not even the index that was handled
  // first.
  EXPECT_TRUE(outcome.rebuilt.empty());
  EXPECT_EQ(DescribeRebuild(outcome).front(), "A lost key file could not be rebuilt:");
  // Neither index is there whole: both are found lost again.
  for (const char* name : {kByCode, kByName}) {
    // The index without keys may still be there, so its presence alone is no failure; its size
    // tells it from a rebuilt one.
    EXPECT_TRUE(!files_.Exists(name) || Bytes(files_, name).size() < 1024) << name;
  }
  faulty.Heal();
  faulty.SetDiskFull(false);
  outcome = Rebuild(files_);
  EXPECT_EQ(outcome.rebuilt.size(), 2u);
  EXPECT_EQ(Findings(), "");
}

TEST_F(KeyRebuildTest, TheRebuiltFilesAreInTheFilesWhenItReturns) {
  EXPECT_EQ(files_.Remove(kByCode), platform::IoStatus::kOk);
  {
    RecordStore store(files_);  // ended without a checkpoint of its own, as a killed program
    ASSERT_EQ(RebuildLostIndexes(files_, store, Stores(), DamagedStamp(kWhen)).status,
              StoreStatus::kOk);
  }
  EXPECT_EQ(Findings(), "");
  // A create, as the opening sequence runs next, finds the file whole and leaves it alone.
  RecordStore next(files_);
  // kFileExists shows that the create did not start a new, empty index over the rebuilt one.
  EXPECT_EQ(next.CreateKeyFile(kByCode, 5), StoreStatus::kFileExists);
  EXPECT_EQ(Codes().size(), 4u);
}

}  // namespace
}  // namespace qm::store
