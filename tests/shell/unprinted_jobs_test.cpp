// Print jobs that did not print: the prompt-line message, and its telling at the next wait for a
// key with the bottom row put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/capturing_printer.h"
#include "platform/console.h"
#include "platform/printer.h"
#include "shell/printer_output.h"
#include "shell/program.h"
#include "shop.h"

namespace qm::shell {
namespace {

// Checks how a print job that failed is reported to the clerk. The first test builds failed jobs
// by hand and compares the wording and its fit in the 80 columns of the prompt line. The others
// run an activity against a printer whose status is set beforehand: the failure is collected when
// the job ends, told at the next ReadKey with a bell, and acknowledged by a key that the activity
// itself does not receive.
platform::FailedJob Job(int number, std::string name, platform::JobTrouble trouble,
                        int exit_status = 0) {
  platform::FailedJob job;
  job.number = number;
  job.name = std::move(name);
  job.trouble = trouble;
  job.exit_status = exit_status;
  return job;
}

TEST(UnprintedJobMessage, NamesTheJobAndWhyAndFitsThePromptLine) {
  using platform::JobTrouble;
  struct Case {
    platform::FailedJob job;
    std::string message;
  };
  // The third message fills the row exactly: 64 characters and the 16 of "...Press Any Key" make
  // 80. The last has 79 with its dots, leaving no room for even the short question. Exit status
  // 127 is worded as a command not found, and a job without a name is called by its number.
  const Case cases[] = {
      {Job(1, "inventory list 1", JobTrouble::kNotReady),
       "Inventory list 1 NOT printed: printer not ready...Press Any Key"},
      {Job(2, "receipt of invoice 12", JobTrouble::kDiskFull),
       "Receipt of invoice 12 NOT printed: disk full...Press Any Key"},
      {Job(3, "receipt of invoice 12", JobTrouble::kCommandFailed, 3),
       "Receipt of invoice 12 NOT printed: print command failed (exit 3)...Press Any Key"},
      {Job(4, "mailing labels", JobTrouble::kCommandFailed, 127),
       "Mailing labels NOT printed: print command not found...Press Any Key"},
      {Job(5, "", JobTrouble::kCommandNotStarted),
       "Print job 5 NOT printed: print command did not start...Press Any Key"},
      {Job(6, "copy of receipt of invoice 123456", JobTrouble::kCommandStoppedReading),
       "Copy of receipt of invoice 123456 NOT printed: print command stopped reading..."},
  };
  for (const Case& c : cases) {
    const std::string message = UnprintedJobMessage(c.job);
    EXPECT_LE(message.size(), 80u) << message;
    EXPECT_EQ(message, c.message.size() <= 80 ? c.message : c.message.substr(0, 80));
  }
  // Where the whole question does not fit, it is shortened before the job's name is cut.
  const std::string long_one =
      UnprintedJobMessage(Job(7, "receipt of invoice 123456", JobTrouble::kCommandFailed, 255));
  // The text before the dots has 70 characters. The full question would make 86, while "...Any
  // Key" makes exactly 80, so the name stays whole.
  EXPECT_EQ(long_one,
            "Receipt of invoice 123456 NOT printed: print command failed (exit 255)...Any Key");
}

// An activity that prints one job on a printer that cannot take it, then waits twice for a key
// at a prompt of its own.
void PrintThenWait(Program& program) {
  program.console().Print(25, 1, "Enter Option Desired");
  // Counted from 0, unlike Print above: row 24 is the same bottom row. The test expects the cursor
  // back here after the message.
  program.console().SetCursor(24, 64);
  program.printer().NameJob("inventory list 2");
  PrintLine(program.printer(), "lost");
  // This wait ends the job, so the message comes up first: x answers the message and y is the key
  // returned here.
  program.keyboard().ReadKey();
  program.keyboard().ReadKey();
}

TEST(UnprintedJobs, AFailedJobIsToldAtTheNextWaitThenTheRowComesBack) {
  harness::Shop shop;
  // Must be set before the activity prints, since the job's outcome depends on it.
  shop.printer().SetStatus(platform::kStatusNotReady);
  int bells = 0;
  shop.Then([&] {
        // The message has 63 characters; the 17 blanks show that the prompt beneath it is fully
        // covered.
        EXPECT_EQ(shop.Row(24), "Inventory list 2 NOT printed: printer not ready...Press Any Key" +
                                    std::string(17, ' '));
        EXPECT_EQ(shop.Bells(), 1);
        bells = shop.Bells();
      })
      .Type("x")  // acknowledges the message
      .Then([&] {
        EXPECT_EQ(shop.Row(24), "Enter Option Desired" + std::string(60, ' '));
        EXPECT_EQ(shop.CursorRow(), 24);
        EXPECT_EQ(shop.CursorColumn(), 64);
        EXPECT_EQ(shop.Bells(), bells);  // told once
      })
      .Type("y");
  shop.RunActivity(PrintThenWait);
  EXPECT_EQ(shop.KeysLeft(), 0u);
}

TEST(UnprintedJobs, EachFailedJobIsToldInTurnAndAPrintedOneIsNot) {
  harness::Shop shop;
  shop.Then([&] { EXPECT_EQ(shop.Row(24).substr(0, 28), "Customer listing NOT printed"); })
      .Type("x")
      .Then([&] { EXPECT_EQ(shop.Row(24).substr(0, 26), "Mailing labels NOT printed"); })
      .Type("x")
      .Then([&] {
        // The activity drew nothing on this row, so putting it back leaves it blank.
        EXPECT_EQ(shop.Row(24), std::string(80, ' '));  // the daily report printed
        EXPECT_EQ(shop.Bells(), 2);
      })
      .Type("x");
  shop.RunActivity([&shop](Program& program) {
    const char* names[] = {"customer listing", "mailing labels", "daily sales report"};
    for (const char* name : names) {
      // Set anew for each job, so the first two fail and the third prints.
      shop.printer().SetStatus(std::string(name) == "daily sales report"
                                   ? platform::kStatusReady
                                   : platform::kStatusNotReady);
      program.printer().NameJob(name);
      PrintLine(program.printer(), name);
      // No wait for a key falls between the jobs, so each is ended explicitly; both failures are
      // then still waiting to be told at the single ReadKey.
      program.printer().EndJob();
    }
    program.keyboard().ReadKey();
  });
  // Three keys were queued for one ReadKey: two acknowledge messages and the third is its answer.
  EXPECT_EQ(shop.KeysLeft(), 0u);
  // The count takes in the jobs that failed as well as the one that printed.
  EXPECT_EQ(shop.printer().Jobs(), 3);
}

}  // namespace
}  // namespace qm::shell
