// Printer port 1's bytes as plain UTF-8 text.
#include "platform/text_printer.h"

#include "platform/cp437.h"

namespace qm::platform {
namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;

// A sale line of the receipt that holds no item: 50 blanks, "$", 14 blanks, "$" and 8 blanks.
const std::string kEmptySaleLine =
    std::string(50, ' ') + "$" + std::string(14, ' ') + "$" + std::string(8, ' ');

// The parameter bytes after ESC and the command byte of the sequences the program sends.
int ParameterBytes(uint8_t command) {
  switch (command) {
    case 'W':  // ESC W n: double width on (n = 1) or off (n = 0)
      return 1;
    case '~':  // ESC ~ 5 n: the frame around the daily report's screen print
      return 2;
    default:
      return 0;
  }
}

}  // namespace

std::string PlainTextFilter::Take(uint8_t byte) {
  if (after_escape_) {
    after_escape_ = false;
    skip_ = ParameterBytes(byte);
    return {};
  }
  if (skip_ > 0) {
    --skip_;
    return {};
  }
  if (byte == static_cast<uint8_t>(kPrinterEscape)) {
    after_escape_ = true;
    return {};
  }
  if (byte == kLineFeed || byte == kFormFeed) return std::string(1, static_cast<char>(byte));
  if (byte < 0x20 || byte == 0x7F) return {};
  return EncodeUtf8(UnicodeFromCp437(byte));
}

uint8_t TextPrinter::Send(uint8_t byte) {
  for (char c : filter_.Take(byte)) TakeText(c);
  return last_status_;
}

void TextPrinter::Print(std::string_view text) {
  printing_ = true;
  for (char byte : text) {
    for (char c : filter_.Take(static_cast<uint8_t>(byte))) TakeText(c);
  }
  PassPrinted();
}

void TextPrinter::PassPrinted() {
  printing_ = false;
  if (printed_.empty()) return;
  target_.Print(printed_);
  printed_.clear();
}

void TextPrinter::Put(char c) {
  if (printing_) {
    printed_.push_back(c);
  } else {
    last_status_ = target_.Send(static_cast<uint8_t>(c));
  }
}

void TextPrinter::ReleaseHeld() {
  for (char c : held_) Put(c);
  held_.clear();
}

void TextPrinter::TakeText(char c) {
  const bool first_of_job = !job_has_text_;
  job_has_text_ = true;
  if (c == static_cast<char>(kFormFeed)) return PageBreak();
  if (c == static_cast<char>(kLineFeed)) return LineEnd();
  after_break_ = false;
  const bool may_hold = column_ == static_cast<int>(held_.size()) && !first_of_job;
  ++column_;
  if (may_hold && kEmptySaleLine.substr(0, held_.size() + 1) == held_ + c) {
    held_ += c;
    return;
  }
  ReleaseHeld();
  Put(c);
}

void TextPrinter::PageBreak() {
  ReleaseHeld();
  const bool page_fits = lines_since_break_ < page_lines_;
  if (page_fits && (line_on_page_ > 0 || column_ > 0)) {
    Put(static_cast<char>(kFormFeed));
    line_on_page_ = 0;
    column_ = 0;
  }
  lines_since_break_ = 0;
  after_break_ = true;
}

void TextPrinter::LineEnd() {
  if (after_break_ && column_ == 0) {  // the line end the lists put after a page break
    after_break_ = false;
    return;
  }
  after_break_ = false;
  if (held_ == kEmptySaleLine) {
    held_.clear();
    column_ = 0;
    return;
  }
  ReleaseHeld();
  Put(static_cast<char>(kLineFeed));
  column_ = 0;
  line_on_page_ = (line_on_page_ + 1) % page_lines_;
  ++lines_since_break_;
}

void TextPrinter::EndJobInProgress() {
  printing_ = true;
  ReleaseHeld();
  PassPrinted();
  filter_.Reset();
  // The queue prints each job from the top of a page of its own.
  line_on_page_ = 0;
  lines_since_break_ = 0;
  column_ = 0;
  after_break_ = false;
  job_has_text_ = false;
  target_.EndJob();
}

std::unique_ptr<Printer> WithPrintFormat(std::unique_ptr<Printer> printer, PrintFormat format,
                                         int page_lines) {
  if (format == PrintFormat::kRaw) return printer;
  return std::make_unique<TextPrinter>(std::move(printer), page_lines);
}

}  // namespace qm::platform
