// The last step of every import: the checked changes written as one transaction.
#pragma once

#include <functional>
#include <string>

#include "exchange/import.h"

namespace qm::exchange {

// Runs `write` (the store calls of the whole import, answering an empty text when all went well
// or what failed, "line N: ...") inside one transaction of the store and commits it. On success
// report->written is set; otherwise nothing of it is on file and the failure is in
// report->errors.
void WriteAll(store::RecordStore& store, ImportReport* report,
              const std::function<std::string()>& write);

// The text of a status for an error line ("Disk full (205)").
std::string StatusError(store::StoreStatus status);

// The live records of a data file; -1 when the store cannot tell.
int32_t LiveRecords(store::RecordStore& store, int data_slot);

// The text of the add limit's refusal for one file ("items", "customers"), naming the limit and
// its setting.
std::string LimitError(const char* records, int32_t max_records);

}  // namespace qm::exchange
