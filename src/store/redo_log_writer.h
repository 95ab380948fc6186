// The log file as the running program writes it: its header, the records appended after it, and
// how far they have reached the disk. The redo log (store/redo_log.h) commits through it, a
// checkpoint starts a new generation through it, and recovery hands it the log it wrote back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/redo_log_rules.h"

namespace qm::store {

class LogWriter {
 public:
  explicit LogWriter(platform::FileSystem& files) : files_(files) {}
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // True once the log file is open (the run's first commit, or a recovery that wrote a log back).
  bool open() const { return log_ != nullptr; }
  // True when the log holds no record past its header.
  bool empty() const { return end_ == kLogHeaderSize; }

  // Opens the log (made, and its name synced, when there is none) and starts a generation of its
  // own; nothing when it is open already. On failure the log stays closed.
  platform::IoStatus Open();
  // Takes the log file that recovery has just written back (size bytes long), to start anew.
  void Adopt(std::unique_ptr<platform::File> log, uint64_t size) {
    log_ = std::move(log);
    allocated_ = size;
  }
  // The generation of the log an earlier run left; the next one counts on from it.
  void ContinueGeneration(uint64_t generation) { generation_ = generation; }
  // Writes a header with the next generation and a new salt and ends the records there; the
  // header is synced when the file holds anything past it (records of an earlier generation,
  // which the new records overwrite).
  platform::IoStatus StartGeneration();

  // The record that would follow the last one: its salt, sequence number and the CRC its check
  // starts from.
  uint32_t salt() const { return salt_; }
  uint64_t next_sequence() const { return sequence_ + 1; }
  uint32_t chain_crc() const { return chain_crc_; }
  uint64_t end() const { return end_; }

  // Appends the encoded record at the log's end: the records before it are synced first, the log
  // grows first where the record would not fit. Not synced; the log's end stays where it was.
  platform::IoStatus Append(const std::string& record);
  // Syncs the log (the record just appended with it).
  platform::IoStatus Sync() { return log_->Sync(); }
  // Takes back a record that was appended at `at` but whose commit failed: the log is cut there
  // and synced. False when that fails.
  [[nodiscard]] bool TakeBack(uint64_t at);
  // The appended record stands: the log's end moves past it; with synced, the disk holds it.
  void Keep(const std::string& record, bool synced);
  // Syncs the log when it holds records not yet on the disk.
  platform::IoStatus SyncCommitted();
  // Cuts the log file back to its header.
  platform::IoStatus CutToHeader();

 private:
  // True when the disk has not room for the log's usual growth (twice it, to leave some).
  bool ShortOfRoom();
  // Syncs the log for the header that StartGeneration wrote.
  platform::IoStatus SyncHeader();

  platform::FileSystem& files_;
  std::unique_ptr<platform::File> log_;
  uint32_t salt_ = 0;
  uint64_t generation_ = 0;
  uint32_t chain_crc_ = 0;  // the CRC the next record's check starts from
  uint64_t sequence_ = 0;   // of the last record appended
  uint64_t end_ = kLogHeaderSize;
  uint64_t synced_end_ = kLogHeaderSize;
  uint64_t allocated_ = 0;        // the log file's size
  bool header_unsynced_ = false;  // the header may not be on the disk, old records after it
};

}  // namespace qm::store
