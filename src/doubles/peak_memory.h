// The memory a test's process takes, as the kernel counts it: the peak resident memory since a
// reset, for a limit on what one call needs (a figure, never a timing). Sparse files of any size
// for such calls to read.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "platform/file_system.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own call (sanitizer/allocator_interface.h, which not every compiler
// ships): gives the memory of freed blocks that it holds back to catch a use after free.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace qm::doubles {

inline constexpr uint64_t kMiB = 1024 * 1024;

// A memory figure of /proc/self/status in bytes: "VmHWM:" the peak resident memory since the last
// reset, "VmRSS:" what is resident now (0 when it cannot be read).
inline uint64_t MemoryFigure(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == field) {
      uint64_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

// Counts the peak resident memory from now on; what is resident now, in bytes, to measure the
// peak against.
inline uint64_t ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return MemoryFigure("VmRSS:");
}

// The peak resident memory since ResetPeakMemory() above what was resident then.
inline uint64_t PeakMemoryAbove(uint64_t resident) {
  const uint64_t peak = MemoryFigure("VmHWM:");
  return peak > resident ? peak - resident : 0;
}

// Makes the file at path `size` bytes long, a hole after its first `start` bytes (which it is
// given); false when it cannot be written.
inline bool WriteSparseFile(const std::string& path, const std::string& start, uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, start.data(), start.size()) == static_cast<ssize_t>(start.size()) &&
      ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  return ::close(fd) == 0 && written;
}

// Under the address sanitizer, freed blocks are held back (a quarantine of up to 256 MiB) before
// their memory is used again, so a walk that frees what it read after each piece would show the
// quarantine's size as its peak. This gives that memory back; without the sanitizer it does
// nothing, as freed memory is used again at once.
inline void ReleaseFreedMemory() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
}

// A file system whose files release the freed memory every `reads` reads (see above), so that
// the peak measured over a long walk of a file is what the walk holds at once.
class ReleasingFileSystem : public platform::ForwardingFileSystem {
 public:
  ReleasingFileSystem(platform::FileSystem& target, int reads)
      : ForwardingFileSystem(target), reads_(reads) {}
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    const platform::IoStatus io = target_.Open(name, file);
    if (io == platform::IoStatus::kOk) *file = std::make_unique<Releasing>(std::move(*file), this);
    return io;
  }

 private:
  class Releasing : public platform::File {
   public:
    Releasing(std::unique_ptr<platform::File> file, ReleasingFileSystem* owner)
        : file_(std::move(file)), owner_(owner) {}
    platform::IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
      if (++owner_->count_ % owner_->reads_ == 0) ReleaseFreedMemory();
      return file_->ReadAt(offset, buffer, n, got);
    }
    platform::IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
      return file_->WriteAt(offset, buffer, n);
    }
    platform::IoStatus Size(uint64_t* size) override { return file_->Size(size); }
    platform::IoStatus Sync() override { return file_->Sync(); }

   private:
    std::unique_ptr<platform::File> file_;
    ReleasingFileSystem* owner_;
  };
  int reads_;
  int count_ = 0;
};

}  // namespace qm::doubles
