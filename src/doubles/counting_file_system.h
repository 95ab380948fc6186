// A file system for the benchmarks that counts the calls reaching the files: reads, writes,
// syncs and size queries (each one system call on the real file system).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::doubles {

// The test doubles stand in for the platform's interfaces and speak its types.
using namespace platform;  // NOLINT(google-build-using-namespace)

struct FileCalls {
  int64_t reads = 0;
  int64_t writes = 0;
  int64_t syncs = 0;
  int64_t other = 0;  // size queries, opens
  int64_t total() const { return reads + writes + syncs + other; }
};

class CountingFileSystem : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  FileCalls counts;

  platform::IoStatus Create(const std::string& name, std::unique_ptr<platform::File>* f) override {
    counts.other++;
    platform::IoStatus s = target_.Create(name, f);
    if (s == platform::IoStatus::kOk) *f = std::make_unique<CountingFile>(std::move(*f), counts);
    return s;
  }
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* f) override {
    counts.other++;
    platform::IoStatus s = target_.Open(name, f);
    if (s == platform::IoStatus::kOk) *f = std::make_unique<CountingFile>(std::move(*f), counts);
    return s;
  }
  platform::IoStatus QueryFreeSpace(const std::string& name, platform::FreeSpace* space) override {
    counts.other++;
    return target_.QueryFreeSpace(name, space);
  }

 private:
  class CountingFile : public platform::File {
   public:
    CountingFile(std::unique_ptr<platform::File> file, FileCalls& counts)
        : file_(std::move(file)), counts_(counts) {}
    platform::IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
      counts_.reads++;
      return file_->ReadAt(offset, buffer, n, got);
    }
    platform::IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
      counts_.writes++;
      return file_->WriteAt(offset, buffer, n);
    }
    platform::IoStatus Size(uint64_t* size) override {
      counts_.other++;
      return file_->Size(size);
    }
    platform::IoStatus Sync() override {
      counts_.syncs++;
      return file_->Sync();
    }
    // The log is cut back after a checkpoint: without this the last close of a run answered
    // kIoFailed.
    platform::IoStatus Truncate(uint64_t size) override {
      counts_.other++;
      return file_->Truncate(size);
    }

   private:
    std::unique_ptr<platform::File> file_;
    FileCalls& counts_;
  };
};

}  // namespace qm::doubles
