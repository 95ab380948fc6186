// Printer output: text lines, the readiness test, the screen print and the telling of jobs that
// did not print.
#include "shell/printer_output.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "records/text.h"
#include "shell/bottom_row_message.h"

namespace qm::shell {

// Sends text to the printer, tests whether it is ready, and tells the clerk of jobs that failed.
// Page output goes through PrintText, while PrinterReady sends its two test bytes directly to read
// their status. BeforeKeyWait ties the job side together: it closes the current job, takes the
// failed ones and has TellUnprintedJobs show each message.
void PrintText(platform::Printer& printer, std::string_view text) { printer.Print(text); }

void PrintLine(platform::Printer& printer, std::string_view text) {
  PrintText(printer, text);
  PrintText(printer, "\r\n");
}

bool PrinterReady(platform::Printer& printer, int port) {
  if (port != 1) return false;  // the machine has one parallel port
  if (!platform::StatusReady(printer.Send(' '))) return false;
  return platform::StatusReady(printer.Send('\b'));
}

void PrintScreen(const platform::Console& console, platform::Printer& printer) {
  for (int row = 0; row < platform::kRows; ++row) {
    std::string line;
    for (int column = 0; column < platform::kColumns; ++column) {
      const uint8_t c = console.At(row, column).character;
      line.push_back(static_cast<char>(c == 0 ? ' ' : c));
    }
    PrintLine(printer, line);
  }
}

std::string JobName(const platform::FailedJob& job) {
  return job.name.empty() ? "print job " + std::to_string(job.number) : job.name;
}

std::string UnprintedJobMessage(const platform::FailedJob& job) {
  std::string name = JobName(job);
  // JobName never answers an empty text, so there is a first character to capitalise.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  const std::string told = name + " NOT printed: " + platform::JobTroubleText(job, /*brief=*/true);
  // The longest ending that fits the 80 columns wins: a text of up to 64 characters takes the 16
  // of "...Press Any Key", up to 70 the shorter one, up to 77 the bare dots. Longer texts go to
  // FitText.
  for (std::string_view ask : {"...Press Any Key", "...Any Key", "..."}) {
    if (told.size() + ask.size() <= static_cast<size_t>(platform::kColumns)) {
      return told + std::string(ask);
    }
  }
  return records::FitText(told, platform::kColumns);
}

void TellUnprintedJobs(platform::Console& console, platform::Keyboard& keyboard,
                       const std::vector<platform::FailedJob>& jobs) {
  for (const platform::FailedJob& job : jobs) {
    TellOnBottomRow(console, keyboard, UnprintedJobMessage(job));
  }
}

void BeforeKeyWait(platform::Console& console, platform::Keyboard& keyboard,
                   platform::Printer& printer, bool& telling) {
  printer.EndJob();
  // The messages wait for keys, which runs this function again from inside itself. That inner call
  // stops here, before taking any failed jobs, so they stay for a later wait.
  if (telling) return;
  const std::vector<platform::FailedJob> failed = printer.TakeFailedJobs();
  if (failed.empty()) return;
  telling = true;
  try {
    TellUnprintedJobs(console, keyboard, failed);
  } catch (...) {
    // Left set, the flag would silence the messages at every later wait.
    telling = false;
    throw;
  }
  telling = false;
}

}  // namespace qm::shell
