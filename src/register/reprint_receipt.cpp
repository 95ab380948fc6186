// ReprintLastReceipt: Alt-R at the customer prompt prints the last finished transaction's receipt
// once more, from QMKRCPT.DAT, under a line that marks it as a copy.
#include <string>
#include <string_view>

#include "register/cash_register.h"
#include "register/last_receipt.h"
#include "register/register_screen.h"

namespace qm::cash {

namespace {

// The copy mark stands centred over the 74 columns of a receipt's item and totals lines.
constexpr size_t kReceiptWidth = 74;
constexpr std::string_view kCopyMark = "*** COPY ***";

std::string CopyLine() {
  return std::string((kReceiptWidth - kCopyMark.size()) / 2, ' ') + std::string(kCopyMark) + "\r\n";
}

void Tell(shell::Program& p, const std::string& sentence) {
  MessageOnPromptLine(p, " " + sentence + "...Press Any Key", /*bell=*/true);
}

}  // namespace

void ReprintLastReceipt(shell::Program& p) {
  // Read through the store's files: they show what the last committed posting wrote.
  const ReadReceipt read = ReadLastReceipt(p.store.files());
  const std::string file = kLastReceiptFileName;
  switch (read.state) {
    case ReceiptOnFile::kReceipt:
      PrintReceipt(p, CopyLine() + read.receipt.bytes);
      return;
    case ReceiptOnFile::kNone:
      Tell(p, "No receipt on file to print again");
      return;
    case ReceiptOnFile::kUnreadable:
      Tell(p, file + " could not be read: no copy printed");
      return;
    case ReceiptOnFile::kDamaged:
      Tell(p, file + " is damaged (" + read.brief + "): no copy printed");
      return;
  }
}

}  // namespace qm::cash
