// The reading tools while the program runs on the shop: the whole day worked by the headless
// program in another thread (checkpoints in slices, the shop's lock held as the program holds
// it), and meanwhile quillmark-export, quillmark-check, quillmark-report and quillmark-backup run
// again and again: each exits 0 with output as one moment of the shop leaves it, and
// quillmark-import still refuses with status 4, changing nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "headless_program.h"
#include "platform/file_system.h"
#include "platform/shop_lock.h"
#include "process.h"
#include "scripted_day.h"

namespace qm::reliability {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The invoice numbers of a sales export (its first column), each once.
std::set<std::string> Invoices(const std::string& csv) {
  std::set<std::string> invoices;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header row
  while (std::getline(lines, line)) invoices.insert(line.substr(0, line.find(',')));
  return invoices;
}

TEST(ReadWhileRunning, ExportCheckBackupAndReportReadAConsistentShopAndImportStillRefuses) {
  const std::string folder = MakeFolder();
  const std::string out = MakeFolder();
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  WriteSetUpConfig(*files);
  // The test holds the shop's lock as the program does: a process that is none of the shop's
  // commands, so the tools take it for the program.
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(folder);
  ASSERT_EQ(lock.outcome, platform::ShopLock::Outcome::kLocked);

  std::atomic<bool> done{false};
  std::thread till([&] {
    HeadlessProgram program(*files);
    program.clock().Set(DayDate());
    program.SetCheckpointBytes(16 * 1024);
    // The clerk's keys come at a typist's pace, so that the tools run through the whole day.
    program.OnKeyWait([] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
    EXPECT_EQ(program.Run(DayKeys()), 0);
    EXPECT_GT(program.checkpoints(), 1);
    done = true;
  });

  int runs = 0;
  size_t last_invoices = 0;
  std::string said;
  const std::string csv = "dummy.csv";
  { std::ofstream(out + "/" + csv) << "ISBN,Title\n0306406152,NEVER IMPORTED\n"; }
  while (!done) {
    ++runs;
    ASSERT_EQ(RunCommand(folder, {QMK_CHECK_TOOL}, &said), 0) << said;
    EXPECT_NE(said.find("The program runs on the shop"), std::string::npos) << said;
    EXPECT_NE(said.find("The shop's files are sound"), std::string::npos) << said;
    for (const char* what : {"inventory", "customers", "sales"}) {
      const std::string file = out + "/" + what + ".csv";
      ASSERT_EQ(RunCommand(folder, {QMK_EXPORT_TOOL, what, "--out", file}, &said), 0)
          << what << ": " << said;
    }
    ASSERT_EQ(RunCommand(folder, {QMK_REPORT_TOOL, "--out", out + "/report.html"}, &said), 0)
        << said;
    // The sales posted so far, never fewer than a view taken before saw.
    const size_t invoices = Invoices(ReadText(out + "/sales.csv")).size();
    EXPECT_GE(invoices, last_invoices);
    last_invoices = invoices;
    EXPECT_EQ(RunCommand(folder, {QMK_IMPORT_TOOL, "inventory", out + "/" + csv}, &said), 4)
        << said;
    if (runs % 4 == 1) {
      ASSERT_EQ(RunCommand(folder, {QMK_BACKUP_TOOL, "--to", out + "/backups"}, &said), 0) << said;
      const std::string backup = said.substr(0, said.find('\n'));
      // The backup holds the files as the view saw them, with no log to write back.
      EXPECT_EQ(RunCommand(backup, {QMK_CHECK_TOOL}, &said), 0) << said;
      EXPECT_EQ(said.find("committed changes"), std::string::npos) << said;
    }
  }
  till.join();
  EXPECT_GT(runs, 2) << "the tools ran while the day was worked";
  EXPECT_GT(last_invoices, 0u);
  std::printf("%d rounds of the tools while the day was worked; %zu invoices seen last\n", runs,
              last_invoices);
  RemoveFolder(out);
  RemoveFolder(folder);
}

}  // namespace
}  // namespace qm::reliability
