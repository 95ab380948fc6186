// The customer file as the customer activities use it: the record store's calls on key slot 0 and
// data slot 0, each reading into the program's current customer and keeping its status.
#pragma once

#include <functional>
#include <string>

#include "records/customer_record.h"
#include "shell/program.h"
#include "store/store_status.h"

namespace qm::customers {

// Each call below works on the current customer (Program::CustomerBuffer), stores the status in
// Program::status and returns it. A kEmptyFile blanks the buffer, so that a
// deleted or never-stored customer is not shown as if it were still on file.
store::StoreStatus FirstCustomer(shell::Program& p);
store::StoreStatus LastCustomer(shell::Program& p);
store::StoreStatus NextCustomer(shell::Program& p);
store::StoreStatus PreviousCustomer(shell::Program& p);
// Exact search for `key` (blank-filled to the key length by the store). On success the buffer
// holds that customer; on failure the buffer's key is the search key and the position is left in
// the gap where it would be.
store::StoreStatus FindCustomerKey(shell::Program& p, const std::string& key);

// True when the buffer holds a customer (the record text is not blank).
bool HasCurrentCustomer(const shell::Program& p);

// Blanks the buffer's key and record to their lengths: no customer is current.
void ForgetCurrentCustomer(shell::Program& p);

// Adds `customer` as a new record under the first free suffix of its name: "~", then the next
// code while the store answers that the key exists (once the last, 255, is taken too, the add
// stays refused as "Key already exists"). `customer` then holds the key tried last; the status
// is stored.
store::StoreStatus AddCustomerUnderFreeSuffix(shell::Program& p, records::PackedCustomer& customer);

// Number of live customer records (0 when the file cannot be asked); stores the status.
int CustomerCount(shell::Program& p);

// Writes the headers of the customer index and data file to disk (after an add or a delete).
// True when both went well; the first that fails is shown and the other is not made.
[[nodiscard]] bool FlushCustomerFiles(shell::Program& p);

// Runs `steps`, the store calls of one change of the customer file (answering true when all went
// well), and after them the flushes when `flush` is set, as one transaction of the record store.
// True when the change is on file. Otherwise nothing of it is: every failure has been shown, and
// the current customer (Program::CustomerBuffer) is the one that was current before.
bool StoreCustomerChange(shell::Program& p, bool flush, const std::function<bool()>& steps);

// Shows Program::status with ShowStoreStatus when it is not 0. True when it is 0.
bool ShowIfFailed(shell::Program& p);

}  // namespace qm::customers
