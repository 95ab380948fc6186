// The slot operations: text fitting, boundary statuses of the steps, slots, free space, commit.
#include <gtest/gtest.h>

#include <string>

#include "doubles/faulty_file_system.h"
#include "store_fixture.h"

namespace qm::store {
namespace {

// Four keys with gaps between them, so that a search for CHARLIE or ZULU falls between two keys or
// past the last. Data file and key file are both in slot 0.
class Operations : public StoreTest {
 protected:
  void SetUp() override {
    // Records are 20 bytes long and keys 8; the padded texts expected below follow from these
    // lengths.
    Open(20, 8);
    for (const char* k : {"BAKER", "DELTA", "FOXTROT", "HOTEL"})
      ASSERT_EQ(Add(k), StoreStatus::kOk);
  }
};

TEST_F(Operations, KeysAndRecordsAreFittedAndWrittenBack) {
  std::string key = "AB", record = "short";
  // Key and record are passed by reference and come back fitted: "AB" gains six spaces and "short"
  // fifteen.
  ASSERT_EQ(store_.AddRecord(0, 0, key, record), StoreStatus::kOk);
  EXPECT_EQ(key, "AB      ");
  EXPECT_EQ(record, "short" + std::string(15, ' '));
  std::string longer = "AB      and more", r;
  // The search text is cut to 8 bytes before the search, so what follows "AB      " plays no part
  // in the match.
  EXPECT_EQ(store_.FindRecord(0, 0, longer, r), StoreStatus::kOk);
  EXPECT_EQ(longer, "AB      ");
  EXPECT_EQ(r, record);
  std::string same = "AB      xyz", too_long(40, 'x');
  EXPECT_EQ(store_.AddRecord(0, 0, same, too_long), StoreStatus::kKeyExists);
  // The record is cut from 40 bytes to 20 although the add is refused, so callers must expect
  // their text to change on failure too.
  EXPECT_EQ(too_long.size(), 20u);
}

// The first byte alone decides, whatever follows it. Adds and deletes refuse both 0x00 and 0xFF,
// while a find refuses 0x00 but searches for 0xFF and merely does not find it.
TEST_F(Operations, RefusedKeys) {
  struct Row {
    char first;
    StoreStatus add, find;
  };
  for (Row row : {Row{'\0', StoreStatus::kInvalidNullKey, StoreStatus::kInvalidNullKey},
                  Row{'\xFF', StoreStatus::kInvalidNullKey, StoreStatus::kKeyNotFound}}) {
    std::string key = std::string(1, row.first) + "X", r;
    EXPECT_EQ(store_.AddRecord(0, 0, key, r), row.add);
    EXPECT_EQ(store_.AddKey(0, 0, key), row.add);
    EXPECT_EQ(store_.DeleteRecord(0, 0, key), row.add);
    EXPECT_EQ(store_.DeleteKey(0, key), row.add);
    EXPECT_EQ(store_.FindRecord(0, 0, key, r), row.find);
  }
}

TEST_F(Operations, FailedFindLeavesTheGapForTheSteps) {
  std::string k;
  // CHARLIE belongs between BAKER and DELTA. The failed find leaves the position in that gap, so a
  // step forward gives DELTA and a step back gives BAKER.
  EXPECT_EQ(Find("CHARLIE"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(Next(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "DELTA");
  // The find is repeated because the step before it moved the position onto DELTA.
  EXPECT_EQ(Find("CHARLIE"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(Prev(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "BAKER");
  // ZULU sorts after HOTEL, the last key: a step back reaches HOTEL and a step forward finds the
  // end.
  EXPECT_EQ(Find("ZULU"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(Prev(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "HOTEL");
  EXPECT_EQ(Find("ZULU"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(Next(&k), StoreStatus::kEndOfFile);
}

TEST_F(Operations, EndOfFileAndTopOfFile) {
  std::string k = "keep", r = "keep";
  EXPECT_EQ(Last(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "HOTEL");
  k = "keep";
  EXPECT_EQ(store_.GetNext(0, 0, k, r), StoreStatus::kEndOfFile);
  EXPECT_EQ(k, "keep    ");  // unchanged apart from its length
  // Stepping on at the end is harmless and gives the same answer again.
  EXPECT_EQ(store_.GetNext(0, 0, k, r), StoreStatus::kEndOfFile);
  // The position is now past HOTEL and not on it, so one step back gives HOTEL rather than
  // FOXTROT.
  EXPECT_EQ(Prev(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "HOTEL");
  EXPECT_EQ(First(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "BAKER");
  k = "x";
  // Unlike the end of the file, its top blanks both texts: "x" comes back as 8 spaces and the
  // record as 20.
  EXPECT_EQ(store_.GetPrev(0, 0, k, r), StoreStatus::kTopOfFile);
  EXPECT_EQ(k, std::string(8, ' '));
  EXPECT_EQ(r, std::string(20, ' '));
  EXPECT_EQ(Prev(&k), StoreStatus::kTopOfFile);
  // The position stays before the first key, so one step forward gives BAKER and not DELTA.
  EXPECT_EQ(Next(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "BAKER");
  // The successful step made BAKER's record current again, which a rewrite needs.
  EXPECT_EQ(store_.UpdateRecord(0, r), StoreStatus::kOk);
}

TEST_F(Operations, StepsAfterDeleteContinueFromTheGap) {
  std::string k;
  // The delete leaves the position in the gap between BAKER and FOXTROT. After the second delete
  // the gap lies between BAKER and HOTEL.
  ASSERT_EQ(Delete("DELTA"), StoreStatus::kOk);
  EXPECT_EQ(Next(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "FOXTROT");
  ASSERT_EQ(Delete("FOXTROT"), StoreStatus::kOk);
  EXPECT_EQ(Prev(&k), StoreStatus::kOk);
  EXPECT_EQ(k, "BAKER");
}

TEST_F(Operations, CurrentRecordRules) {
  std::string r = "new text";
  // A failed find leaves no current record, so neither a rewrite nor a further key has a record to
  // work on.
  EXPECT_EQ(Find("NOPE"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(store_.UpdateRecord(0, r), StoreStatus::kDataPointerInvalid);
  std::string key = "SECOND";
  EXPECT_EQ(store_.AddKey(0, 0, key), StoreStatus::kDataPointerInvalid);
  ASSERT_EQ(Find("DELTA"), StoreStatus::kOk);
  EXPECT_EQ(store_.UpdateRecord(0, r), StoreStatus::kOk);
  // A second key for DELTA's record. Finding SECOND then reads the text just written through
  // DELTA.
  EXPECT_EQ(store_.AddKey(0, 0, key), StoreStatus::kOk);
  std::string found;
  ASSERT_EQ(Find("SECOND", &found), StoreStatus::kOk);
  EXPECT_EQ(Trim(found), "new text");
  // A refused add also takes the current record away, although the key it met does exist.
  EXPECT_EQ(Add("BAKER"), StoreStatus::kKeyExists);
  EXPECT_EQ(store_.UpdateRecord(0, r), StoreStatus::kDataPointerInvalid);
  // A record just freed is no longer current for a rewrite.
  ASSERT_EQ(Delete("HOTEL"), StoreStatus::kOk);
  EXPECT_EQ(store_.UpdateRecord(0, r), StoreStatus::kDataPointerInvalid);
  std::string del = "SECOND";
  // DeleteKey takes out the key alone; the record stays and is still reached through DELTA.
  ASSERT_EQ(store_.DeleteKey(0, del), StoreStatus::kOk);
}

TEST_F(Operations, EmptyIndexAnswers204) {
  for (const char* k : {"BAKER", "DELTA", "FOXTROT", "HOTEL"})
    ASSERT_EQ(Delete(k), StoreStatus::kOk);
  std::string k;
  // With no keys left, steps, finds and deletes answer kEmptyFile, even for BAKER, which was there
  // before.
  EXPECT_EQ(First(&k), StoreStatus::kEmptyFile);
  EXPECT_EQ(Last(&k), StoreStatus::kEmptyFile);
  EXPECT_EQ(Next(&k), StoreStatus::kEmptyFile);
  EXPECT_EQ(Prev(&k), StoreStatus::kEmptyFile);
  EXPECT_EQ(Find("A"), StoreStatus::kEmptyFile);
  EXPECT_EQ(Delete("A"), StoreStatus::kEmptyFile);
  EXPECT_EQ(Delete("BAKER"), StoreStatus::kEmptyFile);
  ASSERT_EQ(Add("AGAIN"), StoreStatus::kOk);
  // One key is enough to change the answer for an unknown key from kEmptyFile to kKeyNotFound.
  EXPECT_EQ(Delete("NOPE"), StoreStatus::kKeyNotFound);
}

TEST_F(Operations, SlotNumbers) {
  std::string k = "BAKER", r;
  // In an int, -0 is plain 0, so slot 0 cannot carry the sign that other slots use to skip the
  // free space check.
  EXPECT_EQ(store_.FindRecord(0, -0, k, r), StoreStatus::kOk);
  // None of these numbers has an open file, and -10 is refused just as 10 is. In a find, one bad
  // number is enough, whether it is the key slot or the data slot.
  for (int bad : {10, -10, 11, 3}) {
    EXPECT_EQ(store_.FindRecord(bad, 0, k, r), StoreStatus::kFileNotOpen) << bad;
    EXPECT_EQ(store_.FindRecord(0, bad, k, r), StoreStatus::kFileNotOpen) << bad;
    EXPECT_EQ(store_.UpdateRecord(bad, r), StoreStatus::kFileNotOpen) << bad;
    EXPECT_EQ(store_.FlushKeyFile(bad, 0), StoreStatus::kFileNotOpen) << bad;
    EXPECT_EQ(store_.ResetPosition(bad), StoreStatus::kFileNotOpen) << bad;
    EXPECT_EQ(store_.CloseDataFile(bad), StoreStatus::kFileNotOpen) << bad;
  }
  // An open into a slot that is taken is refused; it does not replace the file there.
  EXPECT_EQ(store_.OpenKeyFile(kKeys, 0), StoreStatus::kSlotInUse);
}

TEST_F(Operations, FreeSpaceCheckAndNegativeSlots) {
  // 2 clusters for the key file and ceil(20 / 512) = 1 for the record.
  fs_.SetFreeSpace({2 * 512, 512});
  // Two clusters are free and three are needed. The next find shows that the refused add left no
  // key behind.
  EXPECT_EQ(Add("NEW"), StoreStatus::kDiskFull);
  EXPECT_EQ(Find("NEW"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(Add("BAKER"), StoreStatus::kKeyExists);  // the search comes first
  fs_.SetFreeSpace({3 * 512, 512});
  // Exactly three free clusters are enough: the limit itself passes.
  EXPECT_EQ(Add("NEW"), StoreStatus::kOk);
  // A negative slot number skips the check (slot 0 cannot be negative: use slot 1).
  CloseBoth();
  ASSERT_EQ(store_.OpenDataFile(kData, 1), StoreStatus::kOk);
  ASSERT_EQ(store_.OpenKeyFile(kKeys, 1), StoreStatus::kOk);
  fs_.SetFreeSpace({0, 512});
  std::string k = "NEWER", r;
  EXPECT_EQ(store_.AddRecord(1, 1, k, r), StoreStatus::kDiskFull);
  // A minus on either slot skips the whole check, for the key file and the record together. The
  // next add shows the same with the key slot.
  EXPECT_EQ(store_.AddRecord(1, -1, k, r), StoreStatus::kOk);
  k = "NEWEST";
  EXPECT_EQ(store_.AddRecord(-1, 1, k, r), StoreStatus::kOk);
  // A find takes negative numbers too and reads them as the same slots. It also makes the record
  // current that the AddKey calls below need.
  EXPECT_EQ(store_.FindRecord(-1, -1, k, r), StoreStatus::kOk);
  k = "SECOND";
  EXPECT_EQ(store_.AddKey(1, 1, k), StoreStatus::kDiskFull);
  EXPECT_EQ(store_.AddKey(-1, 1, k), StoreStatus::kOk);
  EXPECT_EQ(store_.DeleteKey(1, k), StoreStatus::kOk);  // one key per record in this index
  fs_.SetFreeSpace({0, 0});
  k = "UNKNOWN";
  // A cluster size of 0 is answered as a volume that cannot be found, not as a full disk.
  EXPECT_EQ(store_.AddRecord(1, 1, k, r), StoreStatus::kVolumeNotFound);
  EXPECT_EQ(store_.CloseKeyFile(1), StoreStatus::kOk);
  EXPECT_EQ(store_.CloseDataFile(1), StoreStatus::kOk);
  Reopen();
}

TEST(Creates, Statuses) {
  platform::MemoryFileSystem fs;
  RecordStore store(fs);
  // A record length of 2 is refused and 3 is accepted below, so 3 is the shortest. Key lengths run
  // from 1 to 64.
  EXPECT_EQ(store.CreateDataFile("A.DAT", 2), StoreStatus::kRecordLengthInvalid);
  EXPECT_EQ(store.CreateKeyFile("A.KEY", 0), StoreStatus::kKeyLengthInvalid);
  EXPECT_EQ(store.CreateKeyFile("A.KEY", 65), StoreStatus::kKeyLengthInvalid);
  // Free space counts in whole clusters: 511 bytes hold none, and the data file needs one.
  fs.SetFreeSpace({511, 512});
  EXPECT_EQ(store.CreateDataFile("A.DAT", 3), StoreStatus::kDiskFull);
  // 1023 bytes hold one whole cluster of 512, and a key file needs two.
  fs.SetFreeSpace({1023, 512});
  EXPECT_EQ(store.CreateKeyFile("A.KEY", 10), StoreStatus::kDiskFull);
  fs.SetFreeSpace({0, 0});
  EXPECT_EQ(store.CreateDataFile("A.DAT", 3), StoreStatus::kVolumeNotFound);
  fs.SetFreeSpace({1 << 20, 512});
  EXPECT_EQ(store.CreateDataFile("A.DAT", 3), StoreStatus::kOk);
  EXPECT_EQ(store.CreateKeyFile("A.KEY", 64), StoreStatus::kOk);
  EXPECT_EQ(store.CreateDataFile("A.DAT", 3), StoreStatus::kFileExists);
  // The existing file is refused whatever key length is asked for; the file there was made with
  // 64.
  EXPECT_EQ(store.CreateKeyFile("A.KEY", 1), StoreStatus::kFileExists);
  EXPECT_EQ(store.OpenDataFile("NONE.DAT", 0), StoreStatus::kFileNotFound);
  EXPECT_EQ(store.OpenKeyFile("NONE.KEY", 0), StoreStatus::kFileNotFound);
  // Each kind of file has its own signature, so a key file is not opened as data nor a data file
  // as keys.
  EXPECT_EQ(store.OpenDataFile("A.KEY", 0), StoreStatus::kWrongSignature);
  EXPECT_EQ(store.OpenKeyFile("A.DAT", 0), StoreStatus::kWrongSignature);
  fs.SetContents("OLD.KEY", "K" + std::string(1023, ' '));
  EXPECT_EQ(store.OpenKeyFile("OLD.KEY", 0), StoreStatus::kNeedsConversion);
  // The failed opens above all aimed at slot 0 and none of them left it taken.
  EXPECT_EQ(store.CloseKeyFile(0), StoreStatus::kFileNotOpen);
}

TEST_F(Operations, CommitSyncsAndReportsFailure) {
  // The fixture's store lets go of the files before a second store opens them through the faulty
  // layer.
  CloseBoth();
  doubles::FaultyFileSystem faulty(fs_);
  RecordStore store(faulty);
  ASSERT_EQ(store.OpenDataFile(kData, 0), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile(kKeys, 0), StoreStatus::kOk);
  // The run's first commit starts the log.
  EXPECT_EQ(store.FlushKeyFile(0, -1), StoreStatus::kOk);
  // Counted after the first commit, so that the syncs that start the log do not enter the
  // comparison.
  int syncs = fs_.Syncs();
  // A flush without commit syncs nothing.
  EXPECT_EQ(store.FlushDataFile(0, 0), StoreStatus::kOk);
  EXPECT_EQ(fs_.Syncs(), syncs);
  EXPECT_EQ(store.FlushKeyFile(0, -1), StoreStatus::kOk);
  // One sync of the log makes the flush durable; the record before it, not synced yet, is
  // synced before the flush's record is appended, so that a crash can tear the last record only.
  EXPECT_EQ(fs_.Syncs(), syncs + 2);
  faulty.FailNthSync(1);
  // The failed sync reaches the caller as a status, and the closes that follow still succeed.
  EXPECT_EQ(store.FlushDataFile(0, 1), StoreStatus::kSyncFailed);
  EXPECT_EQ(store.CloseKeyFile(0), StoreStatus::kOk);
  EXPECT_EQ(store.CloseDataFile(0), StoreStatus::kOk);
  Reopen();
}

TEST_F(Operations, AnUndoneWriteFailureAnswersAStatusAndTheSlotsWorkOn) {
  CloseBoth();
  doubles::FaultyFileSystem faulty(fs_);
  RecordStore store(faulty);
  ASSERT_EQ(store.OpenDataFile(kData, 1), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile(kKeys, 1), StoreStatus::kOk);
  ASSERT_EQ(store.FlushDataFile(1, 0), StoreStatus::kOk);
  ASSERT_EQ(store.FlushKeyFile(1, 0), StoreStatus::kOk);
  // Raw bytes of both files, taken after the flushes, to show later that the failed add changed
  // neither.
  const std::string data_before = Bytes(kData);
  const std::string keys_before = Bytes(kKeys);
  // The commit's write finds the disk full (the log has no room left it had grown by).
  faulty.FailNthWrite(1, platform::IoStatus::kNoSpace);
  std::string k = "ZEBRA", r = "stripes";
  // The negative slots skip the free space check, so this kDiskFull comes from the write itself.
  EXPECT_EQ(store.AddRecord(-1, -1, k, r), StoreStatus::kDiskFull);
  // Undone at once: the files are as they were, so the slots take the next operations.
  EXPECT_EQ(Bytes(kData), data_before);
  EXPECT_EQ(Bytes(kKeys), keys_before);
  faulty.Heal();
  // The same add succeeds now. A key left over from the failed try would have answered kKeyExists.
  EXPECT_EQ(store.AddRecord(-1, -1, k, r), StoreStatus::kOk);
  EXPECT_EQ(store.CloseDataFile(1), StoreStatus::kOk);
  EXPECT_EQ(store.CloseKeyFile(1), StoreStatus::kOk);
  Reopen();
  EXPECT_EQ(Find("ZEBRA"), StoreStatus::kOk);
  EXPECT_EQ(Find("DELTA"), StoreStatus::kOk);
}

TEST_F(Operations, AFailedWriteWhoseUndoFailsStopsWriting) {
  CloseBoth();
  doubles::FaultyFileSystem faulty(fs_);
  RecordStore store(faulty);
  ASSERT_EQ(store.OpenDataFile(kData, 1), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile(kKeys, 1), StoreStatus::kOk);
  ASSERT_EQ(store.FlushDataFile(1, 0), StoreStatus::kOk);
  ASSERT_EQ(store.FlushKeyFile(1, 0), StoreStatus::kOk);
  // The append of the add's commit fails, and so does the sync that would take it back.
  faulty.FailNthWrite(1, platform::IoStatus::kError, true);
  // This fault is the difference from the test before: there the undo worked and the slots went
  // on, here it fails as well.
  faulty.FailNthSync(1, platform::IoStatus::kError, true);
  std::string k = "ZEBRA", r = "stripes";
  EXPECT_EQ(store.AddRecord(1, 1, k, r), StoreStatus::kIoFailed);
  faulty.Heal();
  // The log may hold the add: the next start decides, and nothing more is written in this run.
  EXPECT_EQ(store.AddRecord(1, 1, k, r), StoreStatus::kLogStuck);
  EXPECT_EQ(store.FlushDataFile(1, 0), StoreStatus::kLogStuck);
  EXPECT_EQ(store.CloseDataFile(1), StoreStatus::kLogStuck);
  EXPECT_EQ(store.CloseKeyFile(1), StoreStatus::kLogStuck);
  Reopen();
  // The append had failed, so the new start finds no trace of the add, while the keys from before
  // are still there.
  EXPECT_EQ(Find("ZEBRA"), StoreStatus::kKeyNotFound);
  EXPECT_EQ(Find("DELTA"), StoreStatus::kOk);
}

}  // namespace
}  // namespace qm::store
