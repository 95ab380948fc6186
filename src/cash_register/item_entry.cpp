// EnterItems: the item lines of a sale.
#include "cash_register/item_entry.h"

#include <optional>
#include <string>

#include "cash_register/cash_register.h"
#include "cash_register/posting.h"
#include "cash_register/register_screen.h"
#include "customers/scanned_code.h"
#include "inventory/inventory.h"
#include "inventory/word_search.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash_register {

namespace {

std::string QuantityPrompt() { return std::string(27, ' ') + "Enter Quantity Purchased"; }

bool ReservedCustomer(shell::Program& p) {
  const std::string& name = CurrentCustomerName(p);
  return name.starts_with(records::kReceivedOnAccountCustomerName) ||
         name.starts_with(records::kPaidOutCustomerName);
}

// Line n from the item's record: ISBN and title, cost, the price used with its mark, a
// quantity of 1 and a blank amount.
void BuildLine(SaleLine& line, const std::string& record) {
  using records::InventoryRecord;
  const auto member = [&](std::string InventoryRecord::*m) {
    return std::string(records::SpanText(record, records::ItemSpan(m)));
  };
  const bool on_sale = records::TextValue(member(&InventoryRecord::salePrice)) > 0;
  line.text = records::FitText(record, 60) + member(&InventoryRecord::cost) + " " +
              (on_sale ? member(&InventoryRecord::salePrice) + "*"
                       : member(&InventoryRecord::sellPrice) + " ") +
              "1  " + std::string(8, ' ');
  line.text = records::FitText(line.text, SaleLine::kLength);
}

// Item line n's fields from its text: the ISBN key, the first 33 characters of the title, the
// sale mark and the price.
void ShowLine(shell::Program& p, const SaleLine& line, int n) {
  p.screen.PutField(line.Get(SaleLine::lineIsbn), IsbnField(n));
  p.screen.PutField(line.text.substr(10, 33), TitleField(n));
  p.screen.PutField(line.Get(SaleLine::saleMark), MarkField(n));
  p.screen.PutField(line.Get(SaleLine::linePrice), PriceField(n));
}

// Screen 2 again with the sale as it stands: the customer, the invoice, lines 1 to n - 1 and
// the totals over them.
void ShowSaleAgain(shell::Program& p, const Transaction& t, int n) {
  p.screen.ShowScreen(kInvoiceScreen);
  p.CurrentScreen = kInvoiceScreen;
  p.screen.PutField(t.invoiceText, kInvoiceField);
  p.screen.PutField(Today(p), kDateField);
  p.screen.PutField(CurrentCustomerName(p), kCustomerField);
  for (int k = 1; k < n; ++k) {
    const SaleLine& line = t.Line(k);
    ShowLine(p, line, k);
    p.screen.PutField(line.Get(SaleLine::lineQty), QtyField(k));
    p.screen.PutField(line.Get(SaleLine::lineAmount), AmountField(k));
  }
  if (n > 1) {
    p.screen.PutField(t.subTotal, kSubTotalField);
    p.screen.PutField(t.tax, kTaxField);
    p.screen.PutField(t.total, kTotalField);
    p.console().Print(kCostTotalRow + 1, kCostTotalColumn + 1, t.costTotal);
  }
}

// True when the text typed at the quantity prompt runs past the quantity's three cells: a
// barcode scanned there, not a quantity.
bool PastTheQuantity(const std::string& typed) {
  return typed.find_first_not_of(' ', SaleLine::lineQty.width) != std::string::npos;
}

// The quantity of line n and its extended amount. An amount no Cost field can show is refused
// with a beep and the quantity asked again. A book's code scanned over the quantity leaves the
// quantity at its preset and is returned, for the next line; anything else longer than the
// field is refused with a beep.
std::string AskQuantity(shell::Program& p, SaleLine& line, int n) {
  for (;;) {
    p.screen.PutField(QuantityPrompt(), kPromptField);
    // As wide as an ISBN prompt, so that a scanner's burst arrives whole instead of becoming a
    // quantity of its first three digits.
    std::string quantity(records::kIsbnEntryWidth, ' ');
    p.screen.EditPastField(quantity, line.Get(SaleLine::lineQty), QtyField(n),
                           screen::FirstKey::kReplaces);
    std::string scanned;
    if (PastTheQuantity(quantity)) {
      const customers::ScannedCode code = customers::ReadScannedCode(quantity);
      if (code.kind != customers::ScannedKind::kBook) {
        p.console().Bell();
        continue;
      }
      scanned = quantity;
      p.screen.PutField(line.Get(SaleLine::lineQty), QtyField(n));
    } else {
      line.Set(SaleLine::lineQty, quantity);
    }
    const std::optional<std::string> amount = records::AmountText(
        records::Cents(line.Value(SaleLine::linePrice) * line.Value(SaleLine::lineQty)), 8);
    if (amount) {
      line.Set(SaleLine::lineAmount, *amount);
      p.screen.PutField(*amount, AmountField(n));
      return scanned;
    }
    p.console().Bell();
  }
}

}  // namespace

std::string NotOnFileMessage(std::string_view key) {
  const size_t end = key.find_last_not_of(' ');
  const std::string_view isbn = key.substr(0, end == std::string_view::npos ? 0 : end + 1);
  return "  ISBN " + std::string(isbn) + " is not on file...[F1] adds it to the inventory";
}

void EnterItems(shell::Program& p, Transaction& t, float rate, std::string_view scanned) {
  bool refused = false;          // the last ISBN entry was refused and its message is showing
  std::string pending(scanned);  // a code scanned already, for the current line
  std::string missing;           // the key of the book just found not on file (its message showing)
  for (;;) {
    // After the fourteenth line there is no free line: the sale goes to tendering, as F10 does.
    // (A code scanned over the last quantity finds no line: a beep tells it was not taken.)
    if (t.currentLine > kSaleLines) {
      if (!pending.empty()) p.console().Bell();
      Tender(p, t);
      return;
    }
    const int n = t.currentLine;
    SaleLine& line = t.Line(n);

    // The reserved customers cannot buy.
    if (ReservedCustomer(p)) {
      p.console().Bell();
      return;
    }
    // The ISBN of line n, typed or scanned: a barcode runs past the field's ten cells.
    // After a refused entry its message stays on the prompt line while the clerk tries again.
    if (!refused) p.screen.PutField(kItemPrompt, kPromptField);
    refused = false;
    std::string typed(records::kIsbnEntryWidth, ' ');
    platform::Key key = platform::key::kEnter;
    if (pending.empty()) {
      key = p.screen.EditPastField(typed, "", IsbnField(n));
    } else {
      typed = records::FitText(pending, records::kIsbnEntryWidth);
      pending.clear();
    }
    const records::IsbnEntry entry = records::ReadIsbnEntry(typed);
    std::string not_found;
    not_found.swap(missing);

    // Alt-W: the book found by words is rung up on this line as if its ISBN had been typed. A
    // function key that left the list goes on as if pressed here.
    if (key == platform::Key::Alt('W')) {
      const inventory::WordChoice choice = inventory::ChooseByWord(p, kPromptField);
      ShowSaleAgain(p, t, n);
      if (choice.outcome == inventory::WordChoice::Outcome::kChosen) {
        pending = records::FitText(choice.record, records::kIsbnKeyLength);
      }
      if (choice.outcome != inventory::WordChoice::Outcome::kKey) continue;
      key = choice.key;
      not_found.clear();
    }

    // What follows depends on the ending key. A scanner ends its code with Enter or Tab.
    if (key == platform::key::kEsc) {  // the sale is dropped
      p.screen.ShowScreen(kInvoiceScreen);
      return;
    }
    if (key == platform::key::kF10) {
      // Only confirmed lines are sold: text typed here and not ended with Enter goes.
      p.screen.PutField("", IsbnField(n));
      if (Tender(p, t) == TenderOutcome::kItemEntry) continue;  // more items at line n
      return;
    }
    if (key == platform::key::kF1 && !not_found.empty()) {
      // The book just found missing is added on the inventory screen; back here the sale is as
      // it was, and a book added is rung up on this line.
      const bool added = inventory::AddItemForSale(p, not_found);
      ShowSaleAgain(p, t, n);
      if (added) pending = not_found;
      continue;
    }
    if (key != platform::key::kEnter && key != platform::key::kTab) continue;
    if (entry.reading != records::IsbnReading::kKey) {
      p.console().Bell();
      p.screen.PutField(records::IsbnRefusal(entry.reading), kPromptField);
      refused = true;
      continue;
    }

    // The item, by its key.
    std::string isbn_key = entry.key;
    std::string record;
    p.status =
        p.store.FindRecord(records::IsbnIndex, records::kInventoryDataSlot, isbn_key, record);
    if (p.status != store::StoreStatus::kOk) {
      p.console().Bell();
      p.screen.PutField(NotOnFileMessage(entry.key), kPromptField);
      refused = true;
      missing = entry.key;
      continue;
    }

    // The line from the item, shown.
    BuildLine(line, record);
    ShowLine(p, line, n);

    // Quantity, amount, running totals. A quantity that would take a total past what its
    // field can show is refused with a beep like an amount that does not fit.
    for (;;) {
      pending = AskQuantity(p, line, n);
      if (UpdateRunningTotals(p, t, n, rate)) break;
      p.console().Bell();
    }

    // On to the next line.
    ++t.currentLine;
  }
}

}  // namespace qm::cash_register
