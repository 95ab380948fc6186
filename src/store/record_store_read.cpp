// The slot operations that read: find, the steps and the info questions.
#include <cstdint>
#include <string>
#include <vector>

#include "store/btree.h"
#include "store/record_store.h"

namespace qm::store {
namespace {

// Looks up records by key, steps through them in key order and reports counts and record numbers.
// Lookups turn slot numbers into an open key file and data file, pad or cut the caller's strings
// to those files' lengths, let a tree pick the entry, then load the record it points at. The tree
// object lives for one call only; the position a step starts from stays with the key file, so a
// find, a reset or an earlier step decides what the next step returns. Finds and steps also set
// the data file's current record, 0 after a failure.
void Fit(std::string& text, int n) { text.resize(static_cast<size_t>(n), ' '); }

// The pointer is borrowed from the string and holds only while that string lives unchanged.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The record a key found by the tree points at. A real key must point at a record handed out;
// the null key's record 0 reads as zero bytes.
StoreStatus LoadRecord(KeyFile& k, DataFile& d, const BTree& tree, std::string* record) {
  uint32_t n = tree.found_record();
  // Checked before the read, so that a bad pointer in the tree is charged to the key file, not to
  // the data file.
  if (tree.found_key()[0] != 0 && !d.IsRecordNumber(n)) return k.MarkDamaged();
  return d.ReadRecord(n, record);
}

}  // namespace

StoreStatus RecordStore::FindRecord(int key_slot, int data_slot, std::string& key,
                                    std::string& record) {
  KeySlot* k = Key(key_slot);
  DataSlot* d = Data(data_slot);
  if (k == nullptr || d == nullptr) return StoreStatus::kFileNotOpen;
  Fit(key, k->file.key_length());
  Fit(record, d->file.record_length());
  // Refused before anything but the two strings changes: the current record and the key file's
  // position stay as they were.
  if (static_cast<uint8_t>(key[0]) == 0) return StoreStatus::kInvalidNullKey;
  DataFileHeader& dh = d->file.header();
  d->current_freed = false;
  BTree tree(k->file);
  StoreStatus s = tree.Find(Bytes(key));
  // Read into a local string, so a failed read leaves the caller's record as Fit made it.
  std::string found;
  if (s == StoreStatus::kOk) s = LoadRecord(k->file, d->file, tree, &found);
  if (s != StoreStatus::kOk) {
    dh.current_record = 0;
    return Seal(s, k, d);
  }
  record = found;
  dh.current_record = tree.found_record();
  return StoreStatus::kOk;
}

// Shared by GetNext and GetPrev, which must fit both strings first: key.size() is taken as the key
// length here.
StoreStatus RecordStore::Step(KeySlot& k, DataSlot& d, bool forward, std::string& key,
                              std::string& record) {
  DataFileHeader& dh = d.file.header();
  d.current_freed = false;
  BTree tree(k.file);
  StoreStatus s;
  if (forward) {
    s = tree.StepForward();
    // The null key is reached only from the start: step over it.
    if (s == StoreStatus::kOk && tree.found_key()[0] == 0) s = tree.StepForward();
  } else {
    s = tree.StepBackward();
    // Reaching the null key is reaching the top; the position rests on it.
    if (s == StoreStatus::kOk && tree.found_key()[0] == 0) s = StoreStatus::kTopOfFile;
    // Covers both ways to the top, the tree's own answer and the null key. Both strings are
    // blanked at full length; a failed forward step leaves them alone.
    if (s == StoreStatus::kTopOfFile) {
      key.assign(key.size(), ' ');
      record.assign(record.size(), ' ');
    }
  }
  std::string found;
  if (s == StoreStatus::kOk) s = LoadRecord(k.file, d.file, tree, &found);
  if (s != StoreStatus::kOk) {
    dh.current_record = 0;
    return Seal(s, &k, &d);
  }
  // The explicit length copies zero bytes inside a key too.
  key.assign(reinterpret_cast<const char*>(tree.found_key()), key.size());
  record = found;
  dh.current_record = tree.found_record();
  return StoreStatus::kOk;
}

StoreStatus RecordStore::GetNext(int key_slot, int data_slot, std::string& key,
                                 std::string& record) {
  KeySlot* k = Key(key_slot);
  DataSlot* d = Data(data_slot);
  if (k == nullptr || d == nullptr) return StoreStatus::kFileNotOpen;
  Fit(key, k->file.key_length());
  Fit(record, d->file.record_length());
  return Step(*k, *d, true, key, record);
}

StoreStatus RecordStore::GetPrev(int key_slot, int data_slot, std::string& key,
                                 std::string& record) {
  KeySlot* k = Key(key_slot);
  DataSlot* d = Data(data_slot);
  if (k == nullptr || d == nullptr) return StoreStatus::kFileNotOpen;
  Fit(key, k->file.key_length());
  Fit(record, d->file.record_length());
  return Step(*k, *d, false, key, record);
}

StoreStatus RecordStore::GetFirst(int key_slot, int data_slot, std::string& key,
                                  std::string& record) {
  KeySlot* k = Key(key_slot);
  // Resets only when both slots are open, so a call that fails leaves the position alone; GetNext
  // then reports the closed slot.
  if (k != nullptr && Data(data_slot) != nullptr) k->file.ResetPosition();
  return GetNext(key_slot, data_slot, key, record);
}

StoreStatus RecordStore::GetLast(int key_slot, int data_slot, std::string& key,
                                 std::string& record) {
  KeySlot* k = Key(key_slot);
  DataSlot* d = Data(data_slot);
  if (k == nullptr || d == nullptr) return StoreStatus::kFileNotOpen;
  // A find of a probe larger than every stored key leaves the position after the last one.
  std::string probe(static_cast<size_t>(k->file.key_length()), ' ');
  probe[0] = static_cast<char>(0xFF);
  BTree tree(k->file);
  StoreStatus s = tree.Find(Bytes(probe));
  d->file.header().current_record = 0;
  // The probe is expected to miss, so an ordinary miss is dropped and GetPrev supplies the result.
  if (IsUntrusted(s)) return Seal(s, k, d);
  return GetPrev(key_slot, data_slot, key, record);
}

StoreStatus RecordStore::DataFileInfo(int data_slot, int& record_length, int32_t& record_count,
                                      int& handle) {
  DataSlot* d = Data(data_slot);
  // The outputs are zeroed so that the caller never reads stale figures from a closed slot.
  if (d == nullptr) {
    record_length = 0;
    record_count = 0;
    handle = 0;
    return StoreStatus::kFileNotOpen;
  }
  record_length = d->file.record_length();
  record_count = static_cast<int32_t>(d->file.header().live_count);
  handle = d->handle;
  return StoreStatus::kOk;
}

StoreStatus RecordStore::KeyFileInfo(int key_slot, int& key_length, int32_t& key_count,
                                     int& handle) {
  KeySlot* k = Key(key_slot);
  if (k == nullptr) {
    key_length = 0;
    key_count = 0;
    handle = 0;
    return StoreStatus::kFileNotOpen;
  }
  uint32_t stored = k->file.header().key_count;
  key_length = k->file.key_length();
  // The stored count includes the null key: 5 stored gives 4. The test for 0 keeps the unsigned
  // subtraction from wrapping, which would give -1 after the cast.
  key_count = static_cast<int32_t>(stored > 0 ? stored - 1 : 0);
  handle = k->handle;
  return StoreStatus::kOk;
}

StoreStatus RecordStore::ResetPosition(int key_slot) {
  KeySlot* k = Key(key_slot);
  if (k == nullptr) return StoreStatus::kFileNotOpen;
  k->file.ResetPosition();
  return StoreStatus::kOk;
}

StoreStatus RecordStore::RecordNumbers(int data_slot, uint32_t& next_new,
                                       std::vector<uint32_t>& free_records) {
  DataSlot* d = Data(data_slot);
  free_records.clear();
  // A closed slot thus answers with an empty list and 1.
  next_new = 1;
  if (d == nullptr) return StoreStatus::kFileNotOpen;
  next_new = d->file.header().next_new;
  return d->file.FreeNumbers(&free_records);
}

StoreStatus RecordStore::ReadRecordNumber(int data_slot, uint32_t n, std::string& record) {
  DataSlot* d = Data(data_slot);
  if (d == nullptr) return StoreStatus::kFileNotOpen;
  if (n == 0) return StoreStatus::kInvalidRecordNumber;
  // A failed read would mark the file damaged; the reader here only looks.
  const bool damaged = d->file.is_damaged();
  StoreStatus s = d->file.ReadRecord(n, &record);
  // Only a mark set by this read is cleared; a file already damaged before it stays so. The state
  // is saved after the read, so nothing but the flag is put back.
  if (s != StoreStatus::kOk && !damaged) {
    DataFile::State state = d->file.SaveState();
    state.damaged = false;
    d->file.RestoreState(state);
  }
  return s;
}

}  // namespace qm::store
