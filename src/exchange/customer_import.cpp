// Importing the customers: rows checked, each matched to a customer on file by its upper-cased
// name (the n-th row of a name to the n-th customer of that name), then every change written in
// one transaction.
#include <algorithm>
#include <map>
#include <sstream>

#include "exchange/import.h"
#include "exchange/import_rows.h"
#include "exchange/import_store.h"
#include "records/customer_record.h"

namespace qm::exchange {

namespace {

using records::CustomerIndex;
using records::kCustomerDataSlot;
using store::StoreStatus;

struct CustomerChange {
  int line = 0;
  RowChange change = RowChange::kUnchanged;
  std::string key;     // on file: its key; added: the key with the first suffix
  std::string record;  // the customer as it is to be stored
};

constexpr records::Span kNameSpan = records::CustomerSpan(&records::CustomerRecord::customerName);

// The upper-cased name of a name text, as the keys compare it (30 characters).
std::string NameOfKey(std::string_view name) {
  return records::UpperCase(records::FitText(name, records::kCustomerNameWidth));
}

// Every customer's key, grouped by upper-cased name, each group in list order.
StoreStatus KeysByName(store::RecordStore& store,
                       std::map<std::string, std::vector<std::string>>* keys) {
  std::string key, record;
  StoreStatus status = store.GetFirst(CustomerIndex, kCustomerDataSlot, key, record);
  while (status == StoreStatus::kOk) {
    (*keys)[key.substr(0, records::kCustomerNameWidth)].push_back(key);
    status = store.GetNext(CustomerIndex, kCustomerDataSlot, key, record);
  }
  return status == StoreStatus::kEndOfFile || status == StoreStatus::kEmptyFile ? StoreStatus::kOk
                                                                                : status;
}

// The record with the row's values put into their members; the name of a customer on file stays
// as stored.
std::string WithValues(std::string record, const CheckedRow& row, bool keep_name) {
  for (const auto& [column, value] : row.values) {
    if (keep_name && column->kind == ValueKind::kName) continue;
    if (SameValue(*column, records::SpanText(record, column->span), value)) continue;
    records::PutSpan(record, column->span, value);
  }
  return record;
}

std::string StoreCustomer(store::RecordStore& store, const CustomerChange& customer) {
  StoreStatus status = StoreStatus::kOk;
  if (customer.change == RowChange::kAdded) {
    records::PackedCustomer packed{customer.record, customer.key};
    status = store.AddRecord(CustomerIndex, kCustomerDataSlot, packed.key, packed.record);
    while (status == StoreStatus::kKeyExists) {
      if (!records::AdvanceCustomerSuffix(packed)) {
        return LineError(customer.line, std::to_string(records::kMaxSameName) +
                                            " customers have this name already; no more can");
      }
      status = store.AddRecord(CustomerIndex, kCustomerDataSlot, packed.key, packed.record);
    }
  } else {
    std::string key = customer.key, record;
    status = store.FindRecord(CustomerIndex, kCustomerDataSlot, key, record);
    record = customer.record;
    if (status == StoreStatus::kOk) status = store.UpdateRecord(kCustomerDataSlot, record);
  }
  return status == StoreStatus::kOk ? "" : LineError(customer.line, StatusError(status));
}

}  // namespace

CheckedFile CheckCustomerFile(std::istream& csv, const ImportOptions& options) {
  RowLimits limits;
  limits.truncate = options.truncate;
  limits.most_rows = static_cast<size_t>(std::max(options.max_records, 0)) + 1;
  return CheckRowsWithKey(csv, CustomerColumns(), {ValueKind::kName}, "the customer", limits);
}

ImportReport ImportCustomers(store::RecordStore& store, std::string_view csv,
                             const ImportOptions& options) {
  std::istringstream in{std::string(csv)};
  return ImportCustomers(store, CheckCustomerFile(in, options), options);
}

ImportReport ImportCustomers(store::RecordStore& store, const CheckedFile& file,
                             const ImportOptions& options) {
  ImportReport report;
  report.unknown_columns = file.header.unknown;
  report.errors = file.errors;
  report.warnings = file.warnings;
  std::map<std::string, std::vector<std::string>> on_file;
  const StoreStatus walked = KeysByName(store, &on_file);
  if (walked != StoreStatus::kOk) {
    report.errors.Add("the customer file cannot be read: " + StatusError(walked));
    return report;
  }
  const int32_t live = LiveRecords(store, kCustomerDataSlot);
  int32_t added = 0;
  std::map<std::string, size_t> met;  // rows of each upper-cased name so far
  std::vector<CustomerChange> customers;
  for (const CheckedRow& row : file.rows) {
    const std::string* name = row.Value(ValueKind::kName);
    if (name == nullptr) continue;
    const std::string upper = NameOfKey(*name);
    const size_t nth = met[upper]++;
    const std::vector<std::string>& same = on_file[upper];
    CustomerChange customer{row.line, RowChange::kUnchanged, {}, {}};
    if (nth < same.size()) {
      customer.key = same[nth];
      std::string key = customer.key, record;
      const StoreStatus found = store.FindRecord(CustomerIndex, kCustomerDataSlot, key, record);
      if (found != StoreStatus::kOk) {
        report.errors.Add(LineError(row.line, StatusError(found)));
        continue;
      }
      customer.record = WithValues(record, row, true);
      if (customer.record != record) customer.change = RowChange::kUpdated;
    } else {
      if (live + added++ > options.max_records) {
        report.errors.Add(LineError(row.line, LimitError("customers", options.max_records)));
        continue;
      }
      records::CustomerFields fields = records::CustomerFields::Blank();
      fields.Field(1) = *name;
      records::PackedCustomer packed = records::PackCustomer(fields);
      customer.change = RowChange::kAdded;
      customer.key = packed.key;
      customer.record = WithValues(packed.record, row, true);
    }
    report.rows.push_back(
        {row.line, customer.change, ShownText(records::SpanText(customer.record, kNameSpan))});
    if (customer.change != RowChange::kUnchanged) customers.push_back(std::move(customer));
  }
  if (file.beyond_line > 0) {
    report.errors.Add(LineError(file.beyond_line, LimitError("customers", options.max_records)));
  }
  if (!report.errors.empty() || options.dry_run || customers.empty()) return report;
  WriteAll(store, &report, [&]() -> std::string {
    for (const CustomerChange& customer : customers) {
      std::string failed = StoreCustomer(store, customer);
      if (!failed.empty()) return failed;
    }
    for (StoreStatus flushed :
         {store.FlushKeyFile(CustomerIndex, 0), store.FlushDataFile(kCustomerDataSlot, 0)}) {
      if (flushed != StoreStatus::kOk) return "the files' headers: " + StatusError(flushed);
    }
    return "";
  });
  return report;
}

}  // namespace qm::exchange
