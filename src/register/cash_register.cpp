// CashRegister: the home activity. Screen 2, the customer prompt, and from there a sale, a
// paid-out or a payment received on account.
#include "register/cash_register.h"

#include <string>

#include "customers/customer_entry.h"
#include "platform/keys.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "register/item_entry.h"
#include "register/money_movement.h"
#include "register/register_screen.h"
#include "shell/classify_key.h"
#include "shell/screen/screen_engine.h"

namespace qm::cash {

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

// The reserved cash customer becomes the current customer: whatever customer the search finds
// first at or after "! CASH" is taken.
void OfferCashCustomer(shell::Program& p) {
  FindReservedCustomer(p, records::kCashCustomerName);
  CurrentCustomerName(p) = records::FitText(p.customerBuffer.record, records::kCustomerNameWidth);
}

// What the customer prompt does next.
enum class Next { kPrompt, kStartOver, kItems, kLeave };

// The keys that go on to the key classifier: Esc (as Alt-Q), F1 to F9, Alt-H (as H).
Next Classify(shell::Program& p, Key key) {
  platform::KeyText text;
  if (key == platform::key::kEsc) {
    text = Key::Alt('Q').Text();  // Esc here asks for the quit page
  } else if (key == kHelpKey) {
    text = "H";
  } else {
    text = key.Text();
  }
  std::string taken;
  shell::ClassifyKey(p, text, taken);
  if (taken == "Y") return Next::kLeave;
  return key == kHelpKey ? Next::kStartOver : Next::kPrompt;
}

}  // namespace

void CashRegister(shell::Program& p) {
  Transaction t;
  std::string entry = kBlankName;  // what the clerk entered at the last customer prompt
  for (;;) {
    // Starting.
    p.screen.ShowScreen(kInvoiceScreen);
    p.CurrentScreen = kInvoiceScreen;
    const float rate = RegisterTaxRate(p);

    Next next = Next::kPrompt;
    while (next == Next::kPrompt) {
      // The prompt; the cash customer is offered after CASH, or when the name is blank.
      p.screen.PutField(kCustomerPrompt, kPromptField);
      if (BeginsWith(entry.substr(0, 4), "CASH") || CurrentCustomerName(p) == kBlankName) {
        OfferCashCustomer(p);
      }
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

      // What the name or its ending key asks for: the first match wins.
      const bool function_key = key.function_number() >= 1 && key.function_number() <= 9;
      if (key == kClearNameKey) {
        CurrentCustomerName(p) = kBlankName;
      } else if (BeginsWith(entry.substr(0, 3), "=PO") || BeginsWith(entry.substr(0, 3), "=RA")) {
        const MoneyMovementOutcome outcome =
            BeginsWith(entry, "=PO") ? PaidOut(p, t) : ReceivedOnAccount(p, t);
        if (outcome == MoneyMovementOutcome::kStartOver) {
          CurrentCustomerName(p).clear();
          next = Next::kStartOver;
        }
      } else if (key == kReprintKey) {
        // A finished transaction's receipt once more; the prompt starts over.
        ReprintReceipt(p);
      } else if (key == platform::key::kEsc || function_key || key == kHelpKey) {
        next = Classify(p, key);
      } else if (key == platform::key::kEnter && BeginsWith(entry.substr(0, 4), "CASH")) {
        // The cash customer is offered again.
      } else if (key == platform::key::kEnter && entry == offered) {
        // The clerk accepted the customer.
        p.screen.PutField(kItemPrompt, kPromptField);
        if (offered == kBlankName) continue;
        p.screen.ShowScreen(kInvoiceScreen);
        p.screen.PutField(t.invoiceText, kInvoiceField);
        p.screen.PutField(Today(p), kDateField);
        p.screen.PutField(offered, kCustomerField);
        t.currentLine = 1;
        EnterItems(p, t, rate);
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

}  // namespace qm::cash
