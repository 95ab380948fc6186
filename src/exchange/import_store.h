// The last step of every import: the checked changes written as one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "exchange/import.h"
#include "exchange/import_rows.h"

namespace qm::exchange {

// The writes of an import, kRowsPerTransaction changed rows a transaction, each transaction
// ending with `flush` (the files' headers written, so that every commit leaves the files whole).
class BatchedWrites {
 public:
  BatchedWrites(store::RecordStore& store, ImportReport* report, std::function<std::string()> flush)
      : store_(store), report_(report), flush_(std::move(flush)) {}
  // Stores one row's change: `write` makes the store calls and answers empty, or what failed
  // ("line N: ..."). False once a write has failed: that transaction is undone, the failure is
  // in report->errors, and nothing more is written.
  bool Store(const std::function<std::string()>& write);
  // Runs `last` (empty, or what failed) in the last transaction, and commits it; on success
  // report->written is set.
  void Finish(const std::function<std::string()>& last);

 private:
  bool Begin();
  bool Commit();
  void Fail(const std::string& failure);

  store::RecordStore& store_;
  ImportReport* report_;
  std::function<std::string()> flush_;
  bool open_ = false;
  bool failed_ = false;
  int in_transaction_ = 0;  // rows stored in the open transaction
  int committed_ = 0;       // rows whose transactions committed
};

// The text of a status for an error line ("Disk full (205)").
std::string StatusError(store::StoreStatus status);

// The live records of a data file; -1 when the store cannot tell.
int32_t LiveRecords(store::RecordStore& store, int data_slot);

// The text of the add limit's refusal for one file ("items", "customers"), naming the limit and
// its setting.
std::string LimitError(const char* records, int32_t max_records);

// What the reading of the file found goes into the report, before the rows' own findings: the
// columns read past, the separator, the file's faults and remarks, and the refusal of the first
// row the add limit has no room for ("items", "customers").
void TakeFileFindings(const CheckedFile& file, const char* records, int32_t max_records,
                      ImportReport* report);

// Changes the value of the inventory in QMKCNFG.DAT by `cents`, inside the open transaction.
// Empty when done (or when the shop has no configuration set up to change), else what failed; a
// value left as it is (a record of another size, a value too large) is told in *notes.
std::string ChangeInventoryValue(store::RecordStore& store, int64_t cents,
                                 std::vector<std::string>* notes);

}  // namespace qm::exchange
