// The word index of the inventory: built from the data file in record order, kept current by the
// store's watch of the inventory data slot, searched in title order.
#include "search/word_index.h"

#include <algorithm>
#include <cstring>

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

// `sorted` must be in ascending order; free_, free_now and noted_ are sorted before they are
// passed here.
bool Contains(const std::vector<uint32_t>& sorted, uint32_t record) {
  return std::binary_search(sorted.begin(), sorted.end(), record);
}

// Title order: the name key, then (for a file whose keys are not unique) the record number.
bool KeyBefore(std::string_view a, uint32_t a_record, std::string_view b, uint32_t b_record) {
  const int order = a.compare(b);
  return order != 0 ? order < 0 : a_record < b_record;
}

}  // namespace

// The watch calls back into this object, so it is taken off before the object goes. The store must
// therefore still exist at this point.
WordIndex::~WordIndex() {
  if (store_ != nullptr) store_->WatchDataSlot(kInventoryDataSlot, {});
}

void WordIndex::Watch(store::RecordStore& store) {
  // Moving to another store first ends the old store's watch, whose notices would otherwise mix
  // foreign record numbers into this index.
  if (store_ != nullptr) store_->WatchDataSlot(kInventoryDataSlot, {});
  store_ = &store;
  store.WatchDataSlot(kInventoryDataSlot, [this](uint32_t record) { Noted(record); });
  Restart();
}

bool WordIndex::Before(const Item& a, const Item& b) {
  return KeyBefore(a.key, a.record, b.key, b.record);
}

// Drops the index and any half-done build but keeps the store and its watch. The build's range is
// not reset here, as BuildStep sets it afresh when a build begins.
void WordIndex::Restart() {
  index_ = Layout();
  built_ = false;
  building_ = false;
  build_failure_ = StoreStatus::kOk;
  free_.clear();
  read_ = Layout();
  order_.clear();
  runs_.clear();
  laid_ = Layout();
  noted_.clear();
}

void WordIndex::Noted(uint32_t record) {
  // Records are numbered from 1, so 0 names no single record and everything read so far is
  // dropped.
  if (record == 0) {
    Restart();
    return;
  }
  // Before a build begins there is nothing to note: the build reads the file as it then is.
  if (!built_ && !building_) return;
  // Writes during a build are noted too, since the record may already have been read; Refresh
  // reads it again once the index is built. The same record may be noted several times.
  noted_.push_back(record);
  // So many writes since the last search that reading the file again costs less.
  if (noted_.size() > size() + read_.size() + kRecordsPerStep) Restart();
}

WordIndex::Item WordIndex::MakeItem(uint32_t record, const std::string& bytes) {
  using records::InventoryRecord;
  Item item;
  item.record = record;
  item.key = records::NameKey(bytes);
  // Every key must have exactly this length, because Layout finds key i by multiplying.
  item.key.resize(kNameKeyLength, ' ');
  item.text = Fold(Trimmed(records::SpanText(bytes, records::ItemSpan(&InventoryRecord::name))));
  // A blank between title and author: no word (words hold no blanks) runs from one into the other.
  item.text += ' ';
  item.text += Fold(Trimmed(records::SpanText(bytes, records::ItemSpan(&InventoryRecord::author))));
  return item;
}

std::string_view WordIndex::Layout::Key(size_t i) const {
  return std::string_view(keys).substr(i * kNameKeyLength, kNameKeyLength);
}

// Appends without checking the order, so callers put items in the order they want. `starts` holds
// one entry more than there are items, the last being the end of `texts`: the texts "AB" and "C",
// each with its end byte, give 0, 3, 5.
void WordIndex::Layout::Put(uint32_t record, std::string_view key, std::string_view text) {
  records.push_back(record);
  keys += key;
  texts += text;
  texts.push_back('\0');
  starts.push_back(texts.size());
}

// Closes the gaps in a single pass, moving each kept item down over the removed ones; the order of
// the rest is unchanged. `records_out` must be sorted.
void WordIndex::Layout::Remove(const std::vector<uint32_t>& records_out) {
  size_t kept = 0;
  size_t text_end = 0;
  for (size_t i = 0; i < size(); ++i) {
    const size_t start = starts[i];
    // The writes below touch `starts` no further than entry i, so entry i + 1 still holds its old
    // value here.
    const size_t length = starts[i + 1] - start;
    if (Contains(records_out, records[i])) continue;
    if (kept != i) {
      records[kept] = records[i];
      std::memmove(&keys[kept * kNameKeyLength], &keys[i * kNameKeyLength], kNameKeyLength);
      // A text may move down by less than its own length, so the two ranges can overlap.
      std::memmove(&texts[text_end], &texts[start], length);
      starts[kept] = text_end;
    }
    text_end += length;
    ++kept;
  }
  records.resize(kept);
  keys.resize(kept * kNameKeyLength);
  texts.resize(text_end);
  starts.resize(kept + 1);
  starts[kept] = text_end;
}

// Finds the first item that does not come before the new one and puts it there. This needs the
// layout to be in title order already.
void WordIndex::Layout::Insert(uint32_t record, std::string_view key, std::string_view text) {
  size_t low = 0;
  size_t high = size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (KeyBefore(Key(middle), records[middle], key, record)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const auto at = static_cast<std::ptrdiff_t>(low);
  const size_t start = starts[low];
  std::string ended(text);
  ended.push_back('\0');
  records.insert(records.begin() + at, record);
  keys.insert(low * kNameKeyLength, key);
  texts.insert(start, ended);
  starts.insert(starts.begin() + at, start);
  // The new item took over the old start at `low`; all later starts move up by its length.
  // Inserting three bytes as item 1 into starts 0, 3, 5 gives 0, 3, 3, 5 and then 0, 3, 6, 8.
  for (size_t j = low + 1; j < starts.size(); ++j) starts[j] += ended.size();
}

void WordIndex::Layout::Reserve(size_t items, size_t text_bytes) {
  records.reserve(items);
  starts.reserve(items + 1);
  keys.reserve(items * kNameKeyLength);
  texts.reserve(text_bytes);
}

// `a` and `b` are positions in read_, not record numbers.
bool WordIndex::InTitleOrder(uint32_t a, uint32_t b) const {
  return KeyBefore(read_.Key(a), read_.records[a], read_.Key(b), read_.records[b]);
}

// Does one slice of the build: first reading records in sorted runs, then merging the runs, then
// laying the items out in title order. True means call again. False means finished or failed,
// which built_ and build_failure_ tell apart; after a failure it does nothing until build_failure_
// is cleared.
bool WordIndex::BuildStep(uint32_t records) {
  if (built_ || store_ == nullptr || build_failure_ != StoreStatus::kOk) return false;
  records = std::max<uint32_t>(records, 1);
  if (!building_) {
    StoreStatus s = store_->RecordNumbers(kInventoryDataSlot, build_end_, free_);
    if (s != StoreStatus::kOk) {
      build_failure_ = s;
      return false;
    }
    std::sort(free_.begin(), free_.end());
    read_ = Layout();
    // build_end_ is one past the last number. With build_end_ 11 and 3 free numbers, 10 - 3 = 7
    // items are expected; the minimum keeps the subtraction from wrapping.
    const size_t expected = build_end_ - 1 - std::min<size_t>(free_.size(), build_end_ - 1);
    read_.Reserve(expected, expected * 64);
    order_.clear();
    order_.reserve(expected);
    runs_ = {0};
    noted_.clear();
    build_next_ = 1;
    building_ = true;
  }
  if (build_next_ >= build_end_) return SortStep(records);

  std::string bytes;
  // Comparing the distance left avoids adding past the end of the number range.
  const uint32_t stop = build_end_ - build_next_ > records ? build_next_ + records : build_end_;
  const size_t first = order_.size();
  for (; build_next_ < stop; ++build_next_) {
    if (Contains(free_, build_next_)) continue;
    if (StoreStatus s = store_->ReadRecordNumber(kInventoryDataSlot, build_next_, bytes);
        s != StoreStatus::kOk) {
      // Restart clears build_failure_, so the failure has to be stored after it.
      Restart();
      build_failure_ = s;
      return false;
    }
    const Item item = MakeItem(build_next_, bytes);
    order_.push_back(static_cast<uint32_t>(read_.size()));
    read_.Put(item.record, item.key, item.text);
  }
  const auto by_title = [this](uint32_t a, uint32_t b) { return InTitleOrder(a, b); };
  // Only this slice is sorted, and only positions move, not keys or texts. The run's end is then
  // noted in runs_ for SortStep to merge.
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(first), order_.end(), by_title);
  runs_.push_back(order_.size());
  return true;
}

bool WordIndex::SortStep(uint32_t records) {
  const auto at = [this](size_t i) { return order_.begin() + static_cast<std::ptrdiff_t>(i); };
  if (runs_.size() > 2) {
    // One level: runs 1 and 2, 3 and 4, ... merged; an odd last run stays as it is.
    const auto by_title = [this](uint32_t a, uint32_t b) { return InTitleOrder(a, b); };
    std::vector<size_t> merged = {0};
    size_t r = 0;
    // Bounds 0, 4, 8, 10 stand for three runs: the first pass merges two and leaves 0, 8, 10, the
    // next leaves 0, 10, which is fully sorted.
    for (; r + 2 < runs_.size(); r += 2) {
      std::inplace_merge(at(runs_[r]), at(runs_[r + 1]), at(runs_[r + 2]), by_title);
      merged.push_back(runs_[r + 2]);
    }
    if (r + 1 < runs_.size()) merged.push_back(runs_.back());
    runs_ = std::move(merged);
    return true;
  }
  // Laying out costs less per item than reading: a few slices' worth at a time.
  if (laid_.size() == 0) laid_.Reserve(read_.size(), read_.texts.size());
  const size_t stop = std::min(order_.size(), laid_.size() + size_t{records} * 4);
  for (size_t n = laid_.size(); n < stop; ++n) {
    const uint32_t i = order_[n];
    // Copying in title order is what makes Search find its hits in that order.
    laid_.Put(read_.records[i], read_.Key(i), read_.Text(i));
  }
  if (laid_.size() < order_.size()) return true;
  // The index is replaced only once the new layout is complete. noted_ is left alone, as it holds
  // the writes made during the build.
  index_ = std::move(laid_);
  laid_ = Layout();
  read_ = Layout();
  order_ = {};
  runs_ = {};
  free_ = {};
  building_ = false;
  built_ = true;
  return false;
}

// Takes each noted record out of the index and puts back those that still exist, as they now read,
// so additions, changes and deletions need no telling apart. All reading comes before the index is
// touched: on a failure the index and the notes remain, and the next search tries again.
StoreStatus WordIndex::Refresh() {
  if (noted_.empty()) return StoreStatus::kOk;
  std::sort(noted_.begin(), noted_.end());
  // A record noted twice would otherwise be added twice.
  noted_.erase(std::unique(noted_.begin(), noted_.end()), noted_.end());
  uint32_t next_new = 0;
  std::vector<uint32_t> free_now;
  if (StoreStatus s = store_->RecordNumbers(kInventoryDataSlot, next_new, free_now);
      s != StoreStatus::kOk) {
    return s;
  }
  std::sort(free_now.begin(), free_now.end());
  std::vector<Item> fresh;
  std::string bytes;
  for (const uint32_t record : noted_) {
    // A record that is now free or past the end is only removed.
    if (record >= next_new || Contains(free_now, record)) continue;
    if (StoreStatus s = store_->ReadRecordNumber(kInventoryDataSlot, record, bytes);
        s != StoreStatus::kOk) {
      return s;
    }
    fresh.push_back(MakeItem(record, bytes));
  }
  std::sort(fresh.begin(), fresh.end(), Before);

  // Each insertion shifts all that follows it, which pays for a few changes; for more, one merging
  // pass over the whole index is used.
  if (noted_.size() <= kChangesInPlace) {
    index_.Remove(noted_);
    for (const Item& item : fresh) index_.Insert(item.record, item.key, item.text);
    if (!store_->in_transaction()) noted_.clear();
    return StoreStatus::kOk;
  }
  // The items kept and the fresh ones merged in title order.
  Layout merged;
  merged.Reserve(size() + fresh.size(), index_.texts.size() + fresh.size() * 96);
  size_t next_fresh = 0;
  const auto put_fresh = [&] {
    const Item& item = fresh[next_fresh++];
    merged.Put(item.record, item.key, item.text);
  };
  for (size_t i = 0; i < size(); ++i) {
    const uint32_t record = index_.records[i];
    // The old copy is dropped here; the current one, if any, comes from `fresh`.
    if (Contains(noted_, record)) continue;
    const std::string_view key = index_.Key(i);
    while (next_fresh < fresh.size() &&
           KeyBefore(fresh[next_fresh].key, fresh[next_fresh].record, key, record)) {
      put_fresh();
    }
    merged.Put(record, key, index_.Text(i));
  }
  while (next_fresh < fresh.size()) put_fresh();
  index_ = std::move(merged);
  // Inside a transaction what was read may still be undone: it is read again next time.
  if (!store_->in_transaction()) noted_.clear();
  return StoreStatus::kOk;
}

StoreStatus WordIndex::Search(std::string_view typed, std::vector<uint32_t>& hits) {
  hits.clear();
  std::vector<std::string> words = FoldedWords(typed);
  // No words means no hits, although HoldsAll would accept every item.
  if (words.empty()) return StoreStatus::kOk;
  if (store_ == nullptr) return StoreStatus::kFileNotOpen;
  if (!built_) {
    // An earlier failure is forgotten, so each search tries again. A build already under way goes
    // on from where it stands.
    build_failure_ = StoreStatus::kOk;
    while (BuildStep(kRecordsPerStep)) {
    }
    if (!built_) return build_failure_;
  }
  if (StoreStatus s = Refresh(); s != StoreStatus::kOk) return s;

  // The longest word is looked for through all the texts at once; each item it is found in is
  // then asked for the other words.
  std::sort(words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  const std::string probe = words.front();
  words.erase(words.begin());
  const std::string_view all(index_.texts);
  const std::vector<size_t>& starts = index_.starts;
  size_t item = 0;
  for (size_t at = all.find(probe); at != std::string_view::npos; at = all.find(probe, at)) {
    while (starts[item + 1] <= at) ++item;
    if (HoldsAll(index_.Text(item), words)) hits.push_back(index_.records[item]);
    // Going on from the next item lists each item at most once, however often it holds the word.
    // With starts 0, 12, 20, a match at 3 belongs to item 0 and the search resumes at 12.
    at = starts[item + 1];
  }
  return StoreStatus::kOk;
}

// Counts reserved capacity, not just the part in use; the working layouts of a build are left out.
size_t WordIndex::BytesTaken() const {
  return index_.records.capacity() * sizeof(uint32_t) + index_.starts.capacity() * sizeof(size_t) +
         index_.keys.capacity() + index_.texts.capacity() + noted_.capacity() * sizeof(uint32_t);
}

}  // namespace qm::search
