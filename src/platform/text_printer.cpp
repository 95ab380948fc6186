// Printer port 1's bytes as plain UTF-8 text.
#include "platform/text_printer.h"

#include "platform/cp437.h"

namespace qm::platform {
namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;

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
  for (char c : filter_.Take(byte)) last_status_ = target_.Send(static_cast<uint8_t>(c));
  return last_status_;
}

void TextPrinter::EndJobInProgress() {
  filter_.Reset();
  target_.EndJob();
}

std::unique_ptr<Printer> WithPrintFormat(std::unique_ptr<Printer> printer, PrintFormat format) {
  if (format == PrintFormat::kRaw) return printer;
  return std::make_unique<TextPrinter>(std::move(printer));
}

}  // namespace qm::platform
