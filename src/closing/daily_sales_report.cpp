// The daily sales report (F6): every total shown on the configuration screen, the screen printed
// as the day's report once per run, and the clearing of the Daily, Monthly and Yearly totals,
// each written to record 1 and logged on the printer.
#include <cstdint>
#include <string>
#include <string_view>

#include "closing/closing.h"
#include "configuration/config_io.h"
#include "configuration/configuration.h"
#include "configuration/owner_password.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "program_backups/program_backups.h"
#include "records/config_record.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/printer_output.h"
#include "shell/program.h"

namespace qm::closing {

namespace {

using records::Period;

// The prompts over the bottom line: text, the column it starts at, the cursor's column (from 1).
struct Prompt {
  std::string_view text;
  int text_column;
  int cursor_column;
};
constexpr Prompt kPrintQuestion = {"Do you want to PRINT Sales Report (Y/N)      F1-F9", 20, 60};
constexpr Prompt kPaperPrompt = {"Adjust Paper in Printer Press (P) when ready", 18, 62};
constexpr Prompt kClearingQuestion = {
    "Press (D,M,Y) to CLEAR Daily/Monthly/Yearly Sales or F1 to F9", 11, 76};
constexpr Prompt kDailyPrompt = {"Press (C) to Clear DAILY Totals or ESC to quit.", 23, 30};
constexpr Prompt kMonthlyPrompt = {"Press (C) to Clear MONTHLY Totals or ESC to quit", 22, 29};
constexpr Prompt kYearlyPrompt = {"Press (C) to clear YEARLY Totals or ESC to quit", 22, 29};

// Shown instead of the paper prompt when the report was printed earlier in the run: in row 3 of
// the screen (the title box's blank row), centred.
constexpr std::string_view kPrintedAlready =
    "The Sales Report was printed already: not printed again";
constexpr int kNoteRow = 3;
constexpr int kNoteColumn = 1 + (platform::kColumns - static_cast<int>(kPrintedAlready.size())) / 2;

// The bottom line, from 1, where the prompts stand.
constexpr int kBottomRow = 25;

// The shop's printer is told where the report's screen print begins and ends: escape, "~5", then
// the byte 1 before it and the byte 0 after it.
constexpr char kReportStart[] = {platform::kPrinterEscape, '~', '5', 1};
constexpr char kReportEnd[] = {platform::kPrinterEscape, '~', '5', 0};

// The clearing log: the text from column 1, the date from column 29, the time from column 43.
constexpr size_t kLogDateColumn = 29;
constexpr size_t kLogTimeColumn = 43;

// Where the activity goes after a question.
enum class Next { kStartOver, kLeave, kClearingQuestion };

platform::Key Ask(shell::Program& program, const Prompt& prompt, bool beep = false) {
  configuration::BottomLinePrompt(program, prompt.text, prompt.text_column, prompt.cursor_column);
  if (beep) program.console().Bell();
  return program.keyboard().ReadKey();
}

// The report opens with record 1 read afresh and every total shown.
void ShowTotals(shell::Program& program) {
  configuration::ReadConfigRecord(program);
  program.ViewOnly = true;
  configuration::BusinessConfiguration(program);
}

void PrintReport(shell::Program& program) {
  // The report is the totals screen; the paper prompt on the bottom line is not part of it.
  program.console().Print(kBottomRow, 1, std::string(platform::kColumns, ' '));
  platform::Printer& printer = program.printer();
  // The report is one print job; a job that does not print is told by this name.
  printer.NameJob("daily sales report");
  shell::PrintText(printer, std::string_view(kReportStart, sizeof kReportStart));
  shell::PrintScreen(program.console(), printer);
  shell::PrintText(printer, std::string_view(kReportEnd, sizeof kReportEnd));
}

// The note that the report is not printed a second time, centred in the blank row of the title
// box in the box's own attribute. It asks for no key, so the clearing question's answer is the
// next key as ever; the note goes when the totals are shown again.
void ShowPrintedAlready(shell::Program& program) {
  const uint8_t attribute = program.console().At(kNoteRow - 1, kNoteColumn - 1).attribute;
  program.console().Print(kNoteRow, kNoteColumn, kPrintedAlready, attribute);
}

// After a yes to the print question: the paper prompt and the report, unless it was printed earlier
// in the run (since the daily totals were last cleared): then a note says so, and the clearing
// question follows.
Next PaperAndReport(shell::Program& program) {
  if (program.ReportPrinted) {
    ShowPrintedAlready(program);
    return Next::kClearingQuestion;
  }
  program.ReportPrinted = true;
  for (;;) {
    const platform::Key key = Ask(program, kPaperPrompt);
    if (key == platform::key::kEsc) {
      program.ReportPrinted = false;
      return Next::kStartOver;
    }
    if (key.IsLetter('P')) {
      PrintReport(program);
      return Next::kClearingQuestion;
    }
    program.console().Bell();
  }
}

// The print question, asked over the totals.
Next PrintQuestion(shell::Program& program) {
  platform::Key key = Ask(program, kPrintQuestion);
  if (key.IsLetter('Y')) return PaperAndReport(program);
  if (key.IsLetter('N')) key = platform::key::kF5;  // the cash register comes up
  return shell::ClassifyKey(program, key) ? Next::kLeave : Next::kStartOver;
}

// One clearing: the period's members blanked and record 1 written, as one change, and the log line
// printed once it is on file. When the record could not be written (the clerk has been told)
// the shared record keeps the totals, nothing is logged as cleared, and false sends the report
// back to its start.
bool ClearAndLog(shell::Program& program, Period period, std::string_view log_text) {
  if (!configuration::WriteConfigRecord(
          program, [&](records::ConfigRecord& c) { records::ClearPeriod(c, period); })) {
    return false;
  }
  const platform::DateTime now = program.clock().Now();
  program.printer().NameJob("log line \"" + std::string(log_text) + "\"");
  shell::PrintLine(program.printer(),
                   records::FitText(log_text, kLogDateColumn - 1) +
                       records::FitText(platform::DateText(now), kLogTimeColumn - kLogDateColumn) +
                       platform::TimeText(now));
  return true;
}

// The clearings for the choice D, M or Y: the daily prompt, then for M and Y the monthly one,
// then for Y the yearly one, each cleared with C. Esc at any of them goes back to the clearing
// question.
Next ClearPeriods(shell::Program& program, char choice) {
  platform::Key key = Ask(program, kDailyPrompt);
  if (key == platform::key::kEsc) return Next::kClearingQuestion;
  if (!key.IsLetter('C')) return Next::kStartOver;
  // One backup before the sequence: the Monthly and Yearly clearings follow the Daily one with
  // nothing between. Without it and without the clerk's Y nothing is cleared.
  if (!program_backups::BackupBeforeChange(program, backup::Reason::kBeforeClearing))
    return Next::kStartOver;
  if (!ClearAndLog(program, Period::kDaily, "Daily Totals Cleared")) return Next::kStartOver;
  // A new day's figures: their report has not been printed yet.
  program.ReportPrinted = false;
  if (choice == 'D') return Next::kStartOver;

  for (;;) {
    key = Ask(program, kMonthlyPrompt, /*beep=*/true);
    if (key == platform::key::kEsc) return Next::kClearingQuestion;
    if (key.IsLetter('C')) break;
  }
  if (!ClearAndLog(program, Period::kMonthly, "Monthly Totals Cleared")) return Next::kStartOver;
  if (choice == 'M') return Next::kStartOver;

  for (;;) {
    key = Ask(program, kYearlyPrompt, /*beep=*/true);
    if (key == platform::key::kEsc) return Next::kClearingQuestion;
    if (key.IsLetter('C')) break;
  }
  ClearAndLog(program, Period::kYearly, "Yearly Totals Cleared");
  return Next::kStartOver;
}

// The clearing question, once the report is on paper (now or earlier in the run), until a clearing
// starts the activity over or a key is taken.
Next ClearingQuestion(shell::Program& program) {
  for (;;) {
    platform::Key key = Ask(program, kClearingQuestion);
    if (key.IsLetter('D') || key.IsLetter('M') || key.IsLetter('Y')) {
      const char choice = key.IsLetter('D') ? 'D' : key.IsLetter('M') ? 'M' : 'Y';
      // Clearing the monthly or yearly totals is the owner's: with a password set it is asked
      // before the daily totals go, so that a refusal leaves every total as it was.
      if (choice != 'D' && !configuration::OwnerAllows(program)) continue;
      const Next next = ClearPeriods(program, choice);
      if (next != Next::kClearingQuestion) return next;
      continue;
    }
    if (shell::ClassifyKey(program, key)) return Next::kLeave;
    if (shell::IsHelpKey(key)) ShowTotals(program);
  }
}

}  // namespace

void DailySalesReport(shell::Program& program) {
  for (;;) {  // each pass starts with fresh figures on the screen
    ShowTotals(program);
    Next next = PrintQuestion(program);
    if (next == Next::kClearingQuestion) next = ClearingQuestion(program);
    if (next == Next::kLeave) return;
  }
}

}  // namespace qm::closing
