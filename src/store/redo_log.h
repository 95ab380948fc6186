// The redo log of the record store: the transactions of the store and of every file opened
// through it, committed to a log file beside the shop's files and written back to them at
// checkpoints. Its bytes and its rules (what makes a record valid, the steps of a commit, a
// checkpoint and a recovery, and why a power cut at each is safe) are in store/redo_log_rules.h;
// the states of a RedoLog are listed at the class below.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/coding.h"
#include "platform/file_system.h"
#include "store/page_set.h"
#include "store/redo_log_rules.h"
#include "store/redo_log_writer.h"
#include "store/store_status.h"

namespace qm::store {

using Page = std::array<char, kPageSize>;

// What a look at the log of a folder found.
struct LogContents {
  bool present = false;      // a log file is there
  bool readable = true;      // false: the log file or a file it names could not be read
  bool belongs = true;       // false: the files hold bytes that the log never wrote nor expected
  std::string problem;       // what is wrong, in plain words, when !readable or !belongs
  int64_t transactions = 0;  // committed transactions that are not yet in the files
  // The header fails its check. It is written only when the log holds nothing the files lack, so
  // such a log holds nothing; the next start begins it anew.
  bool torn_header = false;
  // Damage: whole records with changes the files lack follow a record or a header that cannot
  // be read. Records first_unread to last_unread cannot be written back (problem says so, naming
  // them); the log is kept as it is and no start writes anything.
  bool damaged = false;
  bool header_damaged = false;
  int64_t first_unread = 0;
  int64_t last_unread = 0;
  // The number of the last record when it was begun and not finished (a torn end, which the next
  // start drops: its commit never returned); 0 when the records end cleanly.
  int64_t torn_record = 0;
};

// Looks at the log of files without changing anything: what an open would write back.
LogContents InspectLog(platform::FileSystem& files);

// One file as the log sees it: the file itself, its committed pages not yet written back, and
// the pages of the transaction under way.
struct LoggedFileState {
  std::string name;
  std::unique_ptr<platform::File> file;
  uint64_t disk_size = 0;  // the file's size on disk (it changes only at checkpoints)
  uint64_t size = 0;       // the size with every committed transaction
  std::unordered_map<uint32_t, std::unique_ptr<Page>> committed;
  struct Pending {
    std::unique_ptr<Page> page;
    int pre_length = -1;  // -1: the page was committed in this generation already
    uint32_t pre_crc = 0;
  };
  std::map<uint32_t, Pending> pending;  // in page order, as the record lists them
  uint64_t pending_size = 0;
  bool touched = false;  // the transaction under way wrote this file
  // Of the committed pages, those whose last image the file does not hold yet (a checkpoint in
  // slices writes them back a few at a time), and how many pages were written back since the
  // file's last sync.
  PageSet unwritten;
  size_t unsynced = 0;
  int index = 0;  // position in the log's file list
};

// The log of one run of the program. Its roles, each in a file of its own: the transaction
// (Begin, the writes of the logged files, End; store/redo_log.cpp), the checkpoint
// (store/redo_log_checkpoint.cpp), the recovery (store/redo_log_recovery.cpp), and the log file
// they write through (store/redo_log_writer.h).
//
// Its states (state()):
//
//   kIdle           No transaction is under way. A write of a logged file is a transaction of
//                   its own; a checkpoint may run. Begin leads to kInTransaction; set_refusing
//                   to kRefusing.
//   kInTransaction  Begin has run and End has not. The writes of logged files go to pages in
//                   memory (the reads of logged files see them); a file's Sync asks End to sync
//                   the log. No checkpoint runs. End leads back to kIdle, or to kStuck.
//   kRefusing       The caller's transaction failed and was undone (End), but the caller has not
//                   ended it yet: every write of a logged file fails, so that nothing is written
//                   outside it. A checkpoint may run. set_refusing(false) leads back to kIdle.
//   kStuck          A commit failed and could not be taken back: the log may hold it or not, and
//                   only the next start can tell. Every write fails, End forgets what it is given,
//                   no checkpoint runs. It lasts for the rest of the run.
//
// Apart from the state, and independent of it:
//   - the recovery's outcome (not run; done; refused, with problem() and damaged()), settled by
//     the first Recover of the run. A refused recovery lets no file open through the log;
//   - the failure of the transaction that ended last (none, a write, the log's sync) with the
//     status of its first failed step, kept from End to the next Begin for the caller to read;
//   - of the generation since the last checkpoint: whether any transaction in it was durable
//     (the checkpoint then syncs the files), whether a checkpoint in slices is under way (each
//     commit then does a slice of it), and where a failed checkpoint is tried again.
class RedoLog {
 public:
  enum class State { kIdle, kInTransaction, kRefusing, kStuck };

  explicit RedoLog(platform::FileSystem& files) : files_(files), writer_(files) {}
  RedoLog(const RedoLog&) = delete;
  RedoLog& operator=(const RedoLog&) = delete;

  State state() const { return state_; }

  // Writes back what a log left by an earlier run holds (once per run; later calls answer what
  // the first one did). kOk when there was nothing to do or it was done; 224 when the log does
  // not belong to the files or a file could not be read or written: then nothing was written,
  // problem() says why, and no file opens through the log.
  StoreStatus Recover();
  const std::string& problem() const { return recovery_.problem; }
  // True when Recover found the log damaged (see LogContents::damaged).
  bool damaged() const { return recovery_.damaged; }

  // A transaction. Outside one, each write of a logged file is a transaction of its own. Begin
  // opens one when the log is idle (never on a stuck log) and clears the last one's failure.
  void Begin();
  bool in_operation() const { return state_ == State::kInTransaction; }
  // True when a failed commit could not be taken back: the log may hold it, so nothing more is
  // written in this run and the next start decides.
  bool stuck() const { return state_ == State::kStuck; }
  // A write of the transaction failed: its commit undoes it.
  void NoteFailedWrite(platform::IoStatus io) { NoteFailure(Failure::kWrite, io); }
  bool write_failed() const { return failure_ != Failure::kNone; }
  // The status of the first failure: 205 for a full disk, else 224.
  StoreStatus FailureStatus() const;
  // True when the transaction that ended last failed because the log could not be synced.
  bool sync_failed() const { return failure_ == Failure::kSync; }

  // clang-format off
  enum class [[nodiscard]] Outcome {
    kDone,    // the transaction stands (or wrote nothing)
    kUndone,  // nothing of it reached the log: the files are as before it
    kStuck,   // its commit failed and could not be taken back (see stuck())
  };
  // clang-format on
  // Ends the transaction. With undo its writes are forgotten (kDone when it wrote nothing).
  // Without, they are appended to the log as one record, synced when sync is set or a logged file
  // asked for it (File::Sync); when the append or the sync fails, the transaction is undone after
  // all.
  Outcome End(bool undo, bool sync = false);
  // Syncs the log when it holds records not yet on the disk.
  platform::IoStatus SyncCommitted() { return writer_.SyncCommitted(); }
  // Writes every committed page back to its file, syncs the files and starts the log anew; with
  // tidy the log file is also cut back to its header. Nothing happens inside a transaction, on a
  // stuck log, or when there is nothing to write back. Without tidy, a generation of the log in
  // which no transaction asked to be durable is written back without syncing the files, as those
  // transactions were promised nothing against a power cut (the program asks for every clerk
  // change to be durable, so it never runs that way).
  StoreStatus Checkpoint(bool tidy = false);
  // One slice of a checkpoint, so that no commit waits for all of it: the log synced, up to
  // `pages` committed pages written back and, while pages remain, the one file with the most
  // pages written since its last sync synced; once none remain, every file written since its
  // last sync synced (a few pages each) and the log started anew. Nothing in the states where
  // Checkpoint does nothing. Once the log holds checkpoint_bytes(), each commit does a slice (at
  // least twice the pages it committed, so that the slices catch up) until the log starts anew; the
  // program also runs slices while the clerk is idle (RecordStore::WriteBackSlice).
  StoreStatus CheckpointSlice(size_t pages = kSlicePages);
  // True when a slice would have something to do: pages to write back, a file to sync, or a
  // log to start anew.
  bool has_pending_write_back() const;
  // The log's size at which the slices begin (kCheckpointBytes; tests and benchmarks set less).
  void set_checkpoint_bytes(uint64_t bytes) { checkpoint_bytes_ = bytes; }
  uint64_t checkpoint_bytes() const { return checkpoint_bytes_; }
  // Set: the caller's transaction failed and is still open, so every write of a logged file fails
  // (kIdle to kRefusing); cleared when the caller ends it (back to kIdle). Called outside a
  // transaction; a stuck log stays stuck.
  void set_refusing(bool refusing);
  bool refusing() const { return state_ == State::kRefusing; }

  // For the logged files.
  LoggedFileState* Register(const std::string& name, std::unique_ptr<platform::File> file);
  platform::IoStatus Read(LoggedFileState& f, uint64_t offset, void* buffer, size_t n, size_t* got);
  platform::IoStatus Write(LoggedFileState& f, uint64_t offset, const void* buffer, size_t n);
  uint64_t Size(const LoggedFileState& f) const;
  void AskSync() { sync_asked_ = true; }

  // Figures for the benchmarks and tests.
  int64_t checkpoints() const { return checkpoints_; }
  uint64_t log_bytes() const { return writer_.end(); }

 private:
  // How the transaction that ended last failed.
  enum class Failure { kNone, kWrite, kSync };
  // What the first Recover of the run found and did.
  struct Recovery {
    bool run = false;
    StoreStatus status = StoreStatus::kOk;
    std::string problem;
    bool damaged = false;
  };

  // Keeps the first failure of the transaction.
  void NoteFailure(Failure failure, platform::IoStatus io) {
    if (failure_ != Failure::kNone) return;
    failure_ = failure;
    failure_io_ = io;
  }
  std::string EncodeRecord();
  void Forget();
  // After the record of the operation is in the log: its pages join the committed ones, the
  // log's end moves past it, and a checkpoint runs once the log has grown long enough.
  void KeepCommitted(const std::string& record, bool sync);
  // What one slice may still do.
  struct SliceBudget {
    size_t pages = 0;
  };
  // The checkpoint's steps within the budget (see store/redo_log_rules.h); kOk also when the
  // budget ran out first.
  StoreStatus CheckpointSteps(SliceBudget budget, bool tidy);
  // Writes back up to budget->pages of the file's unwritten pages, in page order, each run of
  // neighbours in one write.
  platform::IoStatus WriteBackSome(LoggedFileState& f, SliceBudget* budget);
  // A checkpoint failed: the slices stop until the log has grown checkpoint_bytes() more.
  void NoteFailedCheckpoint();
  // The files hold every change: the log starts its next generation.
  StoreStatus StartNextGeneration(bool tidy);

  platform::FileSystem& files_;
  LogWriter writer_;
  State state_ = State::kIdle;
  Recovery recovery_;

  std::vector<std::unique_ptr<LoggedFileState>> states_;
  std::vector<LoggedFileState*> touched_;

  // The transaction under way, and how the last one ended.
  bool sync_asked_ = false;
  Failure failure_ = Failure::kNone;
  platform::IoStatus failure_io_ = platform::IoStatus::kOk;

  // The generation since the last checkpoint.
  bool durable_in_generation_ = false;  // a transaction in it asked for sync
  uint64_t retry_checkpoint_at_ = 0;    // 0, or where a failed checkpoint is tried again
  bool slicing_ = false;                // a checkpoint in slices is under way
  uint64_t checkpoint_bytes_ = kCheckpointBytes;
  int64_t checkpoints_ = 0;
};

// A file system whose files are read and written through a redo log. Opening or creating the
// first file writes back what an earlier run left in the log; when that fails, no file opens
// (kError).
class LoggedFileSystem : public platform::ForwardingFileSystem {
 public:
  LoggedFileSystem(platform::FileSystem& target, RedoLog& log)
      : ForwardingFileSystem(target), log_(log) {}
  platform::IoStatus Create(const std::string& name,
                            std::unique_ptr<platform::File>* file) override;
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;

 private:
  RedoLog& log_;
};

// The log's CRC-32 is the one every format uses.
using platform::Crc32;

}  // namespace qm::store
