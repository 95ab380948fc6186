// The 34 lines of a receipt, and their printing on printer port 1.
#include <exception>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "records/config_record.h"
#include "register/cash_register.h"
#include "register/register_screen.h"
#include "shell/printer_output.h"

namespace qm::cash {

namespace {

constexpr int kPrinterPort = 1;
constexpr std::string_view kNotReady = "Printer Not Ready...FIX...Then Press Any Key";
constexpr char kEsc = 27;
constexpr int kFeedLines = 7;  // empty lines that feed the receipt out

// Sends the receipt's bytes and notes whether the printer took each of them: its status, with
// busy forced off and acknowledge ignored, must read "selected" and nothing else, as in the
// readiness test.
class ReceiptPrinter {
 public:
  explicit ReceiptPrinter(platform::Printer& printer) : printer_(printer) {}

  void Send(std::string_view bytes) {
    for (char c : bytes) Send(static_cast<uint8_t>(c));
  }
  // Ends the receipt's print job and waits for the printer to take it.
  void Finish() {
    if (!printer_.FinishJob()) failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  void Send(uint8_t byte) {
    const uint8_t status = printer_.Send(byte);
    if (((status | 0x80) & ~0x40) != platform::kStatusReady) failed_ = true;
  }

  platform::Printer& printer_;
  bool failed_ = false;
};

// The receipt's text, line by line, each line ended by CR LF.
class ReceiptText {
 public:
  void Line(std::string_view text = {}) {
    bytes_ += text;
    bytes_ += "\r\n";
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// A configuration member as stored: fitted to its width.
std::string Member(const records::ConfigRecord& config,
                   std::string records::ConfigRecord::*member) {
  return records::FitText(config.*member, records::ConfigMemberOf(member).span.width);
}

// One item line as printed: 74 characters under the heading's columns.
std::string PrintedSaleLine(const SaleLine& line) {
  const std::string& t = line.text;
  return t.substr(0, 10) + "  " + t.substr(10, 33) + "  " +
         std::string(line.Get(SaleLine::saleMark)) + "  $" +
         std::string(line.Get(SaleLine::linePrice)) + "  " +
         std::string(line.Get(SaleLine::lineQty)) + "  $" +
         std::string(line.Get(SaleLine::lineAmount));
}

}  // namespace

std::string ReceiptBytes(shell::Program& p, const Transaction& t) {
  using records::ConfigRecord;
  const ConfigRecord& c = p.config;
  ReceiptText out;
  out.Line(std::string(1, kEsc) + "W1" + "    " + Member(c, &ConfigRecord::BusinessName) + kEsc +
           "W0");
  out.Line("   " + Member(c, &ConfigRecord::Address) + ", " + Member(c, &ConfigRecord::City) +
           ", " + Member(c, &ConfigRecord::State) + ".  " + Member(c, &ConfigRecord::Zip) + "  " +
           Member(c, &ConfigRecord::Phone));
  out.Line();
  out.Line("   Customer: " + records::FitText(p.customerFields.Field(1), 30) + "       Invoice #" +
           t.invoiceText);
  out.Line();
  const platform::DateTime now = p.clock().Now();
  out.Line("   DATE " + platform::DateText(now) + "  Time " + platform::TimeText(now));
  out.Line();
  out.Line();
  out.Line("  ISBN            Item Name                    D   Price   Qty       Cost");
  for (const SaleLine& line : t.lines) out.Line(PrintedSaleLine(line));
  out.Line();
  out.Line(std::string(7, ' ') + "Type " + t.tenderType + std::string(33, ' ') + "Sub-Total = $" +
           t.subTotal);
  out.Line(std::string(7, ' ') + "Discount/Credit = $" + t.discount + "  AmtDue = $" + t.amountDue +
           "     Tax = $" + t.tax);
  out.Line(std::string(7, ' ') + "Amount Tendered = $" + t.tendered + "  Change = $" + t.change +
           "   Total = $" + t.total);
  for (int i = 0; i < kFeedLines; ++i) out.Line();
  return out.Take();
}

void PrintReceipt(shell::Program& p, std::string_view receipt) {
  // 1. Readiness, tested once; printing goes ahead whatever the answer. Should the keyboard go
  // away while the message waits, the receipt is still printed before the program ends.
  bool told = false;
  std::exception_ptr input_ended;
  if (!shell::PrinterReady(p.printer(), kPrinterPort)) {
    told = true;
    try {
      MessageOnPromptLine(p, kNotReady);
    } catch (const platform::InputEnded&) {
      input_ended = std::current_exception();
    }
  }

  // 2. The receipt.
  ReceiptPrinter out(p.printer());
  out.Send(receipt);
  out.Finish();

  if (input_ended) std::rethrow_exception(input_ended);
  // A printer that failed on the way is reported once.
  if (out.failed() && !told) MessageOnPromptLine(p, kNotReady);
}

}  // namespace qm::cash
