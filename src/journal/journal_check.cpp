// QMKSALES.DAT's check.
#include "journal/journal_check.h"

#include <string>

#include "journal/sales_journal.h"

namespace qm::journal {

namespace {

using store::Finding;
using store::Severity;

// The invoice number after `last`, wrapping as the register's numbers do.
int32_t Next(int32_t last) { return last == INT32_MAX ? INT32_MIN : last + 1; }

}  // namespace

std::vector<Finding> CheckJournal(platform::FileSystem& files,
                                  std::optional<int32_t> last_invoice_number) {
  std::vector<Finding> findings;
  const JournalRead read = ReadJournal(files);
  // A journal that is not there gives no finding, even when a last invoice number was passed in.
  if (!read.present) return findings;
  if (!read.readable) return {{Severity::kError, kJournalFileName, "cannot be read"}};
  // Damage does not end the check: the entries that were read are still compared with each other
  // below.
  if (read.damage) {
    findings.push_back({Severity::kError, kJournalFileName, DescribeDamage(*read.damage)});
  }
  // Each entry is compared with the one before it, so a journal of one entry or none skips the
  // loop.
  for (size_t i = 1; i < read.entries.size(); ++i) {
    const int32_t before = read.entries[i - 1].invoiceNumber;
    const int32_t now = read.entries[i].invoiceNumber;
    // The wrap counts as a proper step: INT32_MIN right after INT32_MAX is accepted.
    if (now == Next(before)) continue;
    const std::string pair =
        "invoice " + std::to_string(now) + " follows invoice " + std::to_string(before);
    // Invoice 7 after 4 is a gap and only a warning; 4 after 4, or 3 after 4, is an error.
    if (now > before) {
      findings.push_back({Severity::kWarning, kJournalFileName,
                          pair + ": the invoices between them are not in the journal"});
    } else {
      findings.push_back(
          {Severity::kError, kJournalFileName, pair + ": the invoice numbers do not rise"});
    }
  }
  // A damaged journal's last sound entry says nothing of the last posting.
  if (!read.damage && last_invoice_number && !read.entries.empty() &&
      read.entries.back().invoiceNumber != *last_invoice_number) {
    // Without a last invoice number, or with no entries, there is nothing to compare and this
    // finding is left out.
    findings.push_back({Severity::kError, kJournalFileName,
                        "ends with invoice " + std::to_string(read.entries.back().invoiceNumber) +
                            ", but QMKCNFG.DAT's last invoice number is " +
                            std::to_string(*last_invoice_number)});
  }
  return findings;
}

}  // namespace qm::journal
