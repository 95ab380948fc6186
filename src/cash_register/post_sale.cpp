// PostSale: a finalized sale into the inventory, the totals and the customer's record, as one
// store transaction with its receipt.
#include <optional>
#include <string>

#include "cash_register/cash_register.h"
#include "cash_register/posting.h"
#include "cash_register/register_screen.h"
#include "cash_register/tender_type.h"
#include "records/config_record.h"
#include "records/config_totals.h"
#include "records/inventory_record.h"
#include "records/text.h"

namespace qm::cash_register {

namespace {

using records::ConfigRecord;
using records::InventoryRecord;

// Each line's item: its quantities and last sale date. A failed write ends the posting.
std::optional<PostingFailure> PostItems(shell::Program& p, const Transaction& t,
                                        PostingNotes& notes) {
  const std::string today = records::ShortDate(Today(p));
  for (const SaleLine& line : t.lines) {
    // a. The ISBN exactly as it stands on the line (not upper-cased here).
    std::string key(line.Get(SaleLine::lineIsbn));
    std::string record;
    p.status = p.store.FindRecord(records::IsbnIndex, records::kInventoryDataSlot, key, record);
    // b. A blank line, or no item with exactly this ISBN: nothing to post, nothing shown.
    if (p.status != store::StoreStatus::kOk) continue;

    // c. The new quantities, right-aligned; a quantity too large for its member keeps its text.
    const double q = line.Value(SaleLine::lineQty);
    const records::Span on_hand = records::ItemSpan(&InventoryRecord::qtyOnHand);
    const records::Span sold = records::ItemSpan(&InventoryRecord::qtySold);
    const std::string isbn(records::SpanText(record, records::ItemSpan(&InventoryRecord::isbn)));
    if (auto text = ChangedQuantity(records::SpanText(record, on_hand), -q, on_hand.width)) {
      records::PutSpan(record, on_hand, *text);
    } else {
      notes.LeftUnchanged("qtyOnHand of " + isbn);
    }
    if (auto text = ChangedQuantity(records::SpanText(record, sold), q, sold.width)) {
      records::PutSpan(record, sold, *text);
    } else {
      notes.LeftUnchanged("qtySold of " + isbn);
    }
    records::PutSpan(record, records::ItemSpan(&InventoryRecord::lastSaleDate), today);

    // d. The record rewritten in place.
    p.status = p.store.UpdateRecord(records::kInventoryDataSlot, record);
    if (p.status != store::StoreStatus::kOk) {
      return WriteFailed(records::kInventoryDataFileName, p.status);
    }
  }
  return std::nullopt;
}

// The totals, row by row.
void PostTotals(ConfigRecord& c, const Transaction& t, PostingNotes& notes) {
  const double cost = records::TextValue(t.costTotal);
  const double due = records::TextValue(t.amountDue);
  const double sub = records::TextValue(t.subTotal);
  const double discount = records::TextValue(t.discount);
  const double charged = records::TextValue(t.chargedAmount);
  const double tax = records::TextValue(t.tax);
  const double tendered = records::TextValue(t.tendered);
  const double change = records::TextValue(t.change);
  const bool cash = IsTender(t.tenderType, TenderType::kCash);
  const bool check = IsTender(t.tenderType, TenderType::kCheck);
  const bool bank_card = IsTender(t.tenderType, TenderType::kBankCard);
  const bool charge = IsTender(t.tenderType, TenderType::kCharge);
  auto add = [&](records::ConfigText member, double amount) {
    PostToTotal(c, member, amount, notes);
  };

  add(&ConfigRecord::InventoryValue, -cost);
  // A charge puts nothing in the drawer: it is counted in the charged sales alone.
  add(records::kCashInDrawer.daily, charge ? 0 : due);
  // The Daily, then the Monthly, then the Yearly members, all three alike: a check or a bank card
  // is counted for the whole amount tendered and the change given back comes out of the cash, so
  // that each period's collected members add up to the amount due.
  for (const records::TotalPeriod period : records::kTotalPeriods) {
    add(records::kCostOfSales.*period, cost);
    add(records::kTotalSales.*period, sub);
    add(records::kDiscounts.*period, discount);
    add(records::kPaidOuts.*period, 0);
    add(records::kReceivedOnAccount.*period, 0);
    add(records::kChargedSales.*period, charged);
    add(records::kSalesTax.*period, tax);
    if (cash) add(records::kCashCollected.*period, due);
    if (check || bank_card) {
      add((check ? records::kChecksCollected : records::kBankCardsCollected).*period, tendered);
      add(records::kCashCollected.*period, -change);
    }
  }
}

}  // namespace

bool PostSale(shell::Program& p, const Transaction& t, const std::string& receipt,
              PostingNotes& notes) {
  return PostTransaction(
      p, t, receipt,
      [&](PostingNotes& n) -> std::optional<PostingFailure> {
        if (std::optional<PostingFailure> failure = PostItems(p, t, n)) return failure;
        PostTotals(p.config, t, n);
        // The invoice number, then one write of the configuration record.
        if (std::optional<PostingFailure> failure = AdvanceInvoiceAndWrite(p)) return failure;
        // The customer: the amount due added to the purchases and kept, sign and all, as the
        // last purchase amount.
        const double due = records::TextValue(t.amountDue);
        return PostToCustomer(p, due, LastPurchaseAmount(records::Cents(due)), n);
      },
      notes);
}

}  // namespace qm::cash_register
