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
  // Records read by one BuildStep: a few milliseconds' work.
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

  // The items in the index, and the bytes it takes (its arrays).
  size_t size() const { return index_.size(); }
  size_t BytesTaken() const;

 private:
  // An item as read from its record: its record number, name key and folded text.
  struct Item {
    uint32_t record = 0;
    std::string key;
    std::string text;
  };
  static bool Before(const Item& a, const Item& b);
  static Item MakeItem(uint32_t record, const std::string& bytes);
  // Makes the index of the items read, a slice of about `records` at a time; true while there is
  // more to do.
  bool SortStep(uint32_t records);

  // The index, in title order, laid out in a few arrays so that a search reads memory in one
  // sweep: item i is record records[i], its name key the 51 bytes of keys from i * 51, its folded
  // title and author the bytes of texts from starts[i] up to the 0 byte before starts[i + 1].
  struct Layout {
    std::vector<uint32_t> records;
    std::vector<size_t> starts = {0};
    std::string keys;
    std::string texts;

    size_t size() const { return records.size(); }
    std::string_view Key(size_t i) const;
    std::string_view Text(size_t i) const {
      return {&texts[starts[i]], starts[i + 1] - starts[i] - 1};
    }
    // Appends an item (at the end of the title order).
    void Put(uint32_t record, std::string_view key, std::string_view text);
    void Reserve(size_t items, size_t text_bytes);
    // Takes out the items of the records given (in order), in place.
    void Remove(const std::vector<uint32_t>& records_out);
    // Puts an item in at its place in title order, in place.
    void Insert(uint32_t record, std::string_view key, std::string_view text);
  };
  // Up to this many records read again are put in place; more, and the index is laid out anew.
  static constexpr size_t kChangesInPlace = 32;

  // Forgets everything: the next step or search builds anew.
  void Restart();
  // Called by the store's watch: 0 for the whole file.
  void Noted(uint32_t record);
  // Reads again every record noted since the last search.
  store::StoreStatus Refresh();

  store::RecordStore* store_ = nullptr;
  Layout index_;
  bool built_ = false;
  store::StoreStatus build_failure_ = store::StoreStatus::kOk;

  // The build under way, in slices that each take about a millisecond: the records handed out
  // when it began, the free ones among them (in order) and the next to read; the items read so
  // far in record order, and their positions there in title order, sorted a slice at a time
  // (each sorted run begins at a number of runs_, the last number being the end), then merged a
  // level of runs at a time, then laid out as the index a slice at a time.
  bool building_ = false;
  uint32_t build_end_ = 0;
  uint32_t build_next_ = 0;
  std::vector<uint32_t> free_;
  Layout read_;
  std::vector<uint32_t> order_;
  std::vector<size_t> runs_;
  Layout laid_;  // the index being laid out from order_, a slice at a time
  bool InTitleOrder(uint32_t a, uint32_t b) const;

  // Records written since they were last read.
  std::vector<uint32_t> noted_;
};

}  // namespace qm::search
