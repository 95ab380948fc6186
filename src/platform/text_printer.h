// The print format of printer port 1. Raw sends the program's bytes as they are: code page 437
// with the control sequences of the dot-matrix printers the system was written for. Text makes
// them plain UTF-8 text that any office printer's queue prints (CUPS' lp without -o raw).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/printer.h"

namespace qm::platform {

enum class PrintFormat { kRaw, kText };

// The lines of a page of a text job at the printer's queue unless the shop says otherwise (the
// classic page of 11 inches at 6 lines an inch), and the most a setting may give.
constexpr int kDefaultTextPageLines = 66;
constexpr int kMostTextPageLines = 1000;

// The conversion to plain text, one byte at a time:
//   0x20-0x7E          as they are
//   0x80-0xFF          the UTF-8 of their code page 437 character (0xFF a blank)
//   LF, FF             kept: the line end and the page break
//   CR                 dropped, so that a line ends in LF alone
//   ESC and its bytes  dropped: ESC W n (double width on and off, the receipt's heading), ESC ~ 5 n
//                      (the daily report's frame); any other ESC with the one byte after it
//   other controls     dropped (the backspace of the readiness test, NUL, DEL and the rest)
class PlainTextFilter {
 public:
  // The bytes that stand for `byte` in the text (often none).
  std::string Take(uint8_t byte);
  // Forgets a control sequence cut short (at the end of a print job).
  void Reset() {
    skip_ = 0;
    after_escape_ = false;
  }

 private:
  bool after_escape_ = false;
  int skip_ = 0;  // parameter bytes of the sequence still to drop
};

// A printer that converts what it is sent with PlainTextFilter and hands the text to `target`,
// which keeps the jobs: their names, their ends and their failures are target's. What is sent
// with Send goes on with Send, what is printed with Print goes on with Print, converted as a
// whole. A byte sent that gives no text, or whose text is still held back (below), answers the
// status of the last byte target answered for (ready before any).
//
// The text is laid out on the queue's pages of `page_lines` lines, which the queue breaks by
// itself. A page break of the program (the lists' form feed every 60 lines) goes to the queue
// only when its page fits on the queue's page and the queue's page has lines on it; otherwise
// it is dropped, and so is the line end that follows it, so that no page comes out blank or
// holding one line and a list whose pages are longer than the queue's fills every page.
// The receipt's empty sale lines (nothing but the two "$" columns) are left out: a text line is
// held back while it is still the beginning of such a line. The first text of a job is never
// held, so that the readiness test that begins a receipt gets the printer's real status.
class TextPrinter : public Printer {
 public:
  explicit TextPrinter(Printer& target, int page_lines = kDefaultTextPageLines)
      : target_(target), page_lines_(page_lines) {}
  explicit TextPrinter(std::unique_ptr<Printer> owned, int page_lines = kDefaultTextPageLines)
      : target_(*owned), owned_(std::move(owned)), page_lines_(page_lines) {}

  uint8_t Send(uint8_t byte) override;
  void Print(std::string_view text) override;
  void NameJob(std::string name) override { target_.NameJob(std::move(name)); }
  std::vector<FailedJob> TakeFailedJobs() override { return target_.TakeFailedJobs(); }
  void AbandonJobs() override { target_.AbandonJobs(); }

 protected:
  void EndJobInProgress() override;
  bool WaitForJobs(std::chrono::milliseconds limit) override { return target_.FinishJobs(limit); }

 private:
  void Put(char c);       // one byte of text to the target, or to printed_ while printing
  void TakeText(char c);  // one byte of the filter's text, laid out
  void PageBreak();       // the program's form feed
  void LineEnd();         // a line feed
  void ReleaseHeld();     // the held beginning of a line goes out after all
  void PassPrinted();     // ends printing: the text gathered goes to the target with Print

  Printer& target_;
  std::unique_ptr<Printer> owned_;
  PlainTextFilter filter_;
  uint8_t last_status_ = kStatusReady;
  int page_lines_;
  int line_on_page_ = 0;       // lines ended on the queue's current page
  int lines_since_break_ = 0;  // lines ended since the program's last page break
  int column_ = 0;             // text bytes on the current line (held ones included)
  bool after_break_ = false;   // the program's page break was the last text
  bool job_has_text_ = false;  // the job in progress has had text
  std::string held_;           // the current line's beginning, while it may be an empty sale line
  bool printing_ = false;      // Print is converting: the text gathers in printed_
  std::string printed_;
};

// The printer for the format: `printer` itself for raw, wrapped in a TextPrinter for text whose
// pages hold `page_lines` lines.
std::unique_ptr<Printer> WithPrintFormat(std::unique_ptr<Printer> printer, PrintFormat format,
                                         int page_lines = kDefaultTextPageLines);

}  // namespace qm::platform
