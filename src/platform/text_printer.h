// The print format of printer port 1. Raw sends the program's bytes as they are: code page 437
// with the control sequences of the dot-matrix printers the system was written for. Text makes
// them plain UTF-8 text that any office printer's queue prints (CUPS' lp without -o raw).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/printer.h"

namespace qm::platform {

enum class PrintFormat { kRaw, kText };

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
// which keeps the jobs: their names, their ends and their failures are target's. A byte that
// gives no text answers the status of the last byte target took (ready before any).
class TextPrinter : public Printer {
 public:
  explicit TextPrinter(Printer& target) : target_(target) {}
  explicit TextPrinter(std::unique_ptr<Printer> owned)
      : target_(*owned), owned_(std::move(owned)) {}

  uint8_t Send(uint8_t byte) override;
  void NameJob(std::string name) override { target_.NameJob(std::move(name)); }
  std::vector<FailedJob> TakeFailedJobs() override { return target_.TakeFailedJobs(); }
  void AbandonJobs() override { target_.AbandonJobs(); }

 protected:
  void EndJobInProgress() override;
  bool WaitForJobs(std::chrono::milliseconds limit) override { return target_.FinishJobs(limit); }

 private:
  Printer& target_;
  std::unique_ptr<Printer> owned_;
  PlainTextFilter filter_;
  uint8_t last_status_ = kStatusReady;
};

// The printer for the format: `printer` itself for raw, wrapped in a TextPrinter for text.
std::unique_ptr<Printer> WithPrintFormat(std::unique_ptr<Printer> printer, PrintFormat format);

}  // namespace qm::platform
