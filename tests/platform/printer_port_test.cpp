// Printer port destinations: status formulas, files, devices and commands.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace qm::platform {
namespace {

// PC readiness as the register tests it: busy forced off, acknowledge ignored.
bool Ready(uint8_t status) { return ((status | 0x80) & ~0x40) == 0x90; }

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

TEST_F(PrinterPortTest, FinishingAJobTellsWhetherTheCommandSucceeded) {
  auto good = MakePrinter("|cat > /dev/null");
  SendText(*good, "fine");
  EXPECT_TRUE(good->FinishJob());
  auto bad = MakePrinter("|cat > /dev/null; exit 3");
  SendText(*bad, "lost");
  EXPECT_FALSE(bad->FinishJob());
  // The next job starts afresh and is judged on its own.
  auto file = MakePrinter(folder_ + "/plain.prn");
  SendText(*file, "x");
  EXPECT_TRUE(file->FinishJob());
}

TEST_F(PrinterPortTest, CommandOutputDoesNotReachTheTerminal) {
  std::string out = folder_ + "/seen";
  auto printer = MakePrinter("|echo noise; cat > '" + out + "'");
  SendText(*printer, "ok");
  printer.reset();
  EXPECT_EQ(Read(out), "ok");
}

TEST_F(PrinterPortTest, CommandThatEndsEarlyMakesThePortNotReadyWithoutEndingTheProgram) {
  auto printer = MakePrinter("|exit 3");
  printer->Send('a');  // may still land in the pipe before the command has gone
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  uint8_t status = kStatusReady;
  for (int i = 0; i < 100000 && status == kStatusReady; ++i) status = printer->Send('b');
  EXPECT_EQ(status, kStatusNotReady);
  printer->EndJob();
  // The next job starts the command again.
  printer->Send('c');
  printer.reset();
}

TEST_F(PrinterPortTest, EnvironmentChoosesTheBinding) {
  std::string path = folder_ + "/env.prn";
  ::setenv(kPrinterVariable, path.c_str(), 1);
  auto printer = MakePrinterFromEnvironment();
  ::unsetenv(kPrinterVariable);
  SendText(*printer, "E");
  printer.reset();
  EXPECT_EQ(Read(path), "E");
}

}  // namespace
}  // namespace qm::platform
