// The customer tests' shop.
#include "customer_shop.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "customers/customer_entry.h"
#include "shop_store.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace qm::customers::testing {

using records::CustomerIndex;
using records::kCustomerDataSlot;
using store::StoreStatus;

// Fields are numbered from 1 but the width table from 0, hence number - 1. Each text is fitted to
// its field's width, so "Salem" becomes 16 characters. The list must not hold more texts than a
// customer has fields.
records::CustomerFields Customer(std::initializer_list<std::string> fields) {
  records::CustomerFields customer = records::CustomerFields::Blank();
  int number = 1;
  for (const std::string& text : fields) {
    customer.Field(number) =
        records::FitText(text, records::kCustomerFieldWidths[static_cast<size_t>(number - 1)]);
    ++number;
  }
  return customer;
}

std::string NameKey(const std::string& name, int suffix) {
  return records::UpperCase(records::FitText(name, 30)) + std::string(1, static_cast<char>(suffix));
}

// For text that is all blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased. Leading blanks stay.
std::string Trim(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

CustomerShop::CustomerShop() = default;

// Works through a store of its own and closes both files at the end, so the run that follows opens
// them for itself.
void CustomerShop::Seed(const std::vector<records::CustomerFields>& customers) {
  store::RecordStore store(files());
  harness::ExpectCreated(
      store.CreateDataFile(records::kCustomerDataFileName, records::kCustomerRecordLength));
  harness::ExpectCreated(
      store.CreateKeyFile(records::kCustomerIndexFileName, records::kCustomerKeyLength));
  EXPECT_EQ(store.OpenDataFile(records::kCustomerDataFileName, kCustomerDataSlot),
            StoreStatus::kOk);
  EXPECT_EQ(store.OpenKeyFile(records::kCustomerIndexFileName, CustomerIndex), StoreStatus::kOk);
  for (const records::CustomerFields& fields : customers) {
    records::PackedCustomer customer = records::PackCustomer(fields);
    // A second customer of the same name is refused with kKeyExists, moves on to the next suffix
    // and is tried again. The loop ends when the record is added, on another status, or when no
    // suffix is left.
    while (store.AddRecord(CustomerIndex, kCustomerDataSlot, customer.key, customer.record) ==
               StoreStatus::kKeyExists &&
           records::AdvanceCustomerSuffix(customer)) {
    }
  }
  EXPECT_EQ(store.CloseKeyFile(CustomerIndex), StoreStatus::kOk);
  EXPECT_EQ(store.CloseDataFile(kCustomerDataSlot), StoreStatus::kOk);
}

// Three digits with leading zeros keep key order the same as number order up to 999; without them
// "Customer 10" would sort before "Customer 2".
void CustomerShop::SeedNumbered(int count) {
  std::vector<records::CustomerFields> customers;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Customer %03d", i);
    customers.push_back(Customer({name, "1 Main Street", "Springfield"}));
  }
  Seed(customers);
}

void CustomerShop::RunEntry() { RunActivity(CustomerEntry); }

void CustomerShop::RunReports() { RunActivity(CustomerReports); }

std::vector<StoredCustomer> CustomerShop::StoredCustomers() {
  store::RecordStore store(files());
  std::vector<StoredCustomer> stored;
  // Files that do not open count as holding no customers, so a test can ask before anything was
  // stored.
  if (store.OpenDataFile(records::kCustomerDataFileName, kCustomerDataSlot) != StoreStatus::kOk ||
      store.OpenKeyFile(records::kCustomerIndexFileName, CustomerIndex) != StoreStatus::kOk) {
    return stored;
  }
  StoredCustomer next;
  StoreStatus status = store.GetFirst(CustomerIndex, kCustomerDataSlot, next.key, next.record);
  // Any status but kOk ends the walk, the end of the index included. push_back copies next, which
  // is then filled again.
  while (status == StoreStatus::kOk) {
    stored.push_back(next);
    status = store.GetNext(CustomerIndex, kCustomerDataSlot, next.key, next.record);
  }
  EXPECT_EQ(store.CloseKeyFile(CustomerIndex), StoreStatus::kOk);
  EXPECT_EQ(store.CloseDataFile(kCustomerDataSlot), StoreStatus::kOk);
  return stored;
}

std::vector<std::string> CustomerShop::StoredNames() {
  std::vector<std::string> names;
  for (const StoredCustomer& customer : StoredCustomers())
    names.push_back(Trim(customer.record.substr(0, 30)));
  return names;
}

// Without a data file there is nothing to check, and the answer is the empty text that also stands
// for sound files. The function handed over works out a customer's key from the record text.
std::string CustomerShop::CheckFiles() {
  if (!FileExists(records::kCustomerDataFileName)) return {};
  const std::vector<store::Finding> findings = store::CheckStoreFiles(
      files(), records::kCustomerDataFileName,
      {{records::kCustomerIndexFileName, static_cast<int>(records::kCustomerKeyLength),
        [](const std::string& record) { return records::CustomerKey(record); }}});
  return store::FormatFindings(findings);
}

std::string CustomerShop::ShownName() const { return Trim(Text(5, 31, 30)); }

// List row 0 is screen row 11 and row 11 is screen row 22; the 76 characters begin in column 2.
std::string CustomerShop::ListRow(int row) const { return Text(11 + row, 2, 76); }

std::string CustomerShop::ListName(int row) const { return Trim(ListRow(row).substr(0, 30)); }

}  // namespace qm::customers::testing
