// The files read and written through the redo log, and the file system that opens them.
#include "store/redo_log.h"

namespace qm::store {

using platform::IoStatus;

namespace {

// A file read and written through the log.
class LoggedFile : public platform::File {
 public:
  LoggedFile(RedoLog& log, LoggedFileState& state) : log_(log), state_(state) {}
  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    return log_.Read(state_, offset, buffer, n, got);
  }
  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    switch (log_.state()) {
      case RedoLog::State::kStuck:
      case RedoLog::State::kRefusing:
        return IoStatus::kError;
      case RedoLog::State::kInTransaction: {
        IoStatus io = log_.Write(state_, offset, buffer, n);
        if (io != IoStatus::kOk) log_.NoteFailedWrite(io);
        return io;
      }
      case RedoLog::State::kIdle:
        break;
    }
    // A write outside any transaction is one of its own.
    log_.Begin();
    IoStatus io = log_.Write(state_, offset, buffer, n);
    if (io != IoStatus::kOk) log_.NoteFailedWrite(io);
    if (log_.End(io != IoStatus::kOk) != RedoLog::Outcome::kDone && io == IoStatus::kOk) {
      io = log_.FailureStatus() == StoreStatus::kDiskFull ? IoStatus::kNoSpace : IoStatus::kError;
    }
    return io;
  }
  IoStatus Size(uint64_t* size) override {
    *size = log_.Size(state_);
    return IoStatus::kOk;
  }
  IoStatus Sync() override {
    if (log_.in_operation()) {
      log_.AskSync();
      return IoStatus::kOk;
    }
    return log_.SyncCommitted();
  }

 private:
  RedoLog& log_;
  LoggedFileState& state_;
};

}  // namespace

IoStatus LoggedFileSystem::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (log_.Recover() != StoreStatus::kOk) return IoStatus::kError;
  std::unique_ptr<platform::File> inner;
  IoStatus io = target_.Open(name, &inner);
  if (io != IoStatus::kOk) return io;
  LoggedFileState* state = log_.Register(name, std::move(inner));
  if (state == nullptr) return IoStatus::kError;
  *file = std::make_unique<LoggedFile>(log_, *state);
  return IoStatus::kOk;
}

IoStatus LoggedFileSystem::Create(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (log_.Recover() != StoreStatus::kOk) return IoStatus::kError;
  std::unique_ptr<platform::File> inner;
  IoStatus io = target_.Create(name, &inner);
  // The new file is on the disk, its name too, before the log may name it.
  if (io == IoStatus::kOk) io = inner->Sync();
  if (io == IoStatus::kOk) io = target_.SyncFolder();
  if (io != IoStatus::kOk) return io;
  LoggedFileState* state = log_.Register(name, std::move(inner));
  if (state == nullptr) return IoStatus::kError;
  *file = std::make_unique<LoggedFile>(log_, *state);
  return IoStatus::kOk;
}

}  // namespace qm::store
