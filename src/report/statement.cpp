// A house-account customer's statement from the sales journal.
#include "report/statement.h"

#include <utility>

#include "exchange/sales_export.h"
#include "records/text.h"
#include "report/report_figures.h"

namespace qm::report {

namespace {

// Picks one customer's charges and payments out of the journal and sets them as a printable
// statement. StatementBuilder is handed the entries one by one and keeps the matching lines in the
// order they come; StatementText later walks those lines once and works out the running balance.
// Amounts are stored positive, with a flag for payments, and get their sign only when printed.
constexpr size_t kWidth = 64;

// `left` then `right`, right-aligned to end at column `end`.
std::string Columns(std::string left, std::string_view right, size_t end) {
  // At least one blank must fit between the two; otherwise they are joined by one blank and run
  // past `end`. With `end` 64, a left text of 20 and a right of 16 get 28 blanks between them.
  if (left.size() + right.size() + 1 > end) return left + " " + std::string(right);
  return left + std::string(end - left.size() - right.size(), ' ') + std::string(right);
}

}  // namespace

StatementBuilder::StatementBuilder(std::string customer, std::optional<std::string> to)
    : key_(AccountKey(customer)), name_(Trimmed(customer)), to_(std::move(to)) {}

void StatementBuilder::AddEntry(const journal::JournalEntry& entry) {
  // Year-first dates sort as text in date order, so a plain comparison does; entries of the last
  // day itself are kept.
  if (to_ && exchange::IsoOfJournalDate(entry.date) > *to_) return;
  const std::string tender = Trimmed(entry.tenderType);
  if (entry.kind == journal::EntryKind::kSale && tender == "CHARGE" &&
      AccountKey(entry.customer) == key_) {
    // Only the first line kept can set the name, so later spellings do not change it.
    if (lines_.empty()) name_ = Trimmed(entry.customer);
    lines_.push_back({entry.date, entry.invoiceNumber, false, "", entry.chargedCents});
  } else if (entry.kind == journal::EntryKind::kReceivedOnAccount && !entry.lines.empty() &&
             AccountKey(entry.lines.front().title) == key_) {
    lines_.push_back({entry.date, entry.invoiceNumber, true, tender, entry.subTotalCents});
  }
}

std::string StatementText(const records::ConfigRecord& business, const std::string& name,
                          const std::vector<std::string>& address,
                          const std::vector<StatementLine>& lines) {
  std::string text;
  const auto line = [&](const std::string& l) { text += l + "\r\n"; };
  line(Trimmed(business.BusinessName));
  if (!records::IsBlank(business.Address)) line(Trimmed(business.Address));
  const std::string town =
      Trimmed(business.City) + " " + Trimmed(business.State) + " " + Trimmed(business.Zip);
  // With city, state and zip all empty, `town` is still two blanks, so it is tested for blankness,
  // not for length.
  if (!records::IsBlank(town)) line(Trimmed(town));
  if (!records::IsBlank(business.Phone)) line(Trimmed(business.Phone));
  line("");
  const std::string as_of = lines.empty() ? std::string() : "as of " + lines.back().date;
  line(Columns("STATEMENT OF ACCOUNT", as_of, kWidth));
  line("");
  line(name);
  for (const std::string& a : address) line(a);
  line("");
  line(Columns("Date        Invoice  Item", "Amount     Balance", kWidth));
  line(std::string(kWidth, '-'));
  int64_t balance = 0;
  for (const StatementLine& l : lines) {
    // A charge of 5000 cents followed by a payment of 2000 gives balances of 5000 and 3000.
    balance += l.payment ? -l.amount : l.amount;
    std::string left = l.date + "  " + records::RightAlign(l.invoice, 7) + "  " +
                       (l.payment ? "Payment, " + l.tender : std::string("Charge"));
    const std::string amount = Money(l.payment ? -l.amount : l.amount);
    // The amount ends at column 52 and the balance at 64, under the ends of "Amount" and "Balance"
    // in the head; changing one means changing the other.
    line(Columns(Columns(std::move(left), amount, kWidth - 12), Money(balance), kWidth));
  }
  line(std::string(kWidth, '-'));
  // A balance of zero is worded as owed.
  line(Columns(balance >= 0 ? "BALANCE OWED" : "BALANCE IN YOUR FAVOUR", Money(balance), kWidth));
  text += "\f";
  return text;
}

}  // namespace qm::report
