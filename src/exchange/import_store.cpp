// Writing an import's changes as one transaction, and the texts its failures are told in.
#include "exchange/import_store.h"

#include <memory>

#include "records/config_record.h"
#include "records/money.h"

namespace qm::exchange {

using store::StoreStatus;

std::string StatusError(StoreStatus status) {
  return std::string(store::StatusText(status)) + " (" +
         std::to_string(store::StatusNumber(status)) + ")";
}

int32_t LiveRecords(store::RecordStore& store, int data_slot) {
  int length = 0, handle = 0;
  int32_t count = 0;
  return store.DataFileInfo(data_slot, length, count, handle) == StoreStatus::kOk ? count : -1;
}

// The number shown is the count at which adding stops: with max_records 999 the text says 1000,
// since ImportInventory refuses an add only once the items before it exceed 999. Every `records`
// other than "items" is told as customer_limit.
std::string LimitError(const char* records, int32_t max_records) {
  // The limit as the entry screens and the settings count it: the file is full at one more than
  // the count it may exceed.
  const std::string setting = std::string(records) == "items" ? "item_limit" : "customer_limit";
  return std::string("no room: the file is full at ") + std::to_string(max_records + 1) + " " +
         records + " (" + setting + " in quillmark.conf)";
}

// Called once the rows have been gone through, so the file's own faults are put in front of what
// planning the rows has already added. An error taken over here also makes ImportInventory return
// before Finish.
void TakeFileFindings(const CheckedFile& file, const char* records, int32_t max_records,
                      ImportReport* report) {
  report->unknown_columns = file.header.unknown;
  report->separator = file.separator;
  PutFirst(file.errors, &report->errors);
  PutFirst(file.warnings, &report->warnings);
  if (file.beyond_line > 0) {
    report->errors.Add(LineError(file.beyond_line, LimitError(records, max_records)));
  }
}

// Does nothing while a transaction is open, so Store and Finish can both call it first. Finish may
// thus open one of its own when no rows are waiting.
bool BatchedWrites::Begin() {
  if (open_) return true;
  const StoreStatus begun = store_.BeginTransaction();
  if (begun != StoreStatus::kOk) {
    Fail("the shop's files cannot be written: " + StatusError(begun));
    return false;
  }
  open_ = true;
  return true;
}

// Ends the import: with failed_ set, Store and Finish return at once. Rows of earlier transactions
// stay stored, and stored_before_failure counts them. If kRowsPerTransaction were 100, a failure
// at the 250th changed row would report 200.
void BatchedWrites::Fail(const std::string& failure) {
  if (open_ && store_.in_transaction()) store_.RollbackTransaction();
  open_ = false;
  failed_ = true;
  report_->errors.Add(failure);
  report_->stored_before_failure = committed_;
}

bool BatchedWrites::Commit() {
  // The flush runs before the commit so that the headers belong to the same transaction as the
  // rows. open_ is still true here, so a failed flush is rolled back.
  if (const std::string failed = flush_(); !failed.empty()) {
    Fail(failed);
    return false;
  }
  const StoreStatus committed = store_.CommitTransaction();
  // Cleared before the status is looked at, so that Fail does not roll back after a failed commit.
  open_ = false;
  if (committed != StoreStatus::kOk) {
    Fail("the changes could not be written: " + StatusError(committed));
    return false;
  }
  committed_ += in_transaction_;
  in_transaction_ = 0;
  return true;
}

bool BatchedWrites::Store(const std::function<std::string()>& write) {
  if (failed_ || !Begin()) return false;
  if (const std::string failed = write(); !failed.empty()) {
    Fail(failed);
    return false;
  }
  // The row that fills the batch commits it, and its answer is then the commit's. Other rows are
  // left waiting for a later Commit.
  return ++in_transaction_ < kRowsPerTransaction || Commit();
}

void BatchedWrites::Finish(const std::function<std::string()>& last) {
  if (failed_ || !Begin()) return;
  if (const std::string failed = last(); !failed.empty()) {
    Fail(failed);
    return;
  }
  // Only this commit sets `written`; batches committed by Store leave it as it was.
  if (Commit()) report_->written = true;
}

// Changes the value of the inventory in QMKCNFG.DAT by `cents`, inside the open transaction.
// Empty when done (or when the shop has no configuration set up to change), else what failed.
std::string ChangeInventoryValue(store::RecordStore& store, int64_t cents,
                                 std::vector<std::string>* notes) {
  if (cents == 0 || !store.files().Exists(records::kConfigFileName)) return "";
  records::ConfigFile file;
  records::ConfigRecord config;
  uint64_t size = 0;
  std::unique_ptr<platform::File> probe;
  // The size is checked before the record is read. A mismatch becomes a note and an empty answer,
  // so the rows' changes are still committed.
  if (store.files().OpenReadOnly(records::kConfigFileName, &probe) != platform::IoStatus::kOk ||
      probe->Size(&size) != platform::IoStatus::kOk || size != records::kConfigRecordLength) {
    notes->push_back(std::string(records::kConfigFileName) +
                     " is not one configuration record: the value of the inventory is left as "
                     "it is (utilities option 7 counts it anew)");
    return "";
  }
  probe.reset();
  if (file.Open(store.files()) != platform::IoStatus::kOk ||
      file.Read(config) != platform::IoStatus::kOk) {
    return std::string(records::kConfigFileName) + " cannot be read";
  }
  if (records::NeverSetUp(config)) return "";
  const size_t width = records::ConfigMemberOf(&records::ConfigRecord::InventoryValue).span.width;
  // Cents become a signed amount, -1250 giving -12.50, and the new text has to fit the member's
  // width. Otherwise the old value stays and a note says so.
  const std::optional<std::string> value =
      records::ChangedAmount(config.InventoryValue, static_cast<double>(cents) / 100, width);
  if (!value) {
    notes->push_back(
        "the value of the inventory would be too large for its field: it is left "
        "as it is");
    return "";
  }
  config.InventoryValue = *value;
  if (file.Write(config) != platform::IoStatus::kOk) {
    return std::string(records::kConfigFileName) + " cannot be written";
  }
  return "";
}

}  // namespace qm::exchange
