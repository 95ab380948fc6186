// The reserved customers: looked for by name, and stored for a new shop.
#include "customers/reserved_customers.h"

#include <array>

#include "customers/customer_file.h"
#include "records/customer_record.h"
#include "records/text.h"

namespace qm::customers {

namespace {

using records::CustomerIndex;
using records::kCustomerDataSlot;
using store::StoreStatus;

constexpr std::array<const char*, 3> kReservedNames = {records::kCashCustomerName,
                                                       records::kPaidOutCustomerName,
                                                       records::kReceivedOnAccountCustomerName};

// Adds one customer of that name and nothing else; false when the store refused (status kept).
bool AddNamedCustomer(shell::Program& p, std::string_view name) {
  records::CustomerFields fields = records::CustomerFields::Blank();
  fields.Field(1) = records::FitText(name, records::kCustomerNameWidth);
  records::PackedCustomer customer = records::PackCustomer(fields);
  return AddCustomerUnderFreeSuffix(p, customer) == StoreStatus::kOk;
}

}  // namespace

bool ReservedCustomerOnFile(shell::Program& p, std::string_view name) {
  // Every stored key ends in a suffix character, so the exact search on the blank-filled name
  // fails and leaves the position just before the first customer at or after it.
  std::string key = records::FitText(name, records::kCustomerNameWidth);
  std::string record;
  if (p.store.FindRecord(CustomerIndex, kCustomerDataSlot, key, record) != StoreStatus::kOk &&
      p.store.GetNext(CustomerIndex, kCustomerDataSlot, key, record) != StoreStatus::kOk) {
    return false;
  }
  return record.starts_with(name);
}

void StoreReservedCustomersOfNewShop(shell::Program& p) {
  if (CustomerCount(p) != 0 || p.status != StoreStatus::kOk) return;
  StoreCustomerChange(p, /*flush=*/true, [&] {
    for (const char* name : kReservedNames) {
      if (!AddNamedCustomer(p, name)) return ShowIfFailed(p);
    }
    return true;
  });
}

std::string MissingCustomerText(std::string_view name) {
  return "  No customer \"" + std::string(name) + "\" on file: add it on the customer screen [F3]";
}

}  // namespace qm::customers
