// EnterItems: the item lines of a sale.
#include "register/item_entry.h"

#include <optional>
#include <string>

#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/money.h"
#include "records/text.h"
#include "register/cash_register.h"
#include "register/posting.h"
#include "register/register_screen.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash {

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

// The quantity of line n and its extended amount. An amount no Cost field can show is
// refused with a beep and the quantity asked again.
void AskQuantity(shell::Program& p, SaleLine& line, int n) {
  for (;;) {
    p.screen.PutField(QuantityPrompt(), kPromptField);
    std::string quantity(SaleLine::lineQty.width, ' ');
    p.screen.EditField(quantity, line.Get(SaleLine::lineQty), QtyField(n),
                       screen::FirstKey::kReplaces);
    line.Set(SaleLine::lineQty, quantity);
    const std::optional<std::string> amount = records::AmountText(
        records::Cents(line.Value(SaleLine::linePrice) * line.Value(SaleLine::lineQty)), 8);
    if (amount) {
      line.Set(SaleLine::lineAmount, *amount);
      p.screen.PutField(*amount, AmountField(n));
      return;
    }
    p.console().Bell();
  }
}

}  // namespace

void EnterItems(shell::Program& p, Transaction& t, float rate) {
  bool refused = false;  // the last ISBN entry was refused and its message is showing
  for (;;) {
    // After the fourteenth line there is no free line: the sale goes to tendering, as F10 does.
    if (t.currentLine > kSaleLines) {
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
    const platform::Key key = p.screen.EditPastField(typed, "", IsbnField(n));
    const records::IsbnEntry entry = records::ReadIsbnEntry(typed);
    line.Set(SaleLine::lineIsbn, entry.reading == records::IsbnReading::kKey ? entry.key : typed);

    // What follows depends on the ending key. A scanner ends its code with Enter or Tab.
    if (key == platform::key::kEsc) {  // the sale is dropped
      p.screen.ShowScreen(kInvoiceScreen);
      return;
    }
    if (key == platform::key::kF10) {
      if (Tender(p, t) == TenderOutcome::kItemEntry) continue;  // more items at line n
      return;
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
      continue;
    }

    // The line from the item, shown.
    BuildLine(line, record);
    p.screen.PutField(line.Get(SaleLine::lineIsbn), IsbnField(n));
    p.screen.PutField(line.text.substr(10, 33), TitleField(n));
    p.screen.PutField(line.Get(SaleLine::saleMark), MarkField(n));
    p.screen.PutField(line.Get(SaleLine::linePrice), PriceField(n));

    // Quantity, amount, running totals. A quantity that would take a total past what its
    // field can show is refused with a beep like an amount that does not fit.
    for (;;) {
      AskQuantity(p, line, n);
      if (UpdateRunningTotals(p, t, n, rate)) break;
      p.console().Bell();
    }

    // On to the next line.
    ++t.currentLine;
  }
}

}  // namespace qm::cash
