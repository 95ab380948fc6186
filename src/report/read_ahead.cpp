// The journal read a megabyte at a time for the report's walk.
#include "report/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "journal/sales_journal.h"

namespace qm::report {

namespace {

using platform::IoStatus;

class ReadAheadFile : public platform::File {
 public:
  explicit ReadAheadFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    // held_ mirrors the file's bytes from start_ on. It is empty at first, so the first read of
    // the walk fills it.
    if (offset < start_ || offset + n > start_ + held_.size()) {
      // Whatever the walk asks next lies after this: read from here on, as much as the file has.
      uint64_t size = 0;
      // An unknown size, an offset at or past the end, or a request larger than the buffer goes
      // straight to the file, whose own answer is passed on.
      if (file_->Size(&size) != IoStatus::kOk || offset >= size || n > kReadAheadBytes) {
        return file_->ReadAt(offset, buffer, n, got);
      }
      held_.resize(static_cast<size_t>(std::min<uint64_t>(kReadAheadBytes, size - offset)));
      // By now held_ no longer matches start_, so after a failed read it is emptied; otherwise a
      // later request could be answered with wrong bytes.
      if (file_->ReadAt(offset, held_.data(), held_.size()) != IoStatus::kOk) {
        held_.clear();
        return file_->ReadAt(offset, buffer, n, got);
      }
      start_ = offset;
      // The request runs past the end of the file: the file itself reports how much it could give.
      if (offset + n > start_ + held_.size()) return file_->ReadAt(offset, buffer, n, got);
    }
    std::memcpy(buffer, held_.data() + (offset - start_), n);
    if (got != nullptr) *got = n;
    return IoStatus::kOk;
  }
  IoStatus WriteAt(uint64_t, const void*, size_t) override { return IoStatus::kDenied; }
  IoStatus Size(uint64_t* size) override { return file_->Size(size); }
  IoStatus Sync() override { return IoStatus::kOk; }

 private:
  std::unique_ptr<platform::File> file_;
  uint64_t start_ = 0;
  std::string held_;
};

}  // namespace

IoStatus ReadAheadFiles::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  const IoStatus opened = target_.Open(name, file);
  // The wrapper takes over the file just opened, so the caller still owns a single object.
  if (opened == IoStatus::kOk && name == journal::kJournalFileName) {
    *file = std::make_unique<ReadAheadFile>(std::move(*file));
  }
  return opened;
}

}  // namespace qm::report
