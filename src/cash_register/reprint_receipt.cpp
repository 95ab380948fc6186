// ReprintReceipt: Alt-R at the customer prompt asks for an invoice number and prints that
// invoice's receipt once more, as it first printed, under a line that marks it as a copy: from
// the sales journal, or from QMKRCPT.DAT for a last receipt that the journal does not hold (a
// shop from before the journal).
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "cash_register/cash_register.h"
#include "cash_register/register_screen.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "platform/keys.h"

namespace qm::cash_register {

namespace {

// The copy mark stands centred over the 74 columns of a receipt's item and totals lines.
constexpr size_t kReceiptWidth = 74;
constexpr std::string_view kCopyMark = "*** COPY ***";

// The invoice prompt: the number typed after the question, the keys at a fixed column.
constexpr std::string_view kAsk = " Reprint Invoice # ";
constexpr std::string_view kKeys = "[Enter] to Print    [ESC] to Leave";
constexpr size_t kKeysColumn = 44;  // from 0
constexpr size_t kMaxDigits = 10;
constexpr int kPromptRow = 24;  // the bottom row, from 0

std::string CopyLine() {
  return std::string((kReceiptWidth - kCopyMark.size()) / 2, ' ') + std::string(kCopyMark) + "\r\n";
}

void Tell(shell::Program& p, const std::string& sentence) {
  MessageOnPromptLine(p, " " + sentence + "...Press Any Key", /*bell=*/true);
}

void ShowAsk(shell::Program& p, const std::string& number) {
  std::string line = std::string(kAsk) + number;
  line.resize(kKeysColumn, ' ');
  p.screen.PutField(line + std::string(kKeys), kPromptField);
  p.console().SetCursor(kPromptRow, static_cast<int>(kAsk.size() + number.size()));
}

// The invoice number asked for on the prompt line, the last invoice offered: Enter takes what
// stands there, a digit typed first replaces it, Backspace takes back a digit, Esc leaves
// (nothing). What the prompt line showed before is put back.
std::optional<int64_t> AskInvoiceNumber(shell::Program& p) {
  const std::string before = p.console().RowText(kPromptRow);
  std::string number = std::to_string(p.config.LastInvoiceNumber);
  bool first = true;
  std::optional<int64_t> asked;
  for (;;) {
    ShowAsk(p, number);
    const char c = p.keyboard().ReadKey().character();
    if (c == platform::kEsc) break;
    if (c == platform::kEnter && !number.empty() && number != "-") {
      asked = std::stoll(number);
      break;
    }
    if (c == platform::kBackspace && !number.empty()) {
      number.pop_back();
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 &&
               (first || number.size() < kMaxDigits)) {
      if (first) number.clear();
      number += c;
    } else {
      p.console().Bell();
    }
    first = false;
  }
  p.screen.PutField(before, kPromptField);
  return asked;
}

// QMKRCPT.DAT, read as `last`, when the journal does not hold `invoice`: its receipt when it is
// that invoice's; otherwise the clerk is told why there is no copy.
void ReprintFromLastReceipt(shell::Program& p, int64_t invoice, const journal::ReadReceipt& last) {
  const std::string file = journal::kLastReceiptFileName;
  switch (last.state) {
    case journal::ReceiptOnFile::kReceipt:
      if (last.receipt.invoiceNumber == invoice) {
        PrintReceipt(p, CopyLine() + last.receipt.bytes);
      } else {
        Tell(p, "Invoice " + std::to_string(invoice) + " is not on file: no copy printed");
      }
      return;
    case journal::ReceiptOnFile::kNone:
      Tell(p, "No receipt on file to print again");
      return;
    case journal::ReceiptOnFile::kUnreadable:
      Tell(p, file + " could not be read: no copy printed");
      return;
    case journal::ReceiptOnFile::kDamaged:
      Tell(p, file + " is damaged (" + last.brief + "): no copy printed");
      return;
  }
}

}  // namespace

void ReprintReceipt(shell::Program& p) {
  const std::optional<int64_t> invoice = AskInvoiceNumber(p);
  if (!invoice) return;
  // Read through the store's files: they show what the last committed posting wrote. The
  // newest entry of that number is the one (the numbers start again when a shop is set up anew).
  std::optional<journal::JournalEntry> newest;
  const journal::JournalWalk read =
      journal::WalkJournal(p.store.files(), [&](journal::JournalEntry& entry) {
        if (entry.invoiceNumber == *invoice) newest = std::move(entry);
      });
  const std::string file = journal::kJournalFileName;
  if (!read.readable) {
    Tell(p, file + " could not be read: no copy printed");
    return;
  }
  if (newest) {
    PrintReceipt(p, CopyLine() + newest->receipt);
    return;
  }
  if (read.damage && read.damage->invoiceNamed == *invoice) {
    Tell(p, file + ": invoice " + std::to_string(*invoice) + " is damaged, no copy printed");
    return;
  }
  // The last receipt, also when the journal is damaged before it.
  const journal::ReadReceipt last = journal::ReadLastReceipt(p.store.files());
  const bool last_is_it =
      last.state == journal::ReceiptOnFile::kReceipt && last.receipt.invoiceNumber == *invoice;
  if (read.damage && !last_is_it) {
    Tell(p, file + " damaged" +
                (read.damage->invoiceBefore
                     ? " after invoice " + std::to_string(*read.damage->invoiceBefore)
                     : std::string()) +
                ": no copy printed");
    return;
  }
  ReprintFromLastReceipt(p, *invoice, last);
}

}  // namespace qm::cash_register
