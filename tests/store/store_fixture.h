// A record store over an in-memory file system with one data file and one key file open in
// slot 0, a few helpers to read file bytes, and the file checker run at the end of every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "logical_bytes.h"
#include "platform/memory_file_system.h"
#include "store/bytes.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {

inline constexpr char kData[] = "TEST.DAT";
inline constexpr char kKeys[] = "TEST.KEY";

class StoreTest : public ::testing::Test {
 protected:
  // Creates and opens TEST.DAT (record length) as data slot 0 and TEST.KEY (key length) as key
  // slot 0.
  void Open(int record_length, int key_length) {
    record_length_ = record_length;
    key_length_ = key_length;
    ASSERT_EQ(store_.CreateDataFile(kData, record_length), StoreStatus::kOk);
    ASSERT_EQ(store_.CreateKeyFile(kKeys, key_length), StoreStatus::kOk);
    Reopen();
  }
  void Reopen() {
    ASSERT_EQ(store_.OpenDataFile(kData, 0), StoreStatus::kOk);
    ASSERT_EQ(store_.OpenKeyFile(kKeys, 0), StoreStatus::kOk);
  }
  void CloseBoth() {
    EXPECT_EQ(store_.CloseKeyFile(0), StoreStatus::kOk);
    EXPECT_EQ(store_.CloseDataFile(0), StoreStatus::kOk);
  }
  void Flush() {
    ASSERT_EQ(store_.FlushKeyFile(0, -1), StoreStatus::kOk);
    ASSERT_EQ(store_.FlushDataFile(0, -1), StoreStatus::kOk);
  }

  StoreStatus Add(std::string key, std::string record = "") {
    if (record.empty()) record = "rec " + key;
    return store_.AddRecord(0, 0, key, record);
  }
  StoreStatus Delete(std::string key) { return store_.DeleteRecord(0, 0, key); }
  // Finds key; *record gets the record text when given.
  StoreStatus Find(std::string key, std::string* record = nullptr) {
    std::string r;
    StoreStatus s = store_.FindRecord(0, 0, key, r);
    if (record != nullptr) *record = r;
    return s;
  }
  // A step; *key gets the key text with trailing blanks removed.
  StoreStatus Next(std::string* key) { return Walk(&RecordStore::GetNext, key); }
  StoreStatus Prev(std::string* key) { return Walk(&RecordStore::GetPrev, key); }
  StoreStatus First(std::string* key) { return Walk(&RecordStore::GetFirst, key); }
  StoreStatus Last(std::string* key) { return Walk(&RecordStore::GetLast, key); }
  using StepOp = StoreStatus (RecordStore::*)(int, int, std::string&, std::string&);
  StoreStatus Walk(StepOp op, std::string* key) {
    std::string k, r;
    StoreStatus s = (store_.*op)(0, 0, k, r);
    *key = Trim(k);
    return s;
  }
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // A file's bytes as the store sees them (with the committed changes a checkpoint has not
  // written back yet).
  std::string Bytes(const std::string& file) { return Logical(store_, file); }
  static uint32_t At24(const std::string& s, int offset) {
    return Get24(reinterpret_cast<const uint8_t*>(s.data()) + offset);
  }
  static uint16_t At16(const std::string& s, int offset) {
    return Get16(reinterpret_cast<const uint8_t*>(s.data()) + offset);
  }
  uint32_t Key24(int offset) { return At24(Bytes(kKeys), offset); }
  uint16_t Key16(int offset) { return At16(Bytes(kKeys), offset); }
  uint32_t Data24(int offset) { return At24(Bytes(kData), offset); }

  // Flushes the open slots and checks the files; no errors, and no warnings unless allowed.
  void ExpectSoundFiles(bool allow_warnings = false) {
    // Closed slots (kFileNotOpen) have written their headers already.
    for (StoreStatus s : {store_.FlushKeyFile(0, 0), store_.FlushDataFile(0, 0)}) {
      EXPECT_TRUE(s == StoreStatus::kOk || s == StoreStatus::kFileNotOpen) << StatusNumber(s);
    }
    auto findings = CheckStoreFiles(fs_, kData, {{kKeys, key_length_, nullptr}});
    if (allow_warnings) {
      EXPECT_FALSE(HasErrors(findings)) << FormatFindings(findings);
    } else {
      EXPECT_TRUE(findings.empty()) << FormatFindings(findings);
    }
  }

  void TearDown() override {
    if (check_at_end_ && fs_.Exists(kData) && fs_.Exists(kKeys)) ExpectSoundFiles(true);
  }

  platform::MemoryFileSystem fs_;
  RecordStore store_{fs_};
  int record_length_ = 0;
  int key_length_ = 0;
  bool check_at_end_ = true;
};

}  // namespace qm::store
