// The printer readiness test, the screen print and the end of a print job.
#include "shell/printer_output.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/capturing_printer.h"
#include "platform/console.h"
#include "shell/program.h"
#include "shop.h"

namespace qm::shell {
namespace {

using doubles::CapturingPrinter;

// Checks what reaches the printer, through a double that records the bytes sent and answers with
// queued status bytes. Readiness is probed with a blank and then a backspace, so the expected
// bytes show how far the probe went: a bad first status stops it after the blank. The other tests
// pin the line endings, the layout of a printed screen and the closing of a job at a wait for a
// key.
TEST(PrinterReady, TheStatusOfEachOfTheTwoBytesDecides) {
  struct Case {
    const char* what;
    uint8_t first;
    uint8_t second;
    bool ready;
    std::string sent;
  };
  // Taken together, the rows need bit 4 set and bits 0 to 3 and 5 clear in a status, while bits 6
  // and 7 may be either way.
  const Case cases[] = {
      {"ready", 0x90, 0x90, true, " \b"},
      {"busy line active: busy is ignored", 0x10, 0x10, true, " \b"},
      {"acknowledge set: ignored", 0xD0, 0x50, true, " \b"},
      {"switched off (time-out, error)", 0x09, 0x90, false, " "},
      {"deselected", 0x80, 0x90, false, " "},
      {"out of paper", 0xB0, 0x90, false, " "},
      {"I/O error", 0x98, 0x90, false, " "},
      {"bit 2 set", 0x94, 0x90, false, " "},
      {"bit 1 set", 0x92, 0x90, false, " "},
      {"second byte times out", 0x90, 0x91, false, " \b"},
      {"second byte out of paper", 0x90, 0xB0, false, " \b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturingPrinter printer;
    printer.QueueStatus(c.first);
    printer.QueueStatus(c.second);
    EXPECT_EQ(PrinterReady(printer, 1), c.ready);
    EXPECT_EQ(printer.Sent(), c.sent);
  }
}

TEST(PrinterReady, OnlyPortOneHasAPrinter) {
  CapturingPrinter printer;
  EXPECT_FALSE(PrinterReady(printer, 2));
  EXPECT_FALSE(PrinterReady(printer, 0));
  EXPECT_EQ(printer.Sent(), "");
}

TEST(PrintText, LinesEndWithCarriageReturnAndLineFeed) {
  CapturingPrinter printer;
  PrintText(printer, "Total ");
  PrintLine(printer, "12.50");
  PrintLine(printer);
  PrintText(printer, std::string("\x0c", 1));
  EXPECT_EQ(printer.Sent(), "Total 12.50\r\n\r\n\x0c");
}

TEST(PrintScreen, TwentyFiveRowsOfEightyCharactersEachEndedByCrLf) {
  platform::Console console;
  console.Print(1, 1, "first row");
  console.Print(25, 71, "last cells");
  // Put counts rows and columns from 0 where Print counts from 1, so this cell is found below at
  // 12 * 82 + 40 = 1024.
  console.Put(12, 40, 0x00, 0x70);  // a zero character prints as a blank
  console.Put(12, 41, 0xC9, 0x07);  // code page 437 bytes go out as they are
  CapturingPrinter printer;
  PrintScreen(console, printer);
  const std::string& sent = printer.Sent();
  ASSERT_EQ(sent.size(), 25u * 82u);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(sent.substr(row * 82 + 80, 2), "\r\n") << row;
  }
  EXPECT_EQ(sent.substr(0, 9), "first row");
  EXPECT_EQ(sent.substr(24 * 82 + 70, 10), "last cells");
  EXPECT_EQ(sent[12 * 82 + 40], ' ');
  // Without the cast a signed char would make 0xC9 negative and the comparison fail.
  EXPECT_EQ(static_cast<uint8_t>(sent[12 * 82 + 41]), 0xC9);
}

TEST(PrintJob, EndsWhenTheProgramNextWaitsForAKey) {
  harness::Shop shop;
  // Runs at the second wait, once Enter has answered the first, so the job is already counted.
  shop.Type("Enter").Then([&] { EXPECT_EQ(shop.printer().Jobs(), 1); });
  shop.Type("Enter");
  shop.RunActivity([](Program& program) {
    PrintLine(program.printer(), "one job");
    program.keyboard().ReadKey();
    program.keyboard().ReadKey();  // nothing printed in between: no second job
  });
  EXPECT_EQ(shop.printer().Jobs(), 1);
  EXPECT_EQ(shop.Printed(), "one job\r\n");
}

}  // namespace
}  // namespace qm::shell
