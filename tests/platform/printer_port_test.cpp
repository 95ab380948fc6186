// Printer port destinations: status formulas, files, devices and commands.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace qm::platform {
namespace {

// PC readiness as the register tests it: busy forced off, acknowledge ignored.
bool Ready(uint8_t status) { return ((status | 0x80) & ~0x40) == 0x90; }

// Long enough for any command of these tests; waits end as soon as the jobs are done.
constexpr std::chrono::milliseconds kLongWait{60000};

TEST(PrinterStatusTest, ParallelPortStatusFormula) {
  struct Case {
    int raw;  // LPGETSTATUS lines: 0x80 not busy, 0x40 nAck (high when idle), 0x20 paper out,
              // 0x10 select, 0x08 nError (high when no error)
    uint8_t status;
    bool ready;
  };
  const Case cases[] = {
      {0xD8, 0x90, true},   // idle, selected, no error
      {0x58, 0x10, true},   // busy: the busy bit is ignored
      {0x98, 0xD0, true},   // acknowledge pulse in progress: ignored too
      {0xC8, 0x80, false},  // deselected (off line)
      {0xF8, 0xB0, false},  // out of paper
      {0xD0, 0x98, false},  // error line active
      {0x00, 0x48, false},  // switched off: every line low
      {0xDF, 0x90, true},   // the low bits are no status
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusFromParallelPort(c.raw), c.status) << std::hex << c.raw;
    EXPECT_EQ(Ready(StatusFromParallelPort(c.raw)), c.ready) << std::hex << c.raw;
  }
}

TEST(PrinterStatusTest, UsbPortStatusFormula) {
  struct Case {
    int port_status;  // 0x20 paper empty, 0x10 selected, 0x08 no error
    uint8_t status;
    bool ready;
  };
  const Case cases[] = {
      {0x18, 0x90, true},  {0x08, 0x80, false}, {0x38, 0xB0, false},
      {0x10, 0x98, false}, {0x00, 0x88, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusFromUsbPort(c.port_status), c.status) << std::hex << c.port_status;
    EXPECT_EQ(Ready(StatusFromUsbPort(c.port_status)), c.ready);
  }
}

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-lpt-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static void SendText(Printer& printer, std::string_view text, uint8_t expected = kStatusReady) {
    for (char c : text) EXPECT_EQ(printer.Send(static_cast<uint8_t>(c)), expected);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::string folder_;
};

TEST_F(PrinterPortTest, FileIsCreatedAndAppendedToJobAfterJob) {
  std::string path = folder_ + "/out.prn";
  auto printer = MakePrinter(path);
  SendText(*printer, "one\r\n");
  printer->EndJob();
  SendText(*printer, std::string("\x0C\xC4\0", 3));
  printer.reset();
  EXPECT_EQ(Read(path), std::string("one\r\n\x0C\xC4\0", 8));
  auto again = MakePrinter(path);
  SendText(*again, "two");
  again->EndJob();
  EXPECT_EQ(Read(path), std::string("one\r\n\x0C\xC4\0two", 11));
}

TEST_F(PrinterPortTest, DefaultIsLpt1TxtInTheCurrentFolder) {
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  auto printer = MakePrinter("");
  SendText(*printer, "x");
  printer->EndJob();
  std::filesystem::current_path(previous);
  EXPECT_EQ(Read(folder_ + "/LPT1.TXT"), "x");
}

TEST_F(PrinterPortTest, WithoutABindingTheDefaultIsInTheShopsFolder) {
  std::remove((folder_ + "/LPT1.TXT").c_str());
  auto printer = MakePrinter("", folder_);
  SendText(*printer, "x");
  printer->EndJob();
  EXPECT_EQ(Read(folder_ + "/LPT1.TXT"), "x");
  // A destination the binding names is used as it is, whatever the shop's folder.
  printer = MakePrinter(folder_ + "/other.prn", "/no-such-shop");
  SendText(*printer, "y");
  printer->EndJob();
  EXPECT_EQ(Read(folder_ + "/other.prn"), "y");
}

TEST_F(PrinterPortTest, UnopenableDestinationIsNotReadyAndRecovers) {
  std::string path = folder_ + "/missing/out.prn";
  auto printer = MakePrinter(path);
  EXPECT_EQ(printer->Send(' '), kStatusNotReady);
  EXPECT_FALSE(Ready(printer->Send(8)));
  printer->EndJob();
  std::filesystem::create_directory(folder_ + "/missing");
  EXPECT_EQ(printer->Send('A'), kStatusReady);
  printer->EndJob();
  EXPECT_EQ(Read(path), "A");
}

TEST_F(PrinterPortTest, MissingDeviceIsNotCreated) {
  auto printer = MakePrinter("/dev/qm-no-such-printer");
  EXPECT_EQ(printer->Send(' '), kStatusNotReady);
  EXPECT_FALSE(std::filesystem::exists("/dev/qm-no-such-printer"));
}

TEST_F(PrinterPortTest, DeviceWithoutPrinterStatusIsReadyWhileWritesSucceed) {
  auto printer = MakePrinter("/dev/null");
  SendText(*printer, "discarded");
  printer->EndJob();
  auto full = MakePrinter("/dev/full");
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(full->Send('x'), kStatusNotReady);  // every write fails there
  }
}

TEST_F(PrinterPortTest, CommandGetsEachJobOnItsInput) {
  std::string out = folder_ + "/jobs";
  auto printer = MakePrinter("|cat >> '" + out + "'; echo end >> '" + out + "'");
  SendText(*printer, "first\r\n");
  printer->EndJob();
  SendText(*printer, "second");
  printer->EndJob();
  printer.reset();  // waits for the commands
  std::string got = Read(out);
  EXPECT_EQ(got, "first\r\nend\nsecondend\n");
}

TEST_F(PrinterPortTest, FinishedJobsTellWhetherTheCommandSucceeded) {
  auto good = MakePrinter("|cat > /dev/null");
  SendText(*good, "fine");
  EXPECT_TRUE(good->FinishJobs(kLongWait));
  EXPECT_TRUE(good->TakeFailedJobs().empty());
  auto bad = MakePrinter("|cat > /dev/null; exit 3");
  bad->NameJob("receipt of invoice 12");
  SendText(*bad, "lost");
  EXPECT_TRUE(bad->FinishJobs(kLongWait));
  const std::vector<FailedJob> failed = bad->TakeFailedJobs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].name, "receipt of invoice 12");
  EXPECT_EQ(failed[0].trouble, JobTrouble::kCommandFailed);
  EXPECT_EQ(failed[0].exit_status, 3);
  EXPECT_TRUE(bad->TakeFailedJobs().empty());  // told once
  // The next job starts afresh and is judged on its own.
  auto file = MakePrinter(folder_ + "/plain.prn");
  SendText(*file, "x");
  EXPECT_TRUE(file->FinishJobs(kLongWait));
  EXPECT_TRUE(file->TakeFailedJobs().empty());
}

TEST_F(PrinterPortTest, CommandOutputDoesNotReachTheTerminal) {
  std::string out = folder_ + "/seen";
  auto printer = MakePrinter("|echo noise; cat > '" + out + "'");
  SendText(*printer, "ok");
  printer.reset();
  EXPECT_EQ(Read(out), "ok");
}

TEST_F(PrinterPortTest, EachWayACommandFailsIsReportedWithTheJobsName) {
  struct Case {
    std::string command;
    size_t job_size;
    JobTrouble trouble;
    int exit_status;
  };
  // A job larger than any pipe holds, so that a command that stops reading is noticed.
  constexpr size_t kLargeJob = 4 << 20;
  const Case cases[] = {
      {"exit 3", 10, JobTrouble::kCommandFailed, 3},
      {"cat >/dev/null; exit 1", kLargeJob, JobTrouble::kCommandFailed, 1},
      {"qm-no-such-print-command", 10, JobTrouble::kCommandFailed, 127},
      {"kill -TERM $$", 10, JobTrouble::kCommandFailed, 128 + SIGTERM},
      {"exec 0<&-; exit 0", kLargeJob, JobTrouble::kCommandStoppedReading, 0},
  };
  for (const Case& c : cases) {
    auto printer = MakePrinter("|" + c.command);
    printer->NameJob("inventory list 3");
    for (size_t i = 0; i < c.job_size; ++i) EXPECT_EQ(printer->Send('x'), kStatusReady);
    printer->EndJob();
    // The port itself never stops the program: the next job is taken as usual.
    SendText(*printer, "next");
    EXPECT_TRUE(printer->FinishJobs(kLongWait)) << c.command;
    const std::vector<FailedJob> failed = printer->TakeFailedJobs();
    // The short next job fails too, except where the command that stops reading was quicker to
    // take its four bytes than to go.
    ASSERT_GE(failed.size(), 1u) << c.command;
    ASSERT_LE(failed.size(), 2u) << c.command;
    EXPECT_EQ(failed[0].number, 1);
    EXPECT_EQ(failed[0].name, "inventory list 3");
    EXPECT_EQ(failed[0].trouble, c.trouble) << c.command;
    EXPECT_EQ(failed[0].exit_status, c.exit_status) << c.command;
    if (failed.size() == 2) {
      EXPECT_EQ(failed[1].number, 2);
      EXPECT_EQ(failed[1].name, "");  // the next job started unnamed
    }
  }
}

TEST_F(PrinterPortTest, AStalledCommandNeverHoldsUpTheSenderAndGetsEveryJobWholeInOrder) {
  std::string out = folder_ + "/slow";
  std::string done = folder_ + "/done";
  // Each job waits on the command before it is read; the jobs append to one file in turn.
  auto printer = MakePrinter("|sleep 1; cat >> '" + out + "'; echo >> '" + done + "'");
  const std::string jobs[] = {"first job\r\n", std::string(100000, 'b'), "third\f"};
  for (const std::string& job : jobs) {
    SendText(*printer, job);
    printer->EndJob();
  }
  // Everything was handed over while the first command still sleeps: nothing has arrived.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(done));
  EXPECT_TRUE(printer->FinishJobs(kLongWait));
  EXPECT_EQ(Read(out), jobs[0] + jobs[1] + jobs[2]);
  EXPECT_EQ(Read(done), "\n\n\n");
  EXPECT_TRUE(printer->TakeFailedJobs().empty());
}

TEST_F(PrinterPortTest, JobsStillRunningAtTheEndAreGivenUpAndReported) {
  std::string out = folder_ + "/never";
  auto printer = MakePrinter("|sleep 60; cat > '" + out + "'");
  printer->NameJob("daily sales report");
  SendText(*printer, "one");
  printer->NameJob("log line");
  printer->EndJob();
  SendText(*printer, "two");
  EXPECT_FALSE(printer->FinishJobs(std::chrono::milliseconds(200)));
  printer->AbandonJobs();
  const std::vector<FailedJob> failed = printer->TakeFailedJobs();
  ASSERT_EQ(failed.size(), 2u);
  // The queued job is given up first, then the one the command was running.
  std::vector<int> numbers = {failed[0].number, failed[1].number};
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
  for (const FailedJob& job : failed) EXPECT_EQ(job.trouble, JobTrouble::kNotFinished);
  printer.reset();                             // nothing left to wait for
  EXPECT_FALSE(std::filesystem::exists(out));  // the stopped command wrote nothing
}

TEST_F(PrinterPortTest, FileAndDeviceFailuresAreReportedWhenTheJobEnds) {
  struct Case {
    std::string path;
    JobTrouble trouble;
  };
  const Case cases[] = {
      {folder_ + "/missing/out.prn", JobTrouble::kNotReady},
      {"/dev/qm-no-such-printer", JobTrouble::kNotReady},
      {"/dev/full", JobTrouble::kDiskFull},  // every write there fails with ENOSPC
  };
  for (const Case& c : cases) {
    if (c.path == "/dev/full" && !std::filesystem::exists(c.path)) continue;
    auto printer = MakePrinter(c.path);
    printer->NameJob("mailing labels");
    EXPECT_EQ(printer->Send('x'), kStatusNotReady) << c.path;
    EXPECT_TRUE(printer->TakeFailedJobs().empty());  // the job is still in progress
    printer->EndJob();
    const std::vector<FailedJob> failed = printer->TakeFailedJobs();
    ASSERT_EQ(failed.size(), 1u) << c.path;
    EXPECT_EQ(failed[0].name, "mailing labels");
    EXPECT_EQ(failed[0].trouble, c.trouble) << c.path;
  }
  // A job that reached its file is no failure.
  auto fine = MakePrinter(folder_ + "/fine.prn");
  SendText(*fine, "ok");
  fine->EndJob();
  EXPECT_TRUE(fine->TakeFailedJobs().empty());
}

TEST_F(PrinterPortTest, PrintedTextGoesOutAheadOfAByteSentAfterItWhichAnswersItsOwnStatus) {
  const std::string path = folder_ + "/out.prn";
  auto printer = MakePrinter(path);
  printer->Print("Invoice # 12\r\n");
  printer->Print("an open line");
  // The readiness test's blank reaches the file at once, after the text printed before it.
  EXPECT_EQ(printer->Send(' '), kStatusReady);
  EXPECT_EQ(Read(path), "Invoice # 12\r\nan open line ");
  printer->Print("goes on\r\n");
  printer->EndJob();
  EXPECT_EQ(Read(path), "Invoice # 12\r\nan open line goes on\r\n");
  EXPECT_TRUE(printer->TakeFailedJobs().empty());
  // Where nothing can be written, the blank after printed text answers not ready.
  if (!std::filesystem::exists("/dev/full")) return;
  auto full = MakePrinter("/dev/full");
  full->NameJob("the receipt of invoice 12");
  full->Print("Invoice # 12\r\n");
  EXPECT_EQ(full->Send(' '), kStatusNotReady);
  full->EndJob();
  const std::vector<FailedJob> failed = full->TakeFailedJobs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].name, "the receipt of invoice 12");
  EXPECT_EQ(failed[0].trouble, JobTrouble::kDiskFull);
}

TEST_F(PrinterPortTest, AFileThatFillsUpPartWayKeepsEachByteItTookOnceAndTheJobFails) {
  const std::string path = folder_ + "/out.prn";
  std::vector<std::string> lines;
  std::string job;
  for (int i = 1; i <= 3000; ++i) {
    lines.push_back("item " + std::to_string(i) + std::string(30, '.'));
    job += lines.back() + "\r\n";
  }
  // The file may grow to this size only, which ends it inside a line well after the start.
  constexpr rlim_t kRoom = 100003;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    const rlimit room{kRoom, kRoom};
    ::setrlimit(RLIMIT_FSIZE, &room);
    auto printer = MakePrinter(path);
    printer->NameJob("inventory list 1");
    for (const std::string& line : lines) {
      printer->Print(line);
      printer->Print("\r\n");
    }
    printer->EndJob();
    // The next job's readiness test finds the file full.
    std::string told = Ready(printer->Send(' ')) ? "ready\n" : "not ready\n";
    printer->EndJob();
    for (const FailedJob& failed : printer->TakeFailedJobs()) {
      told += std::to_string(failed.number) + " " + failed.name + ": " +
              JobTroubleText(failed, /*brief=*/true) + "\n";
    }
    const bool sent = ::write(report[1], told.data(), told.size()) == ssize_t(told.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(report[1]);
  std::string told;
  char buffer[256];
  for (ssize_t count; (count = ::read(report[0], buffer, sizeof buffer)) > 0;) {
    told.append(buffer, static_cast<size_t>(count));
  }
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // What the file took is the job's beginning, each byte once; the rest is lost, and told.
  EXPECT_EQ(Read(path), job.substr(0, kRoom));
  EXPECT_EQ(told, "not ready\n1 inventory list 1: printer not ready\n2 : printer not ready\n");
}

TEST(JobTroubleText, SaysWhatWentWrongPlainly) {
  struct Case {
    JobTrouble trouble;
    int exit_status;
    std::string text;
  };
  const Case cases[] = {
      {JobTrouble::kNotReady, 0, "the printer is not ready"},
      {JobTrouble::kDiskFull, 0, "the disk is full"},
      {JobTrouble::kCommandFailed, 2, "the print command failed (exit status 2)"},
      {JobTrouble::kCommandFailed, 127, "the print command was not found"},
      {JobTrouble::kCommandNotStarted, 0, "the print command could not be started"},
      {JobTrouble::kCommandStoppedReading, 0, "the print command did not take the whole job"},
      {JobTrouble::kNotFinished, 0, "it was not finished when the program ended"},
  };
  for (const Case& c : cases) {
    FailedJob job;
    job.trouble = c.trouble;
    job.exit_status = c.exit_status;
    EXPECT_EQ(JobTroubleText(job), c.text);
  }
}

}  // namespace
}  // namespace qm::platform
