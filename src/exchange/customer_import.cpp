// Importing the customers: rows checked, each matched to a customer on file by its upper-cased
// name (the n-th row of a name to the n-th customer of that name), then every change written in
// one transaction.
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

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

// The key of the nth customer (from 0) on file under the upper-cased name `upper`, in list
// order: found by the store, its keys being the name followed by the suffix. kKeyNotFound when
// fewer customers have that name.
StoreStatus NthOnFile(store::RecordStore& store, const std::string& upper, size_t nth,
                      std::string* key, std::string* record) {
  *key = upper + '\0';  // before every suffix
  StoreStatus status = store.FindRecord(CustomerIndex, kCustomerDataSlot, *key, *record);
  if (status == StoreStatus::kKeyNotFound) {
    status = store.GetNext(CustomerIndex, kCustomerDataSlot, *key, *record);
  }
  for (size_t i = 0;; ++i) {
    if (status == StoreStatus::kEndOfFile || status == StoreStatus::kEmptyFile ||
        (status == StoreStatus::kOk && key->compare(0, upper.size(), upper) != 0)) {
      return StoreStatus::kKeyNotFound;
    }
    if (status != StoreStatus::kOk || i == nth) return status;
    status = store.GetNext(CustomerIndex, kCustomerDataSlot, *key, *record);
  }
}

// The rows met so far of each upper-cased name, the name held in 30 bytes of its own.
using NameText = std::array<char, records::kCustomerNameWidth>;
struct NameHash {
  size_t operator()(const NameText& name) const {
    return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
  }
};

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

ImportReport ImportCustomers(store::RecordStore& store, std::istream& csv,
                             const ImportOptions& options) {
  ImportReport report;
  const int32_t live = LiveRecords(store, kCustomerDataSlot);
  int32_t added = 0;
  std::unordered_map<NameText, uint32_t, NameHash> met;
  BatchedWrites writes(store, &report, [&]() -> std::string {
    for (StoreStatus flushed :
         {store.FlushKeyFile(CustomerIndex, 0), store.FlushDataFile(kCustomerDataSlot, 0)}) {
      if (flushed != StoreStatus::kOk) return "the files' headers: " + StatusError(flushed);
    }
    return "";
  });
  RowLimits limits;
  limits.truncate = options.truncate;
  limits.most_rows = static_cast<size_t>(std::max(options.max_records, 0)) + 1;
  const auto plan = [&](const CheckedRow& row) {
    const std::string* name = row.Value(ValueKind::kName);
    if (name == nullptr) return;
    const std::string upper = NameOfKey(*name);
    NameText text{};
    std::copy_n(upper.begin(), text.size(), text.begin());
    // The rows of a name before this one stand for that many customers on file (while there
    // are): an add comes only after them, so the nth on file is still the nth of the file.
    const size_t nth = met[text]++;
    CustomerChange customer{row.line, RowChange::kUnchanged, {}, {}};
    std::string key, record;
    const StoreStatus found = NthOnFile(store, upper, nth, &key, &record);
    if (found == StoreStatus::kOk) {
      customer.key = key;
      customer.record = WithValues(record, row, true);
      if (customer.record != record) customer.change = RowChange::kUpdated;
    } else if (found != StoreStatus::kKeyNotFound) {
      report.errors.Add(LineError(row.line, StatusError(found)));
      return;
    } else {
      if (live + added++ > options.max_records) {
        report.errors.Add(LineError(row.line, LimitError("customers", options.max_records)));
        return;
      }
      records::CustomerFields fields = records::CustomerFields::Blank();
      fields.Field(1) = *name;
      records::PackedCustomer packed = records::PackCustomer(fields);
      customer.change = RowChange::kAdded;
      customer.key = packed.key;
      customer.record = WithValues(packed.record, row, true);
    }
    ++report.counts[static_cast<int>(customer.change)];
    if (options.each_row) {
      options.each_row(
          {row.line, customer.change, ShownText(records::SpanText(customer.record, kNameSpan))});
    }
    if (!options.dry_run && customer.change != RowChange::kUnchanged) {
      writes.Store([&] { return StoreCustomer(store, customer); });
    }
  };
  const CheckedFile file =
      CheckRowsWithKey(csv, CustomerColumns(), {ValueKind::kName}, "the customer", limits, plan);
  TakeFileFindings(file, "customers", options.max_records, &report);
  if (!report.errors.empty() || options.dry_run) return report;
  writes.Finish([] { return std::string(); });
  return report;
}

}  // namespace qm::exchange
