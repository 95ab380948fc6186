// The word index: the folded title and author of every item of QMKINVN.DAT in memory, in title
// order, so that a search by words answers from memory within a frame on a large shop.
//
// It is built from one read of the data file in record order, a slice at a time (the program
// does it while the clerk is idle, before the first search; a search builds what is still
// missing). It stays current through the record store's watch of the inventory data slot: every
// record written (an add, a change, a deletion, a sale's posting, by any path) is noted, and read
// again at the next search; so is a write whose transaction was undone, which then reads as it
// was. A file opened or closed in the slot starts the index again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_store.h"
#include "store/store_status.h"

namespace qm::search {

class WordIndex {
 public:
  // Records read by one BuildStep: about a millisecond's work.
  static constexpr uint32_t kRecordsPerStep = 2048;

  WordIndex() = default;
  WordIndex(const WordIndex&) = delete;
  WordIndex& operator=(const WordIndex&) = delete;
  // Ends the watch.
  ~WordIndex();

  // Watches the inventory data slot of `store` (which must outlive the index, or be watched no
  // more) and starts the index anew.
  void Watch(store::RecordStore& store);

  // One slice of the build: reads up to `records` records. True when there is more to do; false
  // when the index is built, or when it cannot be (no store, the file not open, a read that
  // failed): further steps then do nothing, and the next search tries again and answers the
  // failure.
  bool BuildStep(uint32_t records = kRecordsPerStep);
  bool built() const { return built_; }

  // The record numbers of the items whose title or author holds every word typed (folded, see
  // search/fold.h: case and accents do not count, a word may be part of a longer one), in title
  // order: the order of their name keys, as QMKINVN2.KEY has them. The index is first brought up
  // to date. `hits` is empty for a text of blanks or on a failure, whose status is answered.
  store::StoreStatus Search(std::string_view typed, std::vector<uint32_t>& hits);

  // The items in the index, and the bytes it takes (its entries and their texts).
  size_t size() const { return entries_.size(); }
  size_t BytesTaken() const;

 private:
  struct Entry {
    // The name key (51 bytes, the title order), then the folded title and author.
    std::string text;
    uint32_t record = 0;
  };
  static bool Before(const Entry& a, const Entry& b);

  // Forgets everything: the next step or search builds anew.
  void Restart();
  // Called by the store's watch: 0 for the whole file.
  void Noted(uint32_t record);
  // The entry of record `record`, whose text is `bytes`.
  static Entry MakeEntry(uint32_t record, const std::string& bytes);
  // Reads again every record noted since the last search.
  store::StoreStatus Refresh();

  store::RecordStore* store_ = nullptr;
  std::vector<Entry> entries_;  // in title order once built
  bool built_ = false;
  store::StoreStatus build_failure_ = store::StoreStatus::kOk;

  // The build under way: the records handed out when it began, the free ones among them (in
  // order), and the next to read.
  bool building_ = false;
  uint32_t build_end_ = 0;
  uint32_t build_next_ = 0;
  std::vector<uint32_t> free_;

  // Records written since they were last read.
  std::vector<uint32_t> noted_;
};

}  // namespace qm::search
