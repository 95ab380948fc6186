// The record store's calls on the customer file, reading into the current customer.
#include "customers/customer_file.h"

#include <algorithm>

#include "records/customer_record.h"
#include "shell/one_change.h"
#include "shell/show_store_status.h"

namespace qm::customers {
namespace {

using records::CustomerIndex;
using records::kCustomerDataSlot;
using store::StoreStatus;

// Stores the status and, on "Empty file", forgets the customer the texts may still hold.
StoreStatus Keep(shell::Program& p, StoreStatus status) {
  p.status = status;
  // Commands that need a customer test for a blank record, so blanking here makes Change and
  // Delete refuse once the file is empty. Other failures, such as the end of the file, blank
  // nothing here.
  if (status == StoreStatus::kEmptyFile) ForgetCurrentCustomer(p);
  return status;
}

}  // namespace

StoreStatus FirstCustomer(shell::Program& p) {
  auto& b = p.CustomerBuffer;
  return Keep(p, p.store.GetFirst(CustomerIndex, kCustomerDataSlot, b.key, b.record));
}

StoreStatus LastCustomer(shell::Program& p) {
  auto& b = p.CustomerBuffer;
  return Keep(p, p.store.GetLast(CustomerIndex, kCustomerDataSlot, b.key, b.record));
}

// Moves from the store's own position, not from the key in the buffer, so code that has walked
// elsewhere must first find the current customer again.
StoreStatus NextCustomer(shell::Program& p) {
  auto& b = p.CustomerBuffer;
  return Keep(p, p.store.GetNext(CustomerIndex, kCustomerDataSlot, b.key, b.record));
}

StoreStatus PreviousCustomer(shell::Program& p) {
  auto& b = p.CustomerBuffer;
  return Keep(p, p.store.GetPrev(CustomerIndex, kCustomerDataSlot, b.key, b.record));
}

StoreStatus FindCustomerKey(shell::Program& p, const std::string& key) {
  auto& b = p.CustomerBuffer;
  b.key = key;
  return Keep(p, p.store.FindRecord(CustomerIndex, kCustomerDataSlot, b.key, b.record));
}

bool HasCurrentCustomer(const shell::Program& p) {
  const std::string& record = p.CustomerBuffer.record;
  // An empty record counts as no customer, just like one filled with blanks.
  return std::any_of(record.begin(), record.end(), [](char c) { return c != ' '; });
}

void ForgetCurrentCustomer(shell::Program& p) {
  p.CustomerBuffer.key.assign(records::kCustomerKeyLength, ' ');
  p.CustomerBuffer.record.assign(records::kCustomerRecordLength, ' ');
}

StoreStatus AddCustomerUnderFreeSuffix(shell::Program& p, records::PackedCustomer& customer) {
  for (;;) {
    p.status = p.store.AddRecord(CustomerIndex, kCustomerDataSlot, customer.key, customer.record);
    // AdvanceCustomerSuffix changes `customer` itself, so the next pass tries the new key: with
    // "~" (126) taken, 127 follows. When no code is left, the loop ends with kKeyExists still in
    // the status.
    if (p.status != StoreStatus::kKeyExists || !records::AdvanceCustomerSuffix(customer)) break;
  }
  return p.status;
}

int CustomerCount(shell::Program& p) {
  int record_length = 0;
  int32_t count = 0;
  int handle = 0;
  p.status = p.store.DataFileInfo(kCustomerDataSlot, record_length, count, handle);
  return p.status == StoreStatus::kOk ? static_cast<int>(count) : 0;
}

bool FlushCustomerFiles(shell::Program& p) {
  p.status = p.store.FlushKeyFile(CustomerIndex, -1);
  if (!ShowIfFailed(p)) return false;
  p.status = p.store.FlushDataFile(kCustomerDataSlot, -1);
  return ShowIfFailed(p);
}

bool StoreCustomerChange(shell::Program& p, bool flush, const std::function<bool()>& steps) {
  // A copy, because the steps overwrite the buffer, for example with a search key or the new
  // customer.
  const shell::Program::CustomerKeyAndRecord before = p.CustomerBuffer;
  // The flushes run inside the change, so a failed flush fails all of it; steps that answer false
  // skip them.
  const shell::ChangeEnd end =
      shell::MakeChange(p, [&] { return steps() && (!flush || FlushCustomerFiles(p)); });
  if (end == shell::ChangeEnd::kOnFile) return true;
  if (end == shell::ChangeEnd::kNotKept) ShowIfFailed(p);
  // The customer a refused or undone change had put in the buffer is not on file.
  p.CustomerBuffer = before;
  // Only the buffer is put back here; the caller finds the customer again to restore the store's
  // position.
  return false;
}

bool ShowIfFailed(shell::Program& p) {
  if (p.status == StoreStatus::kOk) return true;
  shell::ShowStoreStatus(p);
  return false;
}

}  // namespace qm::customers
