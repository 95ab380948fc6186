// CashRegister: the home activity. Screen 2, the customer prompt, and from there a sale, a
// paid-out or a payment received on account.
#include "cash_register/cash_register.h"

#include <optional>
#include <string>

#include "cash_register/item_entry.h"
#include "cash_register/money_movement.h"
#include "cash_register/register_screen.h"
#include "customers/customer_entry.h"
#include "customers/reserved_customers.h"
#include "customers/scanned_code.h"
#include "platform/keys.h"
#include "records/customer_record.h"
#include "records/isbn.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash_register {

namespace {

constexpr std::string_view kCustomerPrompt =
    "      Enter Customers Name     =PO   =RA    [Alt-H] Help    [F1] to [F9]";
using platform::Key;
// The prompt's own keys: Alt-C clears the name, Alt-H asks for help. Alt-R (Reprint): no other
// command uses it at this prompt, and no global key uses it.
constexpr Key kClearNameKey = Key::Alt('C');
constexpr Key kHelpKey = Key::Alt('H');
constexpr Key kReprintKey = Key::Alt('R');

const std::string kBlankName(records::kCustomerNameWidth, ' ');

bool BeginsWith(const std::string& text, std::string_view start) {
  return records::UpperCase(text).starts_with(start);
}

// The reserved cash customer becomes the current customer. False, with the name left blank, when
// the customer found first at or after "! CASH" is another one: "! CASH" is not on file, and no
// sale is booked to whoever follows the gap.
bool OfferCashCustomer(shell::Program& p) {
  if (FindReservedCustomer(p, records::kCashCustomerName)) {
    CurrentCustomerName(p) = records::FitText(p.CustomerBuffer.record, records::kCustomerNameWidth);
    return true;
  }
  CurrentCustomerName(p) = kBlankName;
  return false;
}

// What the customer prompt does next.
enum class Next { kPrompt, kStartOver, kItems, kLeave };

// The keys that go on to the key classifier: Esc (as Alt-Q), F1 to F9, Alt-H (as H).
Next Classify(shell::Program& p, Key key) {
  Key classified = key;
  if (key == platform::key::kEsc) {
    classified = Key::Alt('Q');  // Esc here asks for the quit page
  } else if (key == kHelpKey) {
    classified = Key::Character('H');
  }
  if (shell::ClassifyKey(p, classified)) return Next::kLeave;
  return key == kHelpKey ? Next::kStartOver : Next::kPrompt;
}

// Screen 2 for a sale to the offered customer, from line A.
void BeginSale(shell::Program& p, Transaction& t, const std::string& customer) {
  p.screen.ShowScreen(kInvoiceScreen);
  p.screen.PutField(t.invoiceText, kInvoiceField);
  p.screen.PutField(Today(p), kDateField);
  p.screen.PutField(customer, kCustomerField);
  t.currentLine = 1;
}

// Who buys the book scanned at the customer prompt: the customer offered, unless that is blank or
// a reserved customer that cannot buy; then "! CASH". Nothing when "! CASH" is needed and is not
// on file.
std::optional<std::string> ScanBuyer(shell::Program& p, const std::string& offered) {
  const bool reserved = offered.starts_with(records::kPaidOutCustomerName) ||
                        offered.starts_with(records::kReceivedOnAccountCustomerName);
  if (offered != kBlankName && !offered.empty() && !reserved) return offered;
  if (!OfferCashCustomer(p)) return std::nullopt;
  return CurrentCustomerName(p);
}

}  // namespace

void CashRegister(shell::Program& p) {
  Transaction t;
  std::string entry = kBlankName;  // what the clerk entered at the last customer prompt
  std::string notice;  // shown once on the prompt line in place of the prompt, with a bell before
  for (;;) {
    // Starting.
    p.screen.ShowScreen(kInvoiceScreen);
    p.CurrentScreen = kInvoiceScreen;
    const float rate = RegisterTaxRate(p);

    Next next = Next::kPrompt;
    while (next == Next::kPrompt) {
      // The cash customer is offered after CASH, or when the name is blank; when it is not on
      // file the prompt line says which customer to add.
      if (BeginsWith(entry.substr(0, 4), "CASH") || CurrentCustomerName(p) == kBlankName) {
        if (!OfferCashCustomer(p) && notice.empty()) {
          notice = customers::MissingCustomerText(records::kCashCustomerName);
        }
      }
      p.screen.PutField(notice.empty() ? kCustomerPrompt : notice, kPromptField);
      notice.clear();
      // A new transaction.
      entry = kBlankName;
      t.Reset(p.config.LastInvoiceNumber);
      p.screen.PutField(t.invoiceText, kInvoiceField);
      p.screen.PutField(Today(p), kDateField);
      // The customer's name.
      const std::string offered = CurrentCustomerName(p);
      // A name typed over the one offered replaces it whole.
      const Key key =
          p.screen.EditField(entry, offered, kCustomerField, screen::FirstKey::kReplaces);
      // A scanner ends its code with Enter or Tab.
      const bool ended = key == platform::key::kEnter || key == platform::key::kTab;
      const customers::ScannedCode scanned =
          ended && entry != offered ? customers::ReadScannedCode(entry) : customers::ScannedCode{};

      // What the name or its ending key asks for: the first match wins.
      const bool function_key =
          (key.function_number() >= 1 && key.function_number() <= 9) || shell::IsStockMenuKey(key);
      const bool paid_out = BeginsWith(entry.substr(0, 3), "=PO");
      if (key == kClearNameKey) {
        CurrentCustomerName(p) = kBlankName;
      } else if (paid_out || BeginsWith(entry.substr(0, 3), "=RA")) {
        // Without its reserved customer the transaction cannot be booked: the clerk is told
        // which customer to add.
        const char* reserved =
            paid_out ? records::kPaidOutCustomerName : records::kReceivedOnAccountCustomerName;
        if (!customers::ReservedCustomerOnFile(p, reserved)) {
          p.console().Bell();
          notice = customers::MissingCustomerText(reserved);
          continue;
        }
        const MoneyMovementOutcome outcome = paid_out ? PaidOut(p, t) : ReceivedOnAccount(p, t);
        if (outcome == MoneyMovementOutcome::kStartOver) {
          CurrentCustomerName(p).clear();
          next = Next::kStartOver;
        }
      } else if (key == kReprintKey) {
        // A finished transaction's receipt once more; the prompt starts over.
        ReprintReceipt(p);
      } else if (key == platform::key::kEsc || function_key || key == kHelpKey) {
        next = Classify(p, key);
      } else if (scanned.kind == customers::ScannedKind::kOther) {
        // A misread barcode or another article's code: never a customer's name.
        p.console().Bell();
        notice = records::IsbnRefusal(scanned.reading);
      } else if (scanned.kind == customers::ScannedKind::kBook) {
        // A book scanned here starts the sale with it on line A.
        const std::optional<std::string> buyer = ScanBuyer(p, offered);
        if (!buyer) {
          p.console().Bell();
          continue;  // the prompt line says that "! CASH" is to be added
        }
        BeginSale(p, t, *buyer);
        EnterItems(p, t, rate, entry);
        entry = kBlankName;
      } else if (key == platform::key::kEnter && entry == offered) {
        // The clerk accepted the customer offered (even one whose name begins with CASH).
        p.screen.PutField(kItemPrompt, kPromptField);
        if (offered == kBlankName) {  // only when "! CASH" is not on file, as the prompt says
          p.console().Bell();
          continue;
        }
        BeginSale(p, t, offered);
        EnterItems(p, t, rate);
        entry = kBlankName;  // the same customer is offered next
      } else if (key == platform::key::kEnter && BeginsWith(entry.substr(0, 4), "CASH")) {
        // The cash customer is offered again.
      } else if (key == platform::key::kEnter && records::IsBlank(entry) &&
                 !customers::ReservedCustomerOnFile(p, records::kCashCustomerName)) {
        // Nothing typed in a shop without "! CASH": say which customer to add.
        p.console().Bell();
        notice = customers::MissingCustomerText(records::kCashCustomerName);
      } else if (key == platform::key::kEnter) {
        // Another name: the customer entry screen finds it, and what the clerk leaves there is
        // the customer offered next.
        p.HandoverName = entry;
        customers::CustomerEntry(p);
        p.HandoverName.clear();
        next = Next::kStartOver;
      } else {
        p.console().Bell();
      }
    }
    if (next == Next::kLeave) return;
  }
}

}  // namespace qm::cash_register
