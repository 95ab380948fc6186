// QMKSALES.DAT's check.
#include "journal/journal_check.h"

#include <string>

#include "journal/sales_journal.h"

namespace qm::journal {

namespace {

using store::Finding;
using store::Severity;

// The pairs of invoices out of turn named one by one; the rest are counted, so that a journal of
// any length is checked in bounded memory.
constexpr size_t kPairsNamed = 100;

// The invoice number after `last`, wrapping as the register's numbers do.
int32_t Next(int32_t last) { return last == INT32_MAX ? INT32_MIN : last + 1; }

// The order of the invoice numbers, one entry after another.
class InvoiceOrder {
 public:
  explicit InvoiceOrder(std::vector<Finding>* findings) : findings_(findings) {}

  void Take(int32_t now) {
    if (last_ && now != Next(*last_)) Note(*last_, now);
    last_ = now;
  }
  // Counts of the pairs past the ones named, as one finding for each severity.
  void Finish() {
    if (gaps_untold_ > 0) {
      findings_->push_back({Severity::kWarning, kJournalFileName,
                            "and " + std::to_string(gaps_untold_) +
                                " more places where invoices are not in the journal"});
    }
    if (falls_untold_ > 0) {
      findings_->push_back({Severity::kError, kJournalFileName,
                            "and " + std::to_string(falls_untold_) +
                                " more places where the invoice numbers do not rise"});
    }
  }
  const std::optional<int32_t>& last() const { return last_; }

 private:
  void Note(int32_t before, int32_t now) {
    const bool gap = now > before;
    if (named_ == kPairsNamed) {
      ++(gap ? gaps_untold_ : falls_untold_);
      return;
    }
    ++named_;
    const std::string pair =
        "invoice " + std::to_string(now) + " follows invoice " + std::to_string(before);
    if (gap) {
      findings_->push_back({Severity::kWarning, kJournalFileName,
                            pair + ": the invoices between them are not in the journal"});
    } else {
      findings_->push_back(
          {Severity::kError, kJournalFileName, pair + ": the invoice numbers do not rise"});
    }
  }

  std::vector<Finding>* findings_;
  std::optional<int32_t> last_;
  size_t named_ = 0;
  uint64_t gaps_untold_ = 0;
  uint64_t falls_untold_ = 0;
};

}  // namespace

std::vector<Finding> CheckJournal(platform::FileSystem& files,
                                  std::optional<int32_t> last_invoice_number) {
  std::vector<Finding> order;
  InvoiceOrder invoices(&order);
  const JournalWalk walk =
      WalkJournal(files, [&](JournalEntry& entry) { invoices.Take(entry.invoiceNumber); });
  if (!walk.present) return {};
  if (!walk.readable) return {{Severity::kError, kJournalFileName, "cannot be read"}};
  invoices.Finish();
  std::vector<Finding> findings;
  if (walk.damage) {
    findings.push_back({Severity::kError, kJournalFileName, DescribeDamage(*walk.damage)});
  }
  findings.insert(findings.end(), order.begin(), order.end());
  // A damaged journal's last sound entry says nothing of the last posting.
  if (!walk.damage && last_invoice_number && invoices.last() &&
      *invoices.last() != *last_invoice_number) {
    findings.push_back({Severity::kError, kJournalFileName,
                        "ends with invoice " + std::to_string(*invoices.last()) +
                            ", but QMKCNFG.DAT's last invoice number is " +
                            std::to_string(*last_invoice_number)});
  }
  return findings;
}

}  // namespace qm::journal
