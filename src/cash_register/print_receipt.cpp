// The 34 lines of a receipt, and their printing on printer port 1.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cash_register/cash_register.h"
#include "cash_register/register_screen.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "records/config_record.h"
#include "shell/printer_output.h"

namespace qm::cash_register {

namespace {

constexpr int kPrinterPort = 1;
constexpr std::string_view kNotReady = "Printer Not Ready...FIX...Then Press Any Key";
constexpr int kFeedLines = 7;  // empty lines that feed the receipt out

constexpr std::string_view kDiskFull = "Disk Full...receipt NOT printed...Press Any Key";
constexpr std::string_view kInvoiceMark = "Invoice #";
constexpr std::string_view kCopyMark = "*** COPY ***";

// The receipt's name for the report of a failure, read from its own lines: "receipt of invoice
// 12", or "copy of receipt of invoice 12" for a reprint.
std::string ReceiptJobName(std::string_view receipt) {
  std::string name = "receipt";
  const size_t mark = receipt.find(kInvoiceMark);
  if (mark != std::string_view::npos) {
    std::string_view rest = receipt.substr(mark + kInvoiceMark.size());
    rest = rest.substr(0, rest.find('\r'));
    const size_t first = rest.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      rest = rest.substr(first, rest.find_last_not_of(' ') - first + 1);
      name += " of invoice " + std::string(rest);
    }
  }
  const size_t copy = receipt.find(kCopyMark);
  if (copy != std::string_view::npos && copy < mark) name = "copy of " + name;
  return name;
}

// Ends the job in progress and tells the clerk when it failed: a full disk as such, any other
// failure with the not-ready message. Failures of earlier jobs (a print command that failed in
// the background) are told after it, each by name.
void EndAndTell(shell::Program& p, const std::string& name, bool told_already) {
  p.printer().EndJob();
  std::vector<platform::FailedJob> others;
  bool failed = false;
  std::string_view message = kNotReady;
  for (platform::FailedJob& job : p.printer().TakeFailedJobs()) {
    if (job.name != name) {
      others.push_back(std::move(job));
      continue;
    }
    failed = true;
    if (job.trouble == platform::JobTrouble::kDiskFull) message = kDiskFull;
  }
  if (failed && !told_already) MessageOnPromptLine(p, message, message == kDiskFull);
  shell::TellUnprintedJobs(p.console(), p.keyboard(), others);
}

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
  out.Line(std::string(1, platform::kPrinterEscape) + "W1" + "    " +
           Member(c, &ConfigRecord::BusinessName) + platform::kPrinterEscape + "W0");
  out.Line("   " + Member(c, &ConfigRecord::Address) + ", " + Member(c, &ConfigRecord::City) +
           ", " + Member(c, &ConfigRecord::State) + ".  " + Member(c, &ConfigRecord::Zip) + "  " +
           Member(c, &ConfigRecord::Phone));
  out.Line();
  out.Line("   Customer: " + records::FitText(p.CustomerFields.Field(1), 30) + "       Invoice #" +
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
  const std::string name = ReceiptJobName(receipt);
  p.printer().NameJob(name);
  // 1. Readiness, tested once; printing goes ahead whatever the answer. Should the keyboard go
  // away while the message waits, the receipt is still printed before the program ends. The
  // test's two bytes end their own job when they fail, so that the message can say why.
  bool told = false;
  std::exception_ptr input_ended;
  if (!shell::PrinterReady(p.printer(), kPrinterPort)) {
    told = true;
    try {
      EndAndTell(p, name, /*told_already=*/false);
    } catch (const platform::InputEnded&) {
      input_ended = std::current_exception();
    }
    p.printer().NameJob(name);
  }

  // 2. The receipt. The printer is not waited for: a print command runs in the background, and
  // its failure is told by name at a later wait for a key.
  shell::PrintText(p.printer(), receipt);
  if (input_ended) {
    p.printer().EndJob();
    std::rethrow_exception(input_ended);
  }
  // A printer that failed on the way is reported once.
  EndAndTell(p, name, told);
}

}  // namespace qm::cash_register
