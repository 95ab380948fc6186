// The word index of the inventory: built from the data file in record order, kept current by the
// store's watch of the inventory data slot, searched in title order.
#include "search/word_index.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "records/inventory_record.h"
#include "records/text.h"
#include "search/fold.h"

namespace qm::search {

namespace {

using records::kInventoryDataSlot;
using records::kNameKeyLength;
using store::StoreStatus;

// The text without the blanks that fill its member on the right.
std::string_view Trimmed(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool Contains(const std::vector<uint32_t>& sorted, uint32_t record) {
  return std::binary_search(sorted.begin(), sorted.end(), record);
}

}  // namespace

WordIndex::~WordIndex() {
  if (store_ != nullptr) store_->WatchDataSlot(kInventoryDataSlot, {});
}

void WordIndex::Watch(store::RecordStore& store) {
  if (store_ != nullptr) store_->WatchDataSlot(kInventoryDataSlot, {});
  store_ = &store;
  store.WatchDataSlot(kInventoryDataSlot, [this](uint32_t record) { Noted(record); });
  Restart();
}

bool WordIndex::Before(const Entry& a, const Entry& b) {
  const int order = std::memcmp(a.text.data(), b.text.data(), kNameKeyLength);
  return order != 0 ? order < 0 : a.record < b.record;
}

void WordIndex::Restart() {
  entries_.clear();
  built_ = false;
  building_ = false;
  build_failure_ = StoreStatus::kOk;
  free_.clear();
  noted_.clear();
}

void WordIndex::Noted(uint32_t record) {
  if (record == 0) {
    Restart();
    return;
  }
  // Before a build begins there is nothing to note: the build reads the file as it then is.
  if (!built_ && !building_) return;
  noted_.push_back(record);
  // So many writes since the last search that reading the file again costs less.
  if (noted_.size() > entries_.size() + kRecordsPerStep) Restart();
}

WordIndex::Entry WordIndex::MakeEntry(uint32_t record, const std::string& bytes) {
  using records::InventoryRecord;
  Entry entry;
  entry.record = record;
  entry.text = records::NameKey(bytes);
  entry.text.resize(kNameKeyLength, ' ');
  entry.text += Fold(Trimmed(records::SpanText(bytes, records::ItemSpan(&InventoryRecord::name))));
  // A blank between title and author: no word (words hold no blanks) runs from one into the other.
  entry.text += ' ';
  entry.text +=
      Fold(Trimmed(records::SpanText(bytes, records::ItemSpan(&InventoryRecord::author))));
  entry.text.shrink_to_fit();
  return entry;
}

bool WordIndex::BuildStep(uint32_t records) {
  if (built_ || store_ == nullptr || build_failure_ != StoreStatus::kOk) return false;
  if (!building_) {
    StoreStatus s = store_->RecordNumbers(kInventoryDataSlot, build_end_, free_);
    if (s != StoreStatus::kOk) {
      build_failure_ = s;
      return false;
    }
    std::sort(free_.begin(), free_.end());
    entries_.clear();
    entries_.reserve(build_end_ - 1 - std::min<size_t>(free_.size(), build_end_ - 1));
    noted_.clear();
    build_next_ = 1;
    building_ = true;
  }
  std::string bytes;
  const uint32_t stop = build_end_ - build_next_ > records ? build_next_ + records : build_end_;
  for (; build_next_ < stop; ++build_next_) {
    if (Contains(free_, build_next_)) continue;
    if (StoreStatus s = store_->ReadRecordNumber(kInventoryDataSlot, build_next_, bytes);
        s != StoreStatus::kOk) {
      Restart();
      build_failure_ = s;
      return false;
    }
    entries_.push_back(MakeEntry(build_next_, bytes));
  }
  if (build_next_ < build_end_) return true;
  std::sort(entries_.begin(), entries_.end(), Before);
  free_.clear();
  free_.shrink_to_fit();
  building_ = false;
  built_ = true;
  return false;
}

StoreStatus WordIndex::Refresh() {
  if (noted_.empty()) return StoreStatus::kOk;
  std::sort(noted_.begin(), noted_.end());
  noted_.erase(std::unique(noted_.begin(), noted_.end()), noted_.end());
  uint32_t next_new = 0;
  std::vector<uint32_t> free_now;
  if (StoreStatus s = store_->RecordNumbers(kInventoryDataSlot, next_new, free_now);
      s != StoreStatus::kOk) {
    return s;
  }
  std::sort(free_now.begin(), free_now.end());
  std::vector<Entry> fresh;
  std::string bytes;
  for (const uint32_t record : noted_) {
    if (record >= next_new || Contains(free_now, record)) continue;
    if (StoreStatus s = store_->ReadRecordNumber(kInventoryDataSlot, record, bytes);
        s != StoreStatus::kOk) {
      return s;
    }
    fresh.push_back(MakeEntry(record, bytes));
  }
  std::erase_if(entries_, [this](const Entry& entry) { return Contains(noted_, entry.record); });
  std::sort(fresh.begin(), fresh.end(), Before);
  const auto old_end = static_cast<std::ptrdiff_t>(entries_.size());
  entries_.insert(entries_.end(), std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
  std::inplace_merge(entries_.begin(), entries_.begin() + old_end, entries_.end(), Before);
  // Inside a transaction what was read may still be undone: it is read again next time.
  if (!store_->in_transaction()) noted_.clear();
  return StoreStatus::kOk;
}

StoreStatus WordIndex::Search(std::string_view typed, std::vector<uint32_t>& hits) {
  hits.clear();
  const std::vector<std::string> words = FoldedWords(typed);
  if (words.empty()) return StoreStatus::kOk;
  if (store_ == nullptr) return StoreStatus::kFileNotOpen;
  if (!built_) {
    build_failure_ = StoreStatus::kOk;
    while (BuildStep(kRecordsPerStep)) {
    }
    if (!built_) return build_failure_;
  }
  if (StoreStatus s = Refresh(); s != StoreStatus::kOk) return s;
  for (const Entry& entry : entries_) {
    if (HoldsAll(std::string_view(entry.text).substr(kNameKeyLength), words)) {
      hits.push_back(entry.record);
    }
  }
  return StoreStatus::kOk;
}

size_t WordIndex::BytesTaken() const {
  size_t bytes = entries_.capacity() * sizeof(Entry) + noted_.capacity() * sizeof(uint32_t);
  for (const Entry& entry : entries_) bytes += entry.text.capacity() + 1;
  return bytes;
}

}  // namespace qm::search
