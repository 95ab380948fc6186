// The redo log of the record store: the transactions of the store and of every file opened
// through it. A transaction's writes stay in memory until it commits; the commit appends them to
// the log file beside the shop's files as one checksummed record, and a durable commit syncs the
// log once. The shop's files are not written then: reads see the committed pages in memory, and
// a checkpoint (when the log has grown past kCheckpointBytes, and when the store closes its last
// file) writes them back, syncs the files and only then starts the log anew. A killed program, a
// crash or a power cut leaves the files as they were at the last checkpoint (or part way through
// one) and the log holding every transaction that committed since: the next open writes them
// back. A record torn by the end of the process fails its check and ends the log; so does one
// from an earlier generation of the log (the salt differs).
//
// A torn end and damage are told apart. A crash can tear only the record being appended: the log
// is synced before a record is appended after one that is not on the disk yet, so at most the
// last record is unsynced. A record (or a header) that fails its check while whole records of the
// same generation follow it (its salt, a later sequence number, their CRC chain sound) is damage,
// when those later records hold pages the files lack: the log is then never written back, never
// reset and never written, and the start is refused naming the records that cannot be read.
// Later whole records whose pages the files already hold are what an old header brought back by
// a power cut leaves (their changes were written back before): nothing is lost there.
//
// The log file (kLogFileName, numbers little-endian). Header at offset 0:
//   offset size  content
//   0      8     "QMKLOG\r\n"
//   8      4     format version, 1
//   12     4     salt: chosen anew at each checkpoint; every record carries it
//   16     8     generation: checkpoints since the log was made
//   24     4     reserved, 0
//   28     4     CRC-32 of bytes 0-27
// Records of committed transactions follow from offset 32, one after another:
//   0      4     salt (the header's)
//   4      4     length L of the whole record, these bytes and the CRC included
//   8      8     sequence number: 1 for the first record after the header, then one more each
//   16     4     number F of files in the file table
//   20     4     number P of pages
//   24     ...   F file entries: 1 name length n, n name bytes, 8 the file's size after the
//                transaction
//   ...    ...   P page entries (kPageSize bytes of a file at page number x kPageSize):
//                  0   2    index of the file in the file table
//                  2   4    page number
//                  6   2    pre-image length m: the bytes of the page (0..512) that the file held
//                           when this generation of the log first changed the page; 0xFFFF when
//                           an earlier record of this generation changed the page already
//                  8   4    CRC-32 of those m bytes (0 when m is 0xFFFF)
//                  12  512  the page as the transaction leaves it (zero past the file's end)
//   L-4    4     CRC-32 of the previous record's CRC (the header's for the first record, 4 bytes
//                little-endian) followed by bytes 0 .. L-5 of this record
//
// The pre-images tie a log to the files it belongs to: before a log is written back, every page
// it changes must hold either its pre-image or one of the page's images in the log (a checkpoint
// cut short leaves some of each), but for one page that a failed write may have left part
// written. Files that hold anything else were put there after the log was written (the shop's
// files restored from a copy while an old log stayed): such a log is never applied; the files
// and the log are left as they are.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"
#include "store/store_status.h"

namespace qm::store {

constexpr const char* kLogFileName = "QMKSTORE.LOG";
constexpr int kLogHeaderSize = 32;
constexpr int kPageSize = 512;
// A checkpoint runs once the log holds this many bytes after a commit.
constexpr uint64_t kCheckpointBytes = 16u << 20;
// The log file grows by at least this much at a time (zero bytes, which end the records), so
// that a commit's sync rarely has to write the file's size too. When the disk has not that much
// room the log grows by what the record needs alone.
constexpr uint64_t kLogGrowth = 1u << 20;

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
  int index = 0;         // position in the log's file list
};

class RedoLog {
 public:
  explicit RedoLog(platform::FileSystem& files) : files_(files) {}
  RedoLog(const RedoLog&) = delete;
  RedoLog& operator=(const RedoLog&) = delete;

  // Writes back what a log left by an earlier run holds (once per run; later calls answer what
  // the first one did). kOk when there was nothing to do or it was done; 224 when the log does
  // not belong to the files or a file could not be read or written: then nothing was written,
  // problem() says why, and no file opens through the log.
  StoreStatus Recover();
  const std::string& problem() const { return problem_; }
  // True when Recover found the log damaged (see LogContents::damaged).
  bool damaged() const { return damaged_; }

  // A transaction. Outside one, each write of a logged file is a transaction of its own.
  void Begin();
  bool in_operation() const { return in_operation_; }
  // True when a failed commit could not be taken back: the log may hold it, so nothing more is
  // written in this run and the next start decides.
  bool stuck() const { return stuck_; }
  void NoteFailedWrite(platform::IoStatus io) {
    if (!write_failed_) failure_ = io;
    write_failed_ = true;
  }
  bool write_failed() const { return write_failed_; }
  // The status of the first failure: 205 for a full disk, else 224.
  StoreStatus FailureStatus() const;
  // True when the transaction that ended last failed because the log could not be synced.
  bool sync_failed() const { return sync_failed_; }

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
  platform::IoStatus SyncCommitted();
  // Writes every committed page back to its file, syncs the files and starts the log anew; with
  // tidy the log file is also cut back to its header. Nothing happens inside a transaction or
  // when there is nothing to write back. Without tidy, a generation of the log in which no
  // transaction asked to be durable is written back without syncing the files, as those
  // transactions were promised nothing against a power cut (the program asks for every clerk
  // change to be durable, so it never runs that way).
  StoreStatus Checkpoint(bool tidy = false);
  // While set, every write of a logged file fails: a transaction of the caller's failed and is
  // still open, so nothing may be written outside it.
  void set_refusing(bool refusing) { refusing_ = refusing; }
  bool refusing() const { return refusing_; }

  // For the logged files.
  LoggedFileState* Register(const std::string& name, std::unique_ptr<platform::File> file);
  platform::IoStatus Read(LoggedFileState& f, uint64_t offset, void* buffer, size_t n, size_t* got);
  platform::IoStatus Write(LoggedFileState& f, uint64_t offset, const void* buffer, size_t n);
  uint64_t Size(const LoggedFileState& f) const;
  void AskSync() { sync_asked_ = true; }

  // Figures for the benchmarks and tests.
  int64_t checkpoints() const { return checkpoints_; }
  uint64_t log_bytes() const { return log_end_; }

 private:
  platform::IoStatus EnsureLog();
  platform::IoStatus WriteHeader();
  std::string EncodeRecord();
  void Forget();
  // Appends the encoded record at the log's end (growing the log first where it would not
  // fit) and syncs the log when asked. The log's end stays where it was.
  platform::IoStatus AppendRecord(const std::string& record, bool sync);
  // True when the disk has not room for the log's usual growth (twice it, to leave some).
  bool ShortOfRoom();
  // Takes back a record that was appended at `at` but whose commit failed.
  [[nodiscard]] bool TakeBack(uint64_t at);
  // After the record of the operation is in the log: its pages join the committed ones, the
  // log's end moves past it, and a checkpoint runs once the log has grown long enough.
  void KeepCommitted(const std::string& record, bool sync);

  platform::FileSystem& files_;
  std::unique_ptr<platform::File> log_;
  bool recovered_ = false;
  StoreStatus recovery_ = StoreStatus::kOk;
  std::string problem_;
  bool damaged_ = false;

  std::vector<std::unique_ptr<LoggedFileState>> states_;
  std::vector<LoggedFileState*> touched_;

  uint32_t salt_ = 0;
  uint64_t generation_ = 0;
  uint32_t chain_crc_ = 0;  // the CRC the next record's check starts from
  uint64_t sequence_ = 0;   // of the last record appended
  uint64_t log_end_ = kLogHeaderSize;
  uint64_t synced_end_ = kLogHeaderSize;
  uint64_t log_allocated_ = 0;          // the log file's size
  bool durable_in_generation_ = false;  // a transaction since the last checkpoint asked for sync
  bool checkpoint_failed_ = false;
  uint64_t retry_checkpoint_at_ = 0;

  bool in_operation_ = false;
  bool sync_asked_ = false;
  bool stuck_ = false;
  bool refusing_ = false;
  bool sync_failed_ = false;
  bool write_failed_ = false;
  platform::IoStatus failure_ = platform::IoStatus::kOk;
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

// CRC-32 (the zlib polynomial) of n bytes, continuing from crc (0 to start).
uint32_t Crc32(const void* bytes, size_t n, uint32_t crc = 0);

}  // namespace qm::store
