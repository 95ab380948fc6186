// The export and the import's dry run on a shop with a file of gigabytes in its folder (sparse:
// a sound header, then a hole): the commands see the shop without copying its files, so the most
// memory they hold stays far below the file's size; a store file larger than its format allows is
// refused by name instead of read. The memory is the peak of a forked child that runs the command.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check/shop_check.h"
#include "exchange_shop.h"
#include "journal/sales_journal.h"
#include "platform/memory_file_system.h"
#include "records/inventory_record.h"
#include "store/bytes.h"
#include "store/data_file.h"

namespace qm::exchange::testing {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
// Growth of the child's peak resident memory allowed for one command, sanitizers included.
constexpr long kMostGrownKilobytes = 64 * 1024;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

uint64_t SizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// Runs `command` in a forked child: true when it answered `status` with `expected` in its output
// (standard output for status 0, standard error otherwise) and its peak memory grew by less than
// the bound.
template <typename Command>
bool RanInBoundedMemory(Command command, int status, const std::string& expected) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const long before = PeakKilobytes();
    const Ran ran = command();
    const long grown = PeakKilobytes() - before;
    const std::string& told = status == 0 ? ran.out : ran.err;
    const bool right = ran.status == status && told.find(expected) != std::string::npos;
    std::fprintf(stderr, "status %d, grown by %ld KB\nout: %serr: %s\n", ran.status, grown,
                 ran.out.c_str(), ran.err.c_str());
    _exit(!right ? 1 : grown >= kMostGrownKilobytes ? 2 : 0);
  }
  int ended = 0;
  if (waitpid(child, &ended, 0) != child || !WIFEXITED(ended)) return false;
  EXPECT_NE(WEXITSTATUS(ended), 1) << "not the answer expected: " << expected;
  EXPECT_NE(WEXITSTATUS(ended), 2) << "the command took too much memory";
  return WEXITSTATUS(ended) == 0;
}

struct LargeFile {
  std::string name;
  uint64_t size;
  // The export's row for the book, or the refusal's words.
  bool refused;
  std::string told;
};

constexpr const char* kRow = "0306406152,978-0306406157,Dune,,,,,,,,,,,\r\n";
// A data file may number 0xFFFFFF records of its length; a key file hold 65,536 blocks.
constexpr uint64_t kPastNumbering =
    store::kDataHeaderSize + (uint64_t{store::kMax24} + 1) * records::kInventoryRecordLength;

const LargeFile kLargeFiles[] = {
    {"QMKSALES.DAT", 2 * kGiB, false, kRow},
    {"QMKSTORE.LOG", 2 * kGiB, false, kRow},
    // Grown past the records its header names, yet within what it can number: read as it is.
    {"QMKINVN.DAT", 2 * kGiB, false, kRow},
    {"QMKINVN.DAT", kPastNumbering, true,
     ": QMKINVN.DAT is " + std::to_string(kPastNumbering) +
         " bytes long: more records than a data file can number; "},
    {"QMKINVN1.KEY", 2 * kGiB, true,
     ": QMKINVN1.KEY is 2147483648 bytes long: more than the 65536 blocks a key file can hold; "},
    {"QMKINVN2.KEY", 2 * kGiB, true,
     ": QMKINVN2.KEY is 2147483648 bytes long: more than the 65536 blocks a key file can hold; "},
};

TEST(ExchangeMemory, ALargeFileInTheFolderIsNeverReadWhole) {
  for (const LargeFile& large : kLargeFiles) {
    SCOPED_TRACE(large.name + " of " + std::to_string(large.size) + " bytes");
    ExchangeShop shop;
    ASSERT_EQ(
        shop.Import({"inventory", shop.WriteCsv("in.csv", "ISBN,Title\n0306406152,Dune\n")}).status,
        0);
    if (large.name == journal::kJournalFileName) {
      shop.WriteFile(large.name, journal::JournalHeader());
    }
    const std::string path = shop.PathOf(large.name);
    ASSERT_GT(SizeOf(path), 0u);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(large.size)), 0);

    const std::string refused = large.refused ? large.told : "";
    EXPECT_TRUE(RanInBoundedMemory([&] { return shop.Export({"inventory"}); },
                                   large.refused ? 1 : 0,
                                   large.refused ? refused + "nothing was exported\n"
                                                 : std::string(kInventoryHeader) + large.told));
    const std::string more = shop.WriteCsv("more.csv", "ISBN,Title\n0441013597,Dune Messiah\n");
    EXPECT_TRUE(RanInBoundedMemory(
        [&] {
          return shop.Import({"inventory", more, "--dry-run"});
        },
        large.refused ? 1 : 0,
        large.refused ? refused + "nothing was changed\n"
                      : "Would add 1, update 0, 0 unchanged. Dry run: nothing was written.\n"));
    EXPECT_EQ(SizeOf(path), large.size) << "the dry run wrote the file";
  }
}

// What the commands write into the view stays there, page by page, and every read gives each
// byte from where it was written last: the view's own pages, else the folder's file, which
// keeps its bytes.
TEST(ExchangeMemory, TheViewReadsEachByteFromWhereItWasWrittenLast) {
  platform::MemoryFileSystem folder;
  std::string bytes(3000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  folder.SetContents("QMKINVN.DAT", bytes);
  const std::string original = bytes;
  check::NextStartFiles view;
  std::string problem;
  ASSERT_TRUE(view.Show(folder, &problem)) << problem;
  std::unique_ptr<platform::File> file;
  ASSERT_EQ(view.Open("QMKINVN.DAT", &file), platform::IoStatus::kOk);
  // Within the second page, across the fourth and fifth, and past the end.
  for (const auto& [at, text] : std::vector<std::pair<uint64_t, std::string>>{
           {600, "XYZ"}, {1530, std::string(20, '#')}, {3100, "end"}}) {
    ASSERT_EQ(file->WriteAt(at, text.data(), text.size()), platform::IoStatus::kOk);
    if (at > bytes.size()) bytes.resize(at, '\0');
    bytes.replace(at, text.size(), text);
  }
  for (const auto& [at, n] : std::vector<std::pair<uint64_t, size_t>>{
           {0, bytes.size()}, {590, 1000}, {1535, 10}, {2000, 1103}, {511, 2}}) {
    std::string read(n, '?');
    ASSERT_EQ(file->ReadAt(at, read.data(), n), platform::IoStatus::kOk) << at;
    EXPECT_EQ(read, bytes.substr(at, n)) << "from " << at;
  }
  EXPECT_EQ(folder.Contents("QMKINVN.DAT"), original);
}

}  // namespace
}  // namespace qm::exchange::testing
