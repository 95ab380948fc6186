// The log file written: its header at the start of each generation, records appended one after
// another, the syncs that bound what a crash can tear (see the rules in store/redo_log.h).
#include "store/redo_log_writer.h"

#include "store/redo_log_format.h"

namespace qm::store {

using platform::IoStatus;
using namespace log_format;

IoStatus LogWriter::StartGeneration() {
  generation_++;
  salt_ = NewSalt(generation_);
  const std::string header = EncodeHeader(salt_, generation_);
  // A header is written only when the log holds nothing the files lack, so an old header that a
  // power cut brings back replays only what the files hold already, as long as the records
  // after it are whole. The new generation's records are written over the old ones, though: an
  // old header with its records part overwritten would write back images that later records of
  // its generation had replaced. So when the file holds anything past the header, the new header
  // is on the disk before any record of its generation is written (here, or else at the next
  // append); a log cut back to its header, or a new one, needs no sync.
  IoStatus io = log_->WriteAt(0, header.data(), header.size());
  if (io != IoStatus::kOk) return io;
  chain_crc_ = static_cast<uint32_t>(GetField(header.data(), header::kCrc));
  sequence_ = 0;
  end_ = synced_end_ = kLogHeaderSize;
  uint64_t size = 0;
  io = log_->Size(&size);
  header_unsynced_ = io != IoStatus::kOk || size > kLogHeaderSize;
  // The generation has begun either way: a sync that fails here is tried again before the
  // first record is written, and that commit fails when it fails again.
  if (header_unsynced_) static_cast<void>(SyncHeader());
  return IoStatus::kOk;
}

IoStatus LogWriter::SyncHeader() {
  if (IoStatus io = log_->Sync(); io != IoStatus::kOk) return io;
  header_unsynced_ = false;
  return IoStatus::kOk;
}

IoStatus LogWriter::Open() {
  if (log_) return IoStatus::kOk;
  IoStatus io = files_.Open(kLogFileName, &log_);
  if (io == IoStatus::kNotFound) {
    // A record synced into a log whose name a power cut loses would be lost with it.
    io = files_.Create(kLogFileName, &log_);
    if (io == IoStatus::kOk) io = files_.SyncFolder();
  }
  if (io != IoStatus::kOk) {
    log_.reset();
    return io;
  }
  // Each run starts a generation of its own: records of earlier ones no longer count.
  if (io = StartGeneration(); io != IoStatus::kOk) log_.reset();
  if (io == IoStatus::kOk) io = log_->Size(&allocated_);
  if (io != IoStatus::kOk) log_.reset();
  return io;
}

bool LogWriter::ShortOfRoom() {
  platform::FreeSpace space;
  return files_.QueryFreeSpace(kLogFileName, &space) == IoStatus::kOk &&
         space.free_bytes < 2 * kLogGrowth;
}

IoStatus LogWriter::Append(const std::string& record) {
  const uint64_t at = end_;
  IoStatus io = IoStatus::kOk;
  // The records before this one reach the disk first, so that a crash can tear the last record
  // alone: a record that fails its check with whole records after it is then damage, never
  // what a crash left.
  if (synced_end_ != end_) {
    io = log_->Sync();
    if (io == IoStatus::kOk) synced_end_ = end_;
  }
  // Nor is a record written over those of the generation before while its header may not be on
  // the disk (see StartGeneration).
  if (io == IoStatus::kOk && header_unsynced_) io = SyncHeader();
  if (io == IoStatus::kOk && at + record.size() > allocated_) {
    // Room for the record and the growth ahead; on a disk that has not that much left, room for
    // the record alone (a sale needs a few kilobytes).
    const uint64_t grown = ShortOfRoom() ? at + record.size() : at + record.size() + kLogGrowth;
    const std::string zeros(grown - allocated_, '\0');
    io = log_->WriteAt(allocated_, zeros.data(), zeros.size());
    if (io == IoStatus::kOk) allocated_ = grown;
  }
  if (io == IoStatus::kOk) io = log_->WriteAt(at, record.data(), record.size());
  return io;
}

bool LogWriter::TakeBack(uint64_t at) {
  // What may have reached the log of the failed record must not be found by the next start.
  if (log_->Truncate(at) != IoStatus::kOk || log_->Sync() != IoStatus::kOk) return false;
  allocated_ = at;
  return true;
}

void LogWriter::Keep(const std::string& record, bool synced) {
  chain_crc_ = static_cast<uint32_t>(
      GetFixed(record.data() + record.size() - kRecordTrailer, kRecordTrailer));
  sequence_++;
  end_ += record.size();
  if (synced) synced_end_ = end_;
}

IoStatus LogWriter::SyncCommitted() {
  if (!log_ || synced_end_ == end_) return IoStatus::kOk;
  if (IoStatus io = log_->Sync(); io != IoStatus::kOk) return io;
  synced_end_ = end_;
  return IoStatus::kOk;
}

IoStatus LogWriter::CutToHeader() {
  if (IoStatus io = log_->Truncate(kLogHeaderSize); io != IoStatus::kOk) return io;
  allocated_ = kLogHeaderSize;
  return IoStatus::kOk;
}

}  // namespace qm::store
