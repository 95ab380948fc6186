// The store's log as the shop check reports it.
#include "check/store_files_check.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "store/bytes.h"
#include "store/data_file.h"
#include "store/key_layout.h"

namespace qm::check {

using store::Finding;
using store::Severity;

namespace {

// The log's problem without the log's name in front (the finding names the file).
std::string WithoutName(const std::string& problem) {
  const std::string name = std::string(store::kLogFileName) + " ";
  // Searching backwards from position 0 can match only at the very start, so the name is cut off
  // as a prefix and a problem without it comes back whole.
  return problem.rfind(name, 0) == 0 ? problem.substr(name.size()) : problem;
}

// The unit in which changes are kept: a write of a single byte holds a whole page of this size in
// memory.
constexpr uint64_t kOverlayPage = 512;

using platform::IoStatus;

// A file of the overlay: the folder's bytes (when there is a file there) under the pages written.
class OverlayFile : public platform::File {
 public:
  // The base is null for a file made in the overlay. The changes are shared with the folder's map,
  // so handles opened on the same entry see each other's writes and one size.
  OverlayFile(std::unique_ptr<platform::File> base, std::shared_ptr<OverlayFolder::Changes> changes)
      : base_(std::move(base)), changes_(std::move(changes)) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    // The overlay's size rules, not the base file's: the two differ once something was appended or
    // cut off.
    const uint64_t size = changes_->size;
    const size_t count =
        offset >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(n, size - offset));
    auto* out = static_cast<char*>(buffer);
    for (size_t done = 0; done < count;) {
      const uint64_t at = offset + done;
      const uint64_t page = at / kOverlayPage, within = at % kOverlayPage;
      size_t take = static_cast<size_t>(std::min<uint64_t>(kOverlayPage - within, count - done));
      // Finds the first written page at or after this one: either the page itself, or the point
      // where a read of the folder's bytes must stop. With size 2048 and only page 2 written, 1500
      // bytes from offset 100 come as 924 from the folder, 512 from page 2 and 64 from the folder.
      const auto next = changes_->pages.lower_bound(page);
      if (next != changes_->pages.end() && next->first == page) {
        std::memcpy(out + done, next->second.data() + within, take);
      } else {
        // Up to the next page written, the folder's bytes, in one read.
        const uint64_t until =
            next == changes_->pages.end() ? offset + count : next->first * kOverlayPage;
        take = static_cast<size_t>(std::min<uint64_t>(until, offset + count) - at);
        if (IoStatus io = ReadBase(at, out + done, take); io != IoStatus::kOk) {
          if (got) *got = done;
          return io;
        }
      }
      done += take;
    }
    if (got) *got = count;
    // A read that crosses the end still delivers the bytes before it, with their number in got,
    // and reports a short read.
    return count == n ? IoStatus::kOk : IoStatus::kShortRead;
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    const auto* in = static_cast<const char*>(buffer);
    for (size_t done = 0; done < n;) {
      const uint64_t at = offset + done;
      const uint64_t page = at / kOverlayPage, within = at % kOverlayPage;
      const size_t take = static_cast<size_t>(std::min<uint64_t>(kOverlayPage - within, n - done));
      // A page written for the first time is filled from the folder's file, so that the bytes
      // around a partial write keep their values. What lies past the current size stays zero.
      auto [found, added] = changes_->pages.try_emplace(page);
      if (added) {
        found->second.assign(kOverlayPage, '\0');
        const uint64_t start = page * kOverlayPage;
        if (start < changes_->size) {
          const size_t have =
              static_cast<size_t>(std::min<uint64_t>(kOverlayPage, changes_->size - start));
          if (IoStatus io = ReadBase(start, found->second.data(), have); io != IoStatus::kOk) {
            // Left in the map, the half-filled page would hide the folder's bytes from later
            // reads.
            changes_->pages.erase(found);
            return io;
          }
        }
      }
      std::memcpy(found->second.data() + within, in + done, take);
      done += take;
    }
    changes_->size = std::max<uint64_t>(changes_->size, offset + n);
    return IoStatus::kOk;
  }

  IoStatus Size(uint64_t* size) override {
    *size = changes_->size;
    return IoStatus::kOk;
  }
  IoStatus Sync() override { return IoStatus::kOk; }
  IoStatus Truncate(uint64_t size) override {
    // Pages past the new end go; bytes of the folder's file past it no longer show.
    for (auto it = changes_->pages.begin(); it != changes_->pages.end();) {
      // A page goes only when it starts at or past the new end: cutting to 700 keeps page 1, which
      // starts at 512, and drops page 2.
      it = it->first * kOverlayPage >= size ? changes_->pages.erase(it) : std::next(it);
    }
    if (size > changes_->size) {
      // Grown with zero bytes: written as pages of their own.
      const uint64_t from = changes_->size;
      // The zeros are real pages because raising the size alone would show the folder's bytes
      // again where an earlier cut hid them. They go in pieces of at most 1 MiB: growing by
      // 3,000,000 bytes takes two full pieces and one of 902,848.
      const std::string zeros(static_cast<size_t>(std::min<uint64_t>(size - from, 1u << 20)), '\0');
      for (uint64_t at = from; at < size; at += zeros.size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), size - at));
        if (IoStatus io = WriteAt(at, zeros.data(), n); io != IoStatus::kOk) return io;
      }
    }
    changes_->size = size;
    return IoStatus::kOk;
  }

 private:
  // Bytes of the folder's file; zero where it has none.
  IoStatus ReadBase(uint64_t at, char* out, size_t n) {
    std::memset(out, 0, n);
    if (!base_ || changes_->made) return IoStatus::kOk;
    size_t got = 0;
    const IoStatus io = base_->ReadAt(at, out, n, &got);
    // A short read is no failure here, since the overlay's size may lie past the end of the
    // folder's file.
    return io == IoStatus::kShortRead ? IoStatus::kOk : io;
  }

  std::unique_ptr<platform::File> base_;
  std::shared_ptr<OverlayFolder::Changes> changes_;
};

}  // namespace

IoStatus OverlayFolder::Create(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (Exists(name)) return IoStatus::kExists;
  auto changes = std::make_shared<Changes>();
  // Keeps a later Open from going to the folder, where a file of this name may still stand after a
  // Remove in the overlay.
  changes->made = true;
  changes_[name] = changes;
  *file = std::make_unique<OverlayFile>(nullptr, changes);
  return IoStatus::kOk;
}

IoStatus OverlayFolder::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  // The lookup adds an empty entry for a name not seen before. It must be filled or erased before
  // returning, because Exists follows the pointer of any entry it finds.
  std::shared_ptr<Changes>& changes = changes_[name];
  if (changes && changes->removed) return IoStatus::kNotFound;
  std::unique_ptr<platform::File> base;
  if (!changes || !changes->made) {
    const IoStatus io = folder_.OpenReadOnly(name, &base);
    if (io != IoStatus::kOk) {
      if (!changes) changes_.erase(name);
      return io;
    }
  }
  // Only the first open takes the size from the folder's file; later ones keep the size the
  // overlay has reached.
  if (!changes) {
    changes = std::make_shared<Changes>();
    if (base->Size(&changes->size) != IoStatus::kOk) return IoStatus::kError;
  }
  *file = std::make_unique<OverlayFile>(std::move(base), changes);
  return IoStatus::kOk;
}

bool OverlayFolder::Exists(const std::string& name) {
  const auto found = changes_.find(name);
  if (found != changes_.end()) return !found->second->removed;
  return folder_.Exists(name);
}

IoStatus OverlayFolder::Remove(const std::string& name) {
  if (!Exists(name)) return IoStatus::kNotFound;
  // The entry stays as a mark of removal, since erasing it would let the folder's file show again.
  // Handles still open keep the former changes alive through their shared pointer.
  auto changes = std::make_shared<Changes>();
  changes->removed = true;
  changes_[name] = changes;
  return IoStatus::kOk;
}

std::string LargerThanItsFormat(platform::FileSystem& files, const std::string& name,
                                bool data_file) {
  // Node numbers are 16-bit, record numbers 24-bit, as the store checker counts them.
  using store::kMostKeyBlocks;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  // An empty answer means nothing to report, which includes a file that cannot be opened or
  // measured.
  if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) return "";
  const std::string says = name + " is " + std::to_string(size) + " bytes long: ";
  if (!data_file) {
    // The product is taken in 64 bits so that it cannot wrap; a file of exactly the limit passes.
    if (size <= uint64_t{kMostKeyBlocks} * store::kBlockSize) return "";
    return says + "more than the " + std::to_string(kMostKeyBlocks) + " blocks a key file can hold";
  }
  uint8_t head[store::kDataHeaderSize] = {};
  if (size < sizeof head || file->ReadAt(0, head, sizeof head) != IoStatus::kOk || head[0] != 'S') {
    return "";
  }
  const store::DataFileHeader header = store::DecodeDataHeader(head);
  // The length is tested first, which also keeps a zero from reaching the division. The division
  // counts whole records only, so a partial one at the end does not tip a file over the limit.
  if (header.record_length < 3 ||
      (size - store::kDataHeaderSize) / header.record_length <= store::kMax24) {
    return "";
  }
  return says + "more records than a data file can number";
}

bool CheckStoreLog(const store::LogContents& log, std::vector<Finding>* out) {
  const std::string name = store::kLogFileName;
  // Damage is tested first because its finding carries advice the other refusals lack. False tells
  // CheckShop to stop with these findings and leave the other files unchecked.
  if (log.damaged) {
    out->push_back({Severity::kError, name,
                    WithoutName(log.problem) +
                        "; the program refuses to start and writes nothing. Keep this folder "
                        "as it is: the backup taken before those changes is in backups/"});
    return false;
  }
  if (!log.readable || !log.belongs) {
    // The next start refuses such a log and writes nothing: nothing can be said of the files as
    // the program would find them.
    out->push_back({Severity::kError, name, WithoutName(log.problem)});
    return false;
  }
  if (log.torn_header) {
    out->push_back({Severity::kWarning, name,
                    "its header was cut short; it holds nothing to write back and the next "
                    "start begins it anew"});
  }
  // Both torn cases only warn and let the check go on, and one log may earn both warnings.
  if (log.torn_record > 0) {
    out->push_back({Severity::kWarning, name,
                    "its last record (" + std::to_string(log.torn_record) +
                        ") is cut short: a change whose commit never finished, which the next "
                        "start leaves out"});
  }
  return true;
}

}  // namespace qm::check
