// The slot operations: argument checks, text fitting and CurrentRecord, over the B-tree engine
// and the data files.
#include "store/record_store.h"

#include <cstdlib>

#include "store/btree.h"
#include "store/free_space.h"

namespace qm::store {
namespace {

constexpr int kFirstHandle = 5;

// Blank-fills or cuts a text to exactly n bytes.
void Fit(std::string& text, int n) { text.resize(static_cast<size_t>(n), ' '); }

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Keys starting with byte 0 are refused everywhere; byte 255 also by adds and deletes.
bool RefusedKey(const std::string& key, bool add_or_delete) {
  auto first = static_cast<uint8_t>(key[0]);
  return first == 0 || (add_or_delete && first == 0xFF);
}

// The absolute value of a slot number, or -1 when it is out of range.
int SlotIndex(int slot, bool* negative) {
  if (negative != nullptr && slot < 0) *negative = true;
  if (slot <= -kSlotCount || slot >= kSlotCount) return -1;
  return std::abs(slot);
}

}  // namespace

RecordStore::RecordStore(platform::FileSystem& files, StoreOptions options)
    : files_(files), log_(files), logged_(files, log_), options_(options) {}
RecordStore::~RecordStore() = default;

RecordStore::DataSlot* RecordStore::Data(int slot, bool* negative) {
  int i = SlotIndex(slot, negative);
  return i < 0 ? nullptr : data_[i].get();
}

RecordStore::KeySlot* RecordStore::Key(int slot, bool* negative) {
  int i = SlotIndex(slot, negative);
  return i < 0 ? nullptr : keys_[i].get();
}

int RecordStore::NewHandle() const {
  for (int h = kFirstHandle;; ++h) {
    bool used = false;
    for (const auto& d : data_) used = used || (d && d->handle == h);
    for (const auto& k : keys_) used = used || (k && k->handle == h);
    if (!used) return h;
  }
}

namespace {

// A new file is on the disk, bytes and name, before the log may name it.
StoreStatus SyncNew(platform::FileSystem& files, const std::string& name, StoreStatus created) {
  if (created != StoreStatus::kOk) return created;
  std::unique_ptr<platform::File> file;
  if (files.Open(name, &file) != platform::IoStatus::kOk) return StoreStatus::kIoFailed;
  // As a flush whose commit fails: the file is there, but maybe not on the disk.
  if (file->Sync() != platform::IoStatus::kOk || files.SyncFolder() != platform::IoStatus::kOk) {
    return StoreStatus::kSyncFailed;
  }
  return StoreStatus::kOk;
}

}  // namespace

StoreStatus RecordStore::CreateDataFile(const std::string& name, int record_length) {
  if (StoreStatus s = Recover(); s != StoreStatus::kOk) return s;
  return SyncNew(files_, name, DataFile::Create(files_, name, record_length));
}

StoreStatus RecordStore::CreateKeyFile(const std::string& name, int key_length) {
  if (StoreStatus s = Recover(); s != StoreStatus::kOk) return s;
  return SyncNew(files_, name, KeyFile::Create(files_, name, key_length));
}

StoreStatus RecordStore::Recover() { return log_.Recover(); }

StoreStatus RecordStore::Checkpoint() {
  if (group_open_) return StoreStatus::kOk;
  return log_.Checkpoint(/*tidy=*/true);
}

StoreStatus RecordStore::WriteBackSlice() {
  if (group_open_) return StoreStatus::kOk;
  return log_.CheckpointSlice();
}

StoreStatus RecordStore::CheckpointIfLastClosed(StoreStatus closed) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (data_[i] || keys_[i]) return closed;
  }
  // With the last file closed the shop's files get every change back, as another program
  // reading them expects.
  StoreStatus s = Checkpoint();
  return closed != StoreStatus::kOk ? closed : s;
}

template <typename Op>
StoreStatus RecordStore::Atomic(KeySlot* k, DataSlot* d, bool commit, Op op) {
  // A commit that could not be taken back leaves the log for the next start to decide.
  if (log_.stuck()) return StoreStatus::kLogStuck;
  if (group_open_) {
    // Within a transaction a failure undoes all of it.
    if (group_failure_ != StoreStatus::kOk) return group_failure_;
    StoreStatus s = op();
    const bool failed = s == StoreStatus::kDiskFull || IsUntrusted(s) || log_.write_failed();
    if (!failed) return s;
    // Damage found (not a failed write, nor a full disk) keeps the slots of this operation
    // sealed after the undo.
    const bool damage_found = !log_.write_failed() && IsUntrusted(s);
    if (log_.write_failed()) s = log_.FailureStatus();
    UndoGroup(damage_found ? k : nullptr, damage_found ? d : nullptr);
    group_failure_ = s;
    // Until the transaction ends, no file may be written outside it either.
    log_.set_refusing(true);
    return s;
  }
  KeyFile::State key_state;
  DataFile::State data_state;
  bool current_freed = false;
  if (k != nullptr) key_state = k->file.SaveState();
  if (d != nullptr) {
    data_state = d->file.SaveState();
    current_freed = d->current_freed;
  }
  log_.Begin();
  StoreStatus s = op();
  bool failed = s == StoreStatus::kDiskFull || IsUntrusted(s) || log_.write_failed();
  RedoLog::Outcome outcome = log_.End(failed, commit);
  if (outcome == RedoLog::Outcome::kDone) return s;
  // The files are as they were: forget what the operation changed in memory.
  if (k != nullptr) k->file.RestoreState(key_state);
  if (d != nullptr) {
    d->file.RestoreState(data_state);
    d->current_freed = current_freed;
  }
  // A failed write that was undone leaves the files exactly as they were, so they may be written
  // again (the caller can then undo its own earlier steps). Damage found on the way, or an undo
  // that failed, stops every write to them for the rest of the run.
  const bool sound_again = outcome == RedoLog::Outcome::kUndone && log_.write_failed();
  if (!sound_again) MarkSlotsDamaged(k, d);
  if (s == StoreStatus::kOk || !failed) s = log_.FailureStatus();
  // A commit that could not be forced to disk answers as the flush's commit does.
  if (commit && log_.sync_failed()) s = StoreStatus::kSyncFailed;
  return s;
}

StoreStatus RecordStore::BeginTransaction() {
  if (log_.stuck()) return StoreStatus::kLogStuck;
  if (group_open_) return StoreStatus::kTransactionOpen;
  for (int i = 0; i < kSlotCount; ++i) {
    group_saved_.key_saved[i] = keys_[i] != nullptr;
    if (keys_[i]) group_saved_.keys[i] = keys_[i]->file.SaveState();
    group_saved_.data_saved[i] = data_[i] != nullptr;
    if (data_[i]) {
      group_saved_.data[i] = data_[i]->file.SaveState();
      group_saved_.current_freed[i] = data_[i]->current_freed;
    }
  }
  group_open_ = true;
  group_failure_ = StoreStatus::kOk;
  log_.Begin();
  return StoreStatus::kOk;
}

void RecordStore::RestoreGroupSlots() {
  // A slot opened since the group began holds nothing the group wrote.
  for (int i = 0; i < kSlotCount; ++i) {
    if (keys_[i] && group_saved_.key_saved[i]) keys_[i]->file.RestoreState(group_saved_.keys[i]);
    if (data_[i] && group_saved_.data_saved[i]) {
      data_[i]->file.RestoreState(group_saved_.data[i]);
      data_[i]->current_freed = group_saved_.current_freed[i];
    }
  }
}

void RecordStore::UndoGroup(KeySlot* damaged_k, DataSlot* damaged_d) {
  // An undo writes nothing, so it cannot fail: done or undone, the files are as before.
  static_cast<void>(log_.End(true));
  // The files are as they were when the transaction began, and so are the slots.
  RestoreGroupSlots();
  MarkSlotsDamaged(damaged_k, damaged_d);
}

StoreStatus RecordStore::CommitTransaction() {
  if (!group_open_) return StoreStatus::kOk;
  StoreStatus s = group_failure_;
  if (s == StoreStatus::kOk) {
    // Writing the log may fail too: then the transaction is undone after all.
    if (log_.End(false, /*sync=*/true) != RedoLog::Outcome::kDone) {
      RestoreGroupSlots();
      s = log_.sync_failed() ? StoreStatus::kSyncFailed : log_.FailureStatus();
    }
  }
  group_open_ = false;
  group_failure_ = StoreStatus::kOk;
  log_.set_refusing(false);
  return s;
}

void RecordStore::RollbackTransaction() {
  if (!group_open_) return;
  if (group_failure_ == StoreStatus::kOk) UndoGroup(nullptr, nullptr);
  group_open_ = false;
  group_failure_ = StoreStatus::kOk;
  log_.set_refusing(false);
}

StoreStatus RecordStore::OpenDataFile(const std::string& name, int data_slot) {
  int i = SlotIndex(data_slot, nullptr);
  if (i < 0) return StoreStatus::kFileNotOpen;
  if (data_[i]) return StoreStatus::kSlotInUse;
  if (StoreStatus s = Recover(); s != StoreStatus::kOk) return s;
  auto slot = std::make_unique<DataSlot>();
  if (StoreStatus s = slot->file.Open(logged_, name, options_.record_cache_bytes);
      s != StoreStatus::kOk) {
    return s;
  }
  slot->name = name;
  slot->handle = NewHandle();
  slot->file.set_write_notice(watches_[i]);
  data_[i] = std::move(slot);
  if (watches_[i]) watches_[i](0);
  return StoreStatus::kOk;
}

void RecordStore::WatchDataSlot(int data_slot, std::function<void(uint32_t)> watch) {
  int i = SlotIndex(data_slot, nullptr);
  if (i < 0) return;
  watches_[i] = std::move(watch);
  if (data_[i]) data_[i]->file.set_write_notice(watches_[i]);
}

StoreStatus RecordStore::OpenKeyFile(const std::string& name, int key_slot) {
  int i = SlotIndex(key_slot, nullptr);
  if (i < 0) return StoreStatus::kFileNotOpen;
  if (keys_[i]) return StoreStatus::kSlotInUse;
  if (StoreStatus s = Recover(); s != StoreStatus::kOk) return s;
  auto slot = std::make_unique<KeySlot>();
  if (StoreStatus s = slot->file.Open(logged_, name, options_.node_cache_nodes);
      s != StoreStatus::kOk) {
    return s;
  }
  slot->name = name;
  slot->handle = NewHandle();
  keys_[i] = std::move(slot);
  return StoreStatus::kOk;
}

StoreStatus RecordStore::CloseDataFile(int data_slot) {
  int i = SlotIndex(data_slot, nullptr);
  if (i < 0 || !data_[i]) return StoreStatus::kFileNotOpen;
  DataSlot* d = data_[i].get();
  StoreStatus s = Atomic(nullptr, d, false, [&] { return d->file.Flush(false); });
  d->file.Release();
  data_[i].reset();
  if (watches_[i]) watches_[i](0);
  return CheckpointIfLastClosed(s);
}

StoreStatus RecordStore::CloseKeyFile(int key_slot) {
  int i = SlotIndex(key_slot, nullptr);
  if (i < 0 || !keys_[i]) return StoreStatus::kFileNotOpen;
  KeySlot* k = keys_[i].get();
  StoreStatus s = Atomic(k, nullptr, false, [&] { return k->file.Flush(false); });
  k->file.Release();
  keys_[i].reset();
  return CheckpointIfLastClosed(s);
}

StoreStatus RecordStore::FlushDataFile(int data_slot, int commit) {
  DataSlot* d = Data(data_slot);
  if (d == nullptr) return StoreStatus::kFileNotOpen;
  return Atomic(nullptr, d, commit != 0, [&] { return d->file.Flush(commit != 0); });
}

StoreStatus RecordStore::FlushKeyFile(int key_slot, int commit) {
  KeySlot* k = Key(key_slot);
  if (k == nullptr) return StoreStatus::kFileNotOpen;
  return Atomic(k, nullptr, commit != 0, [&] { return k->file.Flush(commit != 0); });
}

StoreStatus RecordStore::Seal(StoreStatus s, KeySlot* k, DataSlot* d) {
  if (IsUntrusted(s)) MarkSlotsDamaged(k, d);
  return s;
}

void RecordStore::MarkSlotsDamaged(KeySlot* k, DataSlot* d) {
  // The answer each file gives is the caller's own status, already in hand.
  if (k != nullptr) static_cast<void>(k->file.MarkDamaged());
  if (d != nullptr) static_cast<void>(d->file.MarkDamaged());
}

StoreStatus RecordStore::CheckFreeSpace(const KeySlot& k, const DataSlot& d) {
  // The key file's volume needs 2 free clusters, and (the data file being on the same volume)
  // as many more as one record takes.
  Clusters clusters;
  if (StoreStatus s = QueryClusters(files_, k.name, &clusters); s != StoreStatus::kOk) return s;
  if (clusters.free < 2 + clusters.For(d.file.record_length())) return StoreStatus::kDiskFull;
  return StoreStatus::kOk;
}

StoreStatus RecordStore::Insert(int key_slot, int data_slot, std::string& key,
                                const std::string* record) {
  bool negative = false;
  KeySlot* k = Key(key_slot, &negative);
  DataSlot* d = Data(data_slot, &negative);
  if (k == nullptr || d == nullptr) return StoreStatus::kFileNotOpen;
  Fit(key, k->file.key_length());
  if (RefusedKey(key, true)) return StoreStatus::kInvalidNullKey;
  DataFileHeader& dh = d->file.header();
  if (record == nullptr && (dh.current_record == 0 || d->current_freed)) {
    return StoreStatus::kDataPointerInvalid;
  }
  if (k->file.is_damaged() || (record != nullptr && d->file.is_damaged())) {
    return Seal(StoreStatus::kFileDamaged, k, d);
  }
  auto precheck = [&]() -> StoreStatus {
    if (!negative) {
      if (StoreStatus s = CheckFreeSpace(*k, *d); s != StoreStatus::kOk) return s;
    }
    if (record != nullptr && !d->file.CanAllocate()) return StoreStatus::kDiskFull;
    return StoreStatus::kOk;
  };
  auto take_record = [&](uint32_t* n) -> StoreStatus {
    if (record == nullptr) {
      *n = dh.current_record;
      return StoreStatus::kOk;
    }
    if (StoreStatus s = d->file.AllocateRecord(n); s != StoreStatus::kOk) return s;
    d->current_freed = false;
    dh.live_count++;
    return d->file.WriteRecord(*n, *record);
  };
  BTree tree(k->file);
  StoreStatus s = tree.Insert(Bytes(key), precheck, take_record);
  if (s == StoreStatus::kKeyExists) {
    dh.current_record = 0;
    d->current_freed = false;
  }
  // AddKey only reads the data file's current record: a failure of the key file leaves the data
  // file as sound as it was.
  return Seal(s, k, record != nullptr ? d : nullptr);
}

StoreStatus RecordStore::AddRecord(int key_slot, int data_slot, std::string& key,
                                   std::string& record) {
  if (DataSlot* d = Data(data_slot); d != nullptr) Fit(record, d->file.record_length());
  return Atomic(Key(key_slot), Data(data_slot), false,
                [&] { return Insert(key_slot, data_slot, key, &record); });
}

StoreStatus RecordStore::AddKey(int key_slot, int data_slot, std::string& key) {
  // Only the key file is written; the data slot's CurrentRecord is read.
  return Atomic(Key(key_slot), nullptr, false,
                [&] { return Insert(key_slot, data_slot, key, nullptr); });
}

StoreStatus RecordStore::Remove(int key_slot, DataSlot* d, std::string& key) {
  KeySlot* k = Key(key_slot);
  if (k == nullptr) return StoreStatus::kFileNotOpen;
  Fit(key, k->file.key_length());
  if (RefusedKey(key, true)) return StoreStatus::kInvalidNullKey;
  if (k->file.is_damaged() || (d != nullptr && d->file.is_damaged())) {
    return Seal(StoreStatus::kFileDamaged, k, d);
  }
  auto check_record = [&](uint32_t n) -> StoreStatus {
    if (d != nullptr && !d->file.IsRecordNumber(n)) return k->file.MarkDamaged();
    return StoreStatus::kOk;
  };
  uint32_t freed = 0;
  BTree tree(k->file);
  StoreStatus s = tree.Delete(Bytes(key), check_record, &freed);
  if (s != StoreStatus::kOk || d == nullptr) return Seal(s, k, d);
  d->file.header().current_record = freed;
  d->current_freed = true;
  return Seal(d->file.FreeRecord(freed), k, d);
}

StoreStatus RecordStore::DeleteRecord(int key_slot, int data_slot, std::string& key) {
  DataSlot* d = Data(data_slot);
  if (d == nullptr) return StoreStatus::kFileNotOpen;
  return Atomic(Key(key_slot), d, false, [&] { return Remove(key_slot, d, key); });
}

StoreStatus RecordStore::UpdateRecord(int data_slot, std::string& record) {
  DataSlot* d = Data(data_slot);
  if (d == nullptr) return StoreStatus::kFileNotOpen;
  Fit(record, d->file.record_length());
  uint32_t n = d->file.header().current_record;
  if (n == 0 || d->current_freed) return StoreStatus::kDataPointerInvalid;
  if (d->file.is_damaged()) return StoreStatus::kFileDamaged;
  return Atomic(nullptr, d, false,
                [&] { return Seal(d->file.WriteRecord(n, record), nullptr, d); });
}

StoreStatus RecordStore::DeleteKey(int key_slot, std::string& key) {
  return Atomic(Key(key_slot), nullptr, false, [&] { return Remove(key_slot, nullptr, key); });
}
}  // namespace qm::store
