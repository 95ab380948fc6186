// The record store: ten data slots and ten key slots holding open data files and key files, and
// the operations the program calls on them. Every operation answers a StoreStatus.
//
// Slot numbers are signed: the absolute value is used, and a negative one skips the free-space
// check of AddRecord and AddKey. A slot number outside 0..9, or a slot with no file, answers 222.
// Key and record texts are first made exactly the key length / record length of their file
// (blank-filled or cut) and written back into the caller's variable.
//
// A file found damaged (a node, record number or free list that cannot be, a read that fails)
// answers 224 and is written no more: changes, flushes and closes of that slot answer 224 and
// leave the file as it is.
//
// Every operation that writes (add, delete, update, flush, close) is all or nothing: the old
// bytes of what it overwrites go to the undo journal (kJournalFileName) first. When one of its
// writes fails, what it wrote is undone at once and it answers 205 (a full disk) or 224; the
// files are then exactly as before it, and the slots it used take further operations (so that a
// caller can undo its own earlier steps). When the program ends half way, the first open of the
// next run undoes it. An undo that fails leaves the journal for the next run and stops every
// further write; so does damage found by the operation, for the slots it used.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/data_file.h"
#include "store/journal.h"
#include "store/key_file.h"
#include "store/store_status.h"

namespace qm::store {

constexpr int kSlotCount = 10;

struct StoreOptions {
  // Nodes of each key file kept in its read cache (node numbers 1..this); 0 keeps only the node
  // buffer. The files' bytes are the same either way; only the number of reads changes.
  int node_cache_nodes = kDefaultNodeCacheNodes;
  // Bytes of each data file's records kept in its read cache; 0 keeps none.
  int64_t record_cache_bytes = kDefaultRecordCacheBytes;
};

class RecordStore {
 public:
  explicit RecordStore(platform::FileSystem& files, StoreOptions options = {});
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  ~RecordStore();

  StoreStatus CreateDataFile(const std::string& name, int record_length);
  StoreStatus CreateKeyFile(const std::string& name, int key_length);
  // Opening into a slot that already holds a file answers 225 and changes nothing.
  StoreStatus OpenDataFile(const std::string& name, int data_slot);
  StoreStatus OpenKeyFile(const std::string& name, int key_slot);
  StoreStatus CloseDataFile(int data_slot);
  StoreStatus CloseKeyFile(int key_slot);
  StoreStatus FlushDataFile(int data_slot, int commit);
  StoreStatus FlushKeyFile(int key_slot, int commit);
  StoreStatus AddRecord(int key_slot, int data_slot, std::string& key, std::string& record);
  // Refuses with 206 when the data slot has no current record (a key must point at a record).
  StoreStatus AddKey(int key_slot, int data_slot, std::string& key);
  StoreStatus DeleteRecord(int key_slot, int data_slot, std::string& key);
  StoreStatus DeleteKey(int key_slot, std::string& key);
  StoreStatus FindRecord(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetFirst(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetLast(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetNext(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetPrev(int key_slot, int data_slot, std::string& key, std::string& record);
  // Refuses with 206 when there is no current record, or when it was just freed.
  StoreStatus UpdateRecord(int data_slot, std::string& record);
  StoreStatus DataFileInfo(int data_slot, int& record_length, int32_t& record_count, int& handle);
  StoreStatus KeyFileInfo(int key_slot, int& key_length, int32_t& key_count, int& handle);
  StoreStatus ResetPosition(int key_slot);

  // A group: the writing operations between BeginTransaction and CommitTransaction are journaled as one, so
  // that a command made of several of them (a record and its keys in two indexes) is all or
  // nothing as well. When one of them fails as an operation would be undone (a failed write,
  // damage found), every write of the group is undone at once and the group's later operations
  // answer the same status without running; when the program ends within the group, the next
  // start undoes all of it. BeginTransaction answers 224 when no write may run (a stuck journal), 225
  // when a group is open already. CommitTransaction keeps what the group wrote and answers 0, or the
  // status of the failure that undid it. RollbackTransaction undoes every write of the group (a caller's
  // step refused for a reason of its own) and ends it. Slots and positions go back with the
  // files; an undone group seals nothing unless damage was found or the undo itself failed.
  StoreStatus BeginTransaction();
  StoreStatus CommitTransaction();
  void RollbackTransaction();
  bool in_transaction() const { return group_open_; }

  // The shop's files as the store sees them: a file opened here (the configuration file) has its
  // writes made part of the open transaction, or of one of their own outside any.
  platform::FileSystem& files() { return journaled_; }

 private:
  struct DataSlot {
    DataFile file;
    std::string name;
    int handle = 0;
    bool current_freed = false;  // CurrentRecord names a record just put on the free list
  };
  struct KeySlot {
    KeyFile file;
    std::string name;
    int handle = 0;
  };
  // The open slot named by a slot number, or nullptr (222). Notes a negative number.
  DataSlot* Data(int slot, bool* negative = nullptr);
  KeySlot* Key(int slot, bool* negative = nullptr);
  int NewHandle() const;
  StoreStatus Step(KeySlot& k, DataSlot& d, bool forward, std::string& key, std::string& record);
  StoreStatus Insert(int key_slot, int data_slot, std::string& key, const std::string* record);
  StoreStatus Remove(int key_slot, DataSlot* d, std::string& key);
  StoreStatus CheckFreeSpace(const KeySlot& k, const DataSlot& d);
  // Runs op, which writes only the files of k and d (either may be null), as one journaled
  // operation; a commit syncs the journal too. An undone operation leaves k and d as they were
  // before it; sealed only when damage was found or the undo failed.
  template <typename Op>
  StoreStatus Atomic(KeySlot* k, DataSlot* d, bool commit, Op op);
  // Undoes what the journal holds from an earlier run, once, before the first file opens.
  StoreStatus Recover();
  // Damage found by an operation stops writing to every file that operation used.
  static StoreStatus Seal(StoreStatus s, KeySlot* k, DataSlot* d);
  // Undoes every write of the open group and puts every slot back as it was when the group
  // began; `damaged` (the slots of an operation that found damage) are sealed, as are all when
  // the undo failed. Answers the undo's outcome.
  Journal::Outcome UndoGroup(KeySlot* damaged_k, DataSlot* damaged_d);
  // Puts the slots open when the group began back in the state they had then.
  void RestoreGroupSlots();

  platform::FileSystem& files_;
  Journal journal_;
  JournaledFileSystem journaled_;  // files_ with writes saved in journal_ first
  bool recovered_ = false;
  StoreOptions options_;
  std::array<std::unique_ptr<DataSlot>, kSlotCount> data_;
  std::array<std::unique_ptr<KeySlot>, kSlotCount> keys_;

  // The open group: the slots as they were when it began, and the failure that undid it.
  struct GroupSaved {
    std::array<KeyFile::State, kSlotCount> keys;
    std::array<DataFile::State, kSlotCount> data;
    std::array<bool, kSlotCount> current_freed{};
    std::array<bool, kSlotCount> key_saved{};
    std::array<bool, kSlotCount> data_saved{};
  };
  bool group_open_ = false;
  bool group_commit_ = false;
  StoreStatus group_failure_ = StoreStatus::kOk;  // not 0: the group was undone
  GroupSaved group_saved_;
};

}  // namespace qm::store
