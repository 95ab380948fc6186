// The record store: ten data slots and ten key slots holding open data files and key files, and
// the operations the program calls on them. Every operation answers a StoreStatus.
//
// Slot numbers are signed: the absolute value is used, and a negative one skips the free-space
// check of AddRecord and AddKey. A slot number outside 0..9, or a slot with no file, answers
// kFileNotOpen.
// Key and record texts are first made exactly the key length / record length of their file
// (blank-filled or cut) and written back into the caller's variable.
//
// A file found damaged (a node, record number or free list that cannot be, a read that fails)
// answers kFileDamaged (kInvalidRecordNumber, kIoFailed for its causes) and is written no more:
// changes, flushes and closes of that slot answer kFileDamaged and leave the file as it is.
//
// Every operation that writes (add, delete, update, flush, close) is all or nothing: its writes
// are a transaction of the redo log (store/redo_log.h), or part of the transaction the caller
// opened. A transaction's writes reach the log only when it commits; one that fails (a full disk,
// a failed write of the log, damage found) leaves the files exactly as before it, answers kDiskFull
// or an untrusted status (IsUntrusted), and the slots it used take further operations (so that a
// caller can undo its own earlier steps). A flush with commit on is durable when it returns. When
// the program ends half way, the next run finds every committed transaction whole and nothing of
// one that did not commit. A commit that failed and could not be taken back stops every further
// write of the run; so does damage found by an operation, for the slots it used.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "store/redo_log.h"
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
  // Opening into a slot that already holds a file answers kSlotInUse and changes nothing.
  StoreStatus OpenDataFile(const std::string& name, int data_slot);
  StoreStatus OpenKeyFile(const std::string& name, int key_slot);
  StoreStatus CloseDataFile(int data_slot);
  StoreStatus CloseKeyFile(int key_slot);
  StoreStatus FlushDataFile(int data_slot, int commit);
  StoreStatus FlushKeyFile(int key_slot, int commit);
  StoreStatus AddRecord(int key_slot, int data_slot, std::string& key, std::string& record);
  // Refuses with kDataPointerInvalid when the data slot has no current record (a key must point at
  // a record).
  StoreStatus AddKey(int key_slot, int data_slot, std::string& key);
  StoreStatus DeleteRecord(int key_slot, int data_slot, std::string& key);
  StoreStatus DeleteKey(int key_slot, std::string& key);
  StoreStatus FindRecord(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetFirst(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetLast(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetNext(int key_slot, int data_slot, std::string& key, std::string& record);
  StoreStatus GetPrev(int key_slot, int data_slot, std::string& key, std::string& record);
  // Refuses with kDataPointerInvalid when there is no current record, or when it was just freed.
  StoreStatus UpdateRecord(int data_slot, std::string& record);
  StoreStatus DataFileInfo(int data_slot, int& record_length, int32_t& record_count, int& handle);
  StoreStatus KeyFileInfo(int key_slot, int& key_length, int32_t& key_count, int& handle);
  StoreStatus ResetPosition(int key_slot);

  // A data file read in record order by a watcher of its records (the word index), without
  // moving the slot's current record or any key's position. The records handed out are 1 ..
  // next_new - 1, less those on the free list; a freed record still holds its old bytes but for
  // its first three. A failed read answers its status and marks nothing damaged.
  StoreStatus RecordNumbers(int data_slot, uint32_t& next_new, std::vector<uint32_t>& free_records);
  StoreStatus ReadRecordNumber(int data_slot, uint32_t n, std::string& record);
  // Watches a data slot (an empty function ends the watch): `watch` is called with the number of
  // every record of its file written (added, rewritten or freed, the write undone later or not),
  // and with 0 when a file opens or closes in the slot (every record may have changed).
  void WatchDataSlot(int data_slot, std::function<void(uint32_t)> watch);

  // A transaction: the writing operations between BeginTransaction and CommitTransaction, and
  // every write of a file opened through files() meanwhile, are one change of the files, whole
  // or not at all. When one of them fails as an operation would be undone (a failed write,
  // damage found), the whole transaction is undone at once and its later operations answer the
  // same status without running. CommitTransaction returns when the transaction is on the disk
  // (one sync of the log) and answers 0, or the status of the failure that undid it.
  // BeginTransaction answers kLogStuck when no write may run (a commit that could not be taken
  // back), kTransactionOpen when a transaction is open already. RollbackTransaction undoes every
  // write of the transaction (a caller's step refused for a reason of its own) and ends it. Slots
  // and positions go back with the files; an undone transaction seals nothing unless damage was
  // found.
  StoreStatus BeginTransaction();
  StoreStatus CommitTransaction();
  void RollbackTransaction();
  bool in_transaction() const { return group_open_; }

  // The shop's files as the store sees them: a file opened here (the configuration file) has its
  // writes made part of the open transaction, or of one of their own outside any.
  platform::FileSystem& files() { return logged_; }

  // Writes back what the log of an earlier run holds (see store/redo_log.h); the first open does
  // it too. kLogStuck or kIoFailed when that failed: recovery_problem() then says why, and nothing
  // opens.
  StoreStatus Recover();
  const std::string& recovery_problem() const { return log_.problem(); }
  // Writes every committed change back to the shop's files and starts the log anew (closing the
  // last open file does it too). Inside a transaction it does nothing.
  StoreStatus Checkpoint();
  // A slice of the checkpoint (RedoLog::CheckpointSlice) for the program's idle time, so that
  // the log stays short and no posting or quit has much to write back; nothing inside a
  // transaction. True from write_back_pending() when a slice has something to do.
  StoreStatus WriteBackSlice();
  bool write_back_pending() const { return !group_open_ && log_.has_pending_write_back(); }
  // Where the log's checkpoint begins (tests and benchmarks make it small).
  void set_checkpoint_bytes(uint64_t bytes) { log_.set_checkpoint_bytes(bytes); }
  const RedoLog& log() const { return log_; }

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
  // The open slot named by a slot number, or nullptr (kFileNotOpen). Notes a negative number.
  DataSlot* Data(int slot, bool* negative = nullptr);
  KeySlot* Key(int slot, bool* negative = nullptr);
  int NewHandle() const;
  StoreStatus Step(KeySlot& k, DataSlot& d, bool forward, std::string& key, std::string& record);
  StoreStatus Insert(int key_slot, int data_slot, std::string& key, const std::string* record);
  StoreStatus Remove(int key_slot, DataSlot* d, std::string& key);
  StoreStatus CheckFreeSpace(const KeySlot& k, const DataSlot& d);
  // Runs op, which writes only the files of k and d (either may be null), as one transaction (or
  // as part of the open one); a commit makes it durable. An undone operation leaves k and d as they
  // were before it; sealed only when damage was found or the undo failed.
  template <typename Op>
  StoreStatus Atomic(KeySlot* k, DataSlot* d, bool commit, Op op);
  // Runs a checkpoint when no slot holds a file any more; answers closed unless that fails.
  StoreStatus CheckpointIfLastClosed(StoreStatus closed);
  // Damage found by an operation stops writing to every file that operation used.
  static StoreStatus Seal(StoreStatus s, KeySlot* k, DataSlot* d);
  // Marks the files of the slots given (either may be null) damaged: they stop writing.
  static void MarkSlotsDamaged(KeySlot* k, DataSlot* d);
  // Undoes every write of the open group and puts every slot back as it was when the group
  // began; `damaged` (the slots of an operation that found damage) are sealed. The undo writes
  // nothing, so there is no failure of it to answer.
  void UndoGroup(KeySlot* damaged_k, DataSlot* damaged_d);
  // Puts the slots open when the group began back in the state they had then.
  void RestoreGroupSlots();

  platform::FileSystem& files_;
  RedoLog log_;
  LoggedFileSystem logged_;  // files_ read and written through log_
  StoreOptions options_;
  std::array<std::unique_ptr<DataSlot>, kSlotCount> data_;
  std::array<std::unique_ptr<KeySlot>, kSlotCount> keys_;
  std::array<std::function<void(uint32_t)>, kSlotCount> watches_;

  // The open group: the slots as they were when it began, and the failure that undid it.
  struct GroupSaved {
    std::array<KeyFile::State, kSlotCount> keys;
    std::array<DataFile::State, kSlotCount> data;
    std::array<bool, kSlotCount> current_freed{};
    std::array<bool, kSlotCount> key_saved{};
    std::array<bool, kSlotCount> data_saved{};
  };
  bool group_open_ = false;
  StoreStatus group_failure_ = StoreStatus::kOk;  // not 0: the group was undone
  GroupSaved group_saved_;
};

}  // namespace qm::store
