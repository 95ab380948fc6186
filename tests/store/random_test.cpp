// Many thousands of mixed operations against a sorted map, at the three key lengths the program
// uses; the files are checked afterwards.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>

#include "store_fixture.h"

namespace qm::store {
namespace {

// Runs the store beside a sorted map that predicts each answer. The map holds the records, while
// at_ and pos_ follow the store's position, and both sides must be updated after each operation or
// the next step is judged wrongly. The parameter is the key length.
class RandomOperations : public StoreTest, public ::testing::WithParamInterface<int> {
 protected:
  // Where the next step goes, as the oracle sees it.
  enum class At { kStart, kKey, kEnd };

  // Spreads neighbouring numbers over the key range: 13 gives 102947 % 100003 = 2944, so K2944.
  // Different n below 3000 give different keys, and at most 7 characters fit the shortest length,
  // 10.
  std::string KeyOf(int n) const {
    std::string k = "K" + std::to_string(n * 7919 % 100003);
    k.resize(static_cast<size_t>(key_length_), ' ');
    return k;
  }
  // The record holds its key first, so the checker can compare keys with records.
  std::string RecordOf(const std::string& key, int version) const {
    std::string r = key + "#" + std::to_string(version);
    r.resize(static_cast<size_t>(record_length_), '.');
    return r;
  }

  // Makes one step in the store, then works out from the map what it should have answered and
  // moves the expected position along.
  void ExpectStep(bool forward) {
    std::string k, r;
    StoreStatus s = forward ? store_.GetNext(0, 0, k, r) : store_.GetPrev(0, 0, k, r);
    if (oracle_.empty()) {
      ASSERT_EQ(s, StoreStatus::kEmptyFile);
      at_ = At::kStart;
      return;
    }
    std::optional<std::string> want;
    if (forward) {
      if (at_ == At::kStart) want = oracle_.begin()->first;
      if (at_ == At::kKey) {
        // Strictly after pos_, which also holds when pos_ is a gap left by a delete or a failed
        // find.
        auto it = oracle_.upper_bound(pos_);
        if (it != oracle_.end()) want = it->first;
      }
    } else {
      if (at_ == At::kEnd) want = oracle_.rbegin()->first;
      if (at_ == At::kKey) {
        // The first key not below pos_; the one before it is the step's target, whether or not
        // pos_ itself is present.
        auto it = oracle_.lower_bound(pos_);
        if (it != oracle_.begin()) want = std::prev(it)->first;
      }
    }
    if (!want) {
      ASSERT_EQ(s, forward ? StoreStatus::kEndOfFile : StoreStatus::kTopOfFile);
      at_ = forward ? At::kEnd : At::kStart;
      return;
    }
    ASSERT_EQ(s, StoreStatus::kOk);
    ASSERT_EQ(k, *want);
    ASSERT_EQ(r, oracle_[*want]);
    at_ = At::kKey;
    pos_ = *want;
  }

  std::map<std::string, std::string> oracle_;
  At at_ = At::kStart;
  // Has a meaning only while at_ is kKey, and need not be a key in the map.
  std::string pos_;
};

TEST_P(RandomOperations, AgreeWithASortedMap) {
  Open(60, GetParam());
  // Seeded with the key length, so a failing run can be repeated exactly.
  std::mt19937 random(GetParam());
  const int kKeySpace = 3000;
  int version = 0;
  for (int op = 0; op < 30000; ++op) {
    int dice = static_cast<int>(random() % 100);
    std::string key = KeyOf(static_cast<int>(random() % kKeySpace));
    // Phases: a growing tree, then mostly deletes, then mixed again.
    bool deleting = (op / 5000) % 2 == 1;
    // Adds take 45 of 100 draws and deletes 25; in a deleting phase that turns to 15 and 55.
    if (dice < (deleting ? 15 : 45)) {
      std::string k = key, r = RecordOf(key, ++version);
      StoreStatus s = store_.AddRecord(0, 0, k, r);
      if (oracle_.count(key)) {
        ASSERT_EQ(s, StoreStatus::kKeyExists);
      } else {
        ASSERT_EQ(s, StoreStatus::kOk);
        oracle_[key] = r;
      }
      // A refused add also leaves the position on the key, so this applies to both outcomes.
      at_ = At::kKey;
      pos_ = key;
    } else if (dice < 70) {
      std::string k = key;
      StoreStatus s = store_.DeleteRecord(0, 0, k);
      if (oracle_.empty()) {
        ASSERT_EQ(s, StoreStatus::kEmptyFile);
      } else {
        ASSERT_EQ(s, oracle_.count(key) ? StoreStatus::kOk : StoreStatus::kKeyNotFound);
        oracle_.erase(key);
        // Deleting the last key puts the position back at the start; otherwise it stays in the
        // gap, even if the key was absent.
        at_ = oracle_.empty() ? At::kStart : At::kKey;
        pos_ = key;
      }
    } else if (dice < 80) {
      std::string k = key, r;
      StoreStatus s = store_.FindRecord(0, 0, k, r);
      if (oracle_.empty()) {
        ASSERT_EQ(s, StoreStatus::kEmptyFile);
        at_ = At::kStart;
        continue;
      }
      auto it = oracle_.find(key);
      ASSERT_EQ(s, it != oracle_.end() ? StoreStatus::kOk : StoreStatus::kKeyNotFound);
      at_ = At::kKey;
      pos_ = key;
      if (it != oracle_.end()) {
        ASSERT_EQ(r, it->second);
        // Draws 70 to 72 also rewrite the record just found, which is the current one.
        if (dice < 73) {
          std::string updated = RecordOf(key, ++version);
          ASSERT_EQ(store_.UpdateRecord(0, updated), StoreStatus::kOk);
          it->second = updated;
        }
      }
    } else if (dice < 89) {
      ASSERT_NO_FATAL_FAILURE(ExpectStep(true));
    } else if (dice < 98) {
      ASSERT_NO_FATAL_FAILURE(ExpectStep(false));
    } else if (dice < 99) {
      std::string k, r;
      StoreStatus s = store_.GetLast(0, 0, k, r);
      ASSERT_EQ(s, oracle_.empty() ? StoreStatus::kEmptyFile : StoreStatus::kOk);
      at_ = oracle_.empty() ? At::kStart : At::kKey;
      if (!oracle_.empty()) pos_ = oracle_.rbegin()->first;
    } else {
      Flush();
      CloseBoth();
      Reopen();
      at_ = At::kStart;
    }
  }
  // A full walk each way returns every key once, in order.
  EXPECT_EQ(store_.ResetPosition(0), StoreStatus::kOk);
  at_ = At::kStart;
  // One step more than there are keys, so the walk ends with end of file and the backward walk
  // starts from there.
  for (size_t i = 0; i <= oracle_.size(); ++i) ASSERT_NO_FATAL_FAILURE(ExpectStep(true));
  for (size_t i = 0; i <= oracle_.size(); ++i) ASSERT_NO_FATAL_FAILURE(ExpectStep(false));
  int length = 0, handle = 0;
  int32_t count = 0;
  ASSERT_EQ(store_.KeyFileInfo(0, length, count, handle), StoreStatus::kOk);
  EXPECT_EQ(count, static_cast<int32_t>(oracle_.size()));
  ASSERT_EQ(store_.DataFileInfo(0, length, count, handle), StoreStatus::kOk);
  EXPECT_EQ(count, static_cast<int32_t>(oracle_.size()));
  Flush();
  // A local copy, because the lambda below captures the length by value.
  int k = key_length_;
  auto findings = CheckStoreFiles(
      fs_, kData, {{kKeys, k, [k](const std::string& r) { return r.substr(0, k); }}});
  EXPECT_TRUE(findings.empty()) << FormatFindings(findings);
}

INSTANTIATE_TEST_SUITE_P(KeyLengths, RandomOperations, ::testing::Values(10, 31, 51));

}  // namespace
}  // namespace qm::store
