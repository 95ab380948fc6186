// Add and Change: storing a new customer under a unique key, and rewriting or renaming the
// current one.
#include <string>

#include "customers/customer_commands.h"
#include "customers/customer_display.h"
#include "customers/customer_file.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "shell/bottom_row_message.h"
#include "shell/show_store_status.h"

namespace qm::customers {
namespace {

using records::CustomerIndex;
using records::kCustomerDataSlot;
using store::StoreStatus;

// Stores the edited fields as a new customer, which becomes the current one. The first customer
// of an upper-cased name gets the suffix "~"; while the key exists the next code is tried. False,
// with nothing stored, when the file is full (told on the bottom row, with a beep) or the store
// refuses (its message).
bool StoreNewCustomer(shell::Program& p) {
  if (const int limit = p.settings.customer_limit; CustomerCount(p) >= limit) {
    shell::TellFileFull(p, limit, "customers", "customer_limit");
    return false;
  }

  records::PackedCustomer customer = records::PackCustomer(p.CustomerFields);
  if (AddCustomerUnderFreeSuffix(p, customer) != StoreStatus::kOk) {
    shell::ShowStoreStatus(p);
    return false;
  }

  p.CustomerBuffer.key = customer.key;
  p.CustomerBuffer.record = customer.record;
  return true;
}

// Rewrites the current customer with the edited fields, its name as typed (it differs from the
// stored one in letter case at most) and its stored suffix: the key stays what it was. False when
// a step failed (shown).
bool RewriteCurrentCustomer(shell::Program& p) {
  const std::string& stored = p.CustomerBuffer.record;
  const std::string key = records::CustomerKey(stored);
  std::string record = records::PackCustomer(p.CustomerFields).record;
  record[records::kCustomerNameWidth] = stored[records::kCustomerNameWidth];  // the suffix
  // Position on the customer first, so that the rewrite goes to its record.
  static_cast<void>(FindCustomerKey(p, key));  // in p.status
  if (!ShowIfFailed(p)) return false;
  p.status = p.store.UpdateRecord(kCustomerDataSlot, record);
  return ShowIfFailed(p);
}

// Renamed: the customer is stored under its new name and only then does the old one go. False
// when a step failed (shown, or beeped for a full file).
bool RenameCurrentCustomer(shell::Program& p, const std::string& old_key) {
  if (!StoreNewCustomer(p)) return false;
  std::string key = old_key;
  p.status = p.store.DeleteRecord(CustomerIndex, kCustomerDataSlot, key);
  return ShowIfFailed(p);
}

}  // namespace

void AddCustomer(shell::Program& p) {
  p.CustomerFields = records::CustomerFields::Blank();
  if (EditCustomerFields(p) == EditResult::kSaved &&
      StoreCustomerChange(p, /*flush=*/true, [&] { return StoreNewCustomer(p); })) {
    Repaint(p);  // the new customer
    return;
  }
  // Nothing stored: the customer that was current is shown again, with the store put back on it
  // first, so that the list is walked from it and not from where the refused add left off.
  if (!records::IsBlank(p.CustomerBuffer.record)) {
    static_cast<void>(FindCustomerKey(p, records::CustomerKey(p.CustomerBuffer.record)));
    ShowIfFailed(p);
  }
  Repaint(p);
}

void ChangeCustomer(shell::Program& p) {
  if (EditCustomerFields(p) == EditResult::kUnsaved) {
    Repaint(p);
    return;
  }

  const std::string old_key = records::CustomerKey(p.CustomerBuffer.record);
  const std::string new_name =
      records::UpperCase(records::FitText(p.CustomerFields.Field(1), records::kCustomerNameWidth));
  if (new_name == old_key.substr(0, records::kCustomerNameWidth)) {
    // The same name, perhaps in other letters' case: stored as typed, under the same key.
    StoreCustomerChange(p, /*flush=*/false, [&] { return RewriteCurrentCustomer(p); });
  } else {
    // The new customer and the removal of the old one are one change of the store, so that a
    // failure in either leaves the customer as it was (never on file twice, never gone).
    StoreCustomerChange(p, /*flush=*/true, [&] { return RenameCurrentCustomer(p, old_key); });
  }

  // Read the current customer again (the changed one, or the old one when the rename failed).
  static_cast<void>(FindCustomerKey(p, records::CustomerKey(p.CustomerBuffer.record)));
  ShowIfFailed(p);
  Repaint(p);
}

}  // namespace qm::customers
