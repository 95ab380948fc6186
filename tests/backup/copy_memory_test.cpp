// The copy that backups and restores make of each file, on a 2 GiB sparse file: it needs no more
// memory than its pieces (the peak resident memory of this process, measured), the copy has the
// same bytes and stays sparse, so a large file neither exhausts the memory nor fills the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "backup/backup.h"
#include "backup_shop.h"
#include "doubles/peak_memory.h"
#include "platform/file_system.h"

namespace qm::backup::testing {
namespace {

using doubles::kMiB;
constexpr uint64_t kSize = 2048 * kMiB + 5;

// Writes `bytes` at `offset` of the file at path.
void Poke(const std::string& path, uint64_t offset, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::string Peek(const std::string& path, uint64_t offset, size_t n) {
  std::string bytes(n, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::pread(fd, bytes.data(), n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n))
    bytes = "unread";
  ::close(fd);
  return bytes;
}

TEST(CopyMemory, ATwoGigabyteSparseFileIsCopiedInBoundedMemoryAndStaysSparse) {
  TemporaryFolder from;
  TemporaryFolder to;
  const std::string source = from.path() + "/QMKSALES.DAT";
  { std::ofstream(source).flush(); }
  ::truncate(source.c_str(), static_cast<off_t>(kSize));
  // A few bytes at the start, one in the middle and the last ones; the rest is a hole.
  Poke(source, 0, "start");
  Poke(source, 1024 * kMiB + 3, "middle");
  Poke(source, kSize - 4, "end!");

  std::unique_ptr<platform::FileSystem> from_files = platform::MakePosixFileSystem(from.path());
  std::unique_ptr<platform::FileSystem> to_files = platform::MakePosixFileSystem(to.path());
  const uint64_t resident = doubles::ResetPeakMemory();
  ASSERT_EQ(CopyFile(*from_files, *to_files, "QMKSALES.DAT", 0600), platform::IoStatus::kOk);
  const uint64_t peak = doubles::PeakMemoryAbove(resident);
  // A few pieces of a mebibyte at most, against the 2 GiB that reading the file whole takes.
  EXPECT_LT(peak, 64 * kMiB) << "peak " << peak / kMiB << " MiB above what was resident";

  const std::string copy = to.path() + "/QMKSALES.DAT";
  struct stat info {};
  ASSERT_EQ(::stat(copy.c_str(), &info), 0);
  EXPECT_EQ(static_cast<uint64_t>(info.st_size), kSize);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_LT(static_cast<uint64_t>(info.st_blocks) * 512, 16 * kMiB);  // sparse still
  EXPECT_EQ(Peek(copy, 0, 5), "start");
  EXPECT_EQ(Peek(copy, 1024 * kMiB + 3, 6), "middle");
  EXPECT_EQ(Peek(copy, kSize - 4, 4), "end!");
  EXPECT_EQ(Peek(copy, 1500 * kMiB, 4), std::string(4, '\0'));
}

TEST(CopyMemory, AFileEndingInZeroBytesKeepsItsSize) {
  TemporaryFolder from;
  TemporaryFolder to;
  const std::string bytes = "data" + std::string(3 * kMiB, '\0');
  std::ofstream(from.path() + "/QMKCUST.DAT", std::ios::binary) << bytes;
  std::unique_ptr<platform::FileSystem> from_files = platform::MakePosixFileSystem(from.path());
  std::unique_ptr<platform::FileSystem> to_files = platform::MakePosixFileSystem(to.path());
  ASSERT_EQ(CopyFile(*from_files, *to_files, "QMKCUST.DAT", 0644), platform::IoStatus::kOk);
  EXPECT_EQ(Snapshot(to.path()).at("QMKCUST.DAT"), bytes);
}

}  // namespace
}  // namespace qm::backup::testing
