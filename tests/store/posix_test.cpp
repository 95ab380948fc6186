// The same operations on the real file system give the same bytes as on the in-memory one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::store {
namespace {

// The assertions return from this function only, so the caller has to check for a fatal failure
// before it compares files.
void RunSequence(platform::FileSystem& files) {
  RecordStore store(files);
  ASSERT_EQ(store.CreateDataFile("QMKCUST.DAT", 196), StoreStatus::kOk);
  ASSERT_EQ(store.CreateKeyFile("QMKCUST.KEY", 31), StoreStatus::kOk);
  ASSERT_EQ(store.OpenDataFile("QMKCUST.DAT", 0), StoreStatus::kOk);
  ASSERT_EQ(store.OpenKeyFile("QMKCUST.KEY", 0), StoreStatus::kOk);
  for (int i = 0; i < 400; ++i) {
    // 401 is prime, so the 400 keys are distinct and come in scattered order: 0, 37, 74, and for i
    // = 11, 407 % 401 = 6. The one number left out is 364.
    std::string k = "NAME " + std::to_string(i * 37 % 401), r = "customer " + k;
    ASSERT_EQ(store.AddRecord(0, 0, k, r), StoreStatus::kOk);
  }
  // Multiples of 3 up to 399 are all present, since 364 is not one of them, so each delete must
  // succeed.
  for (int i = 0; i < 400; i += 3) {
    std::string k = "NAME " + std::to_string(i);
    ASSERT_EQ(store.DeleteRecord(0, 0, k), StoreStatus::kOk);
  }
  ASSERT_EQ(store.FlushKeyFile(0, -1), StoreStatus::kOk);
  ASSERT_EQ(store.FlushDataFile(0, -1), StoreStatus::kOk);
  ASSERT_EQ(store.CloseKeyFile(0), StoreStatus::kOk);
  ASSERT_EQ(store.CloseDataFile(0), StoreStatus::kOk);
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PosixFiles, SameBytesAsInMemory) {
  // A writable array, because mkdtemp puts the folder's real name over the X characters.
  char folder[] = "/tmp/qm_store_testXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  auto posix = platform::MakePosixFileSystem(folder);
  platform::MemoryFileSystem memory;
  ASSERT_NO_FATAL_FAILURE(RunSequence(*posix));
  ASSERT_NO_FATAL_FAILURE(RunSequence(memory));
  for (const char* name : {"QMKCUST.DAT", "QMKCUST.KEY"}) {
    // Compared inside EXPECT_TRUE so that a difference prints the file name and not the bytes of
    // both files.
    EXPECT_TRUE(ReadFile(std::string(folder) + "/" + name) == *memory.Contents(name)) << name;
  }
  auto findings = CheckStoreFiles(*posix, "QMKCUST.DAT", {{"QMKCUST.KEY", 31, nullptr}});
  EXPECT_TRUE(findings.empty()) << FormatFindings(findings);
  for (const char* name : {"QMKCUST.DAT", "QMKCUST.KEY"}) {
    EXPECT_EQ(posix->Remove(name), platform::IoStatus::kOk) << name;
  }
  rmdir(folder);
}

}  // namespace
}  // namespace qm::store
