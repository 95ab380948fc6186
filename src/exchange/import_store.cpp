// Writing an import's changes as one transaction, and the texts its failures are told in.
#include "exchange/import_store.h"

namespace qm::exchange {

using store::StoreStatus;

int ImportReport::Count(RowChange change) const {
  int n = 0;
  for (const RowOutcome& row : rows) n += row.change == change ? 1 : 0;
  return n;
}

std::string StatusError(StoreStatus status) {
  return std::string(store::StatusText(status)) + " (" +
         std::to_string(store::StatusNumber(status)) + ")";
}

int32_t LiveRecords(store::RecordStore& store, int data_slot) {
  int length = 0, handle = 0;
  int32_t count = 0;
  return store.DataFileInfo(data_slot, length, count, handle) == StoreStatus::kOk ? count : -1;
}

std::string LimitError(const char* records, int32_t max_records) {
  // The limit as the entry screens and the settings count it: the file is full at one more than
  // the count it may exceed.
  const std::string setting = std::string(records) == "items" ? "item_limit" : "customer_limit";
  return std::string("no room: the file is full at ") + std::to_string(max_records + 1) + " " +
         records + " (" + setting + " in quillmark.conf)";
}

void WriteAll(store::RecordStore& store, ImportReport* report,
              const std::function<std::string()>& write) {
  const StoreStatus begun = store.BeginTransaction();
  if (begun != StoreStatus::kOk) {
    report->errors.Add("the shop's files cannot be written: " + StatusError(begun));
    return;
  }
  const std::string failed = write();
  if (!failed.empty()) {
    if (store.in_transaction()) store.RollbackTransaction();
    report->errors.Add(failed);
    return;
  }
  const StoreStatus committed = store.CommitTransaction();
  if (committed != StoreStatus::kOk) {
    report->errors.Add("the changes could not be written: " + StatusError(committed));
    return;
  }
  report->written = true;
}

}  // namespace qm::exchange
