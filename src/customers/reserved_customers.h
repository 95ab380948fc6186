// The three reserved customers the cash register books its transactions to: "! CASH" (walk-in
// sales), "! PAID-OUT" and "! REC'D ACCT". A new shop gets them with its first set-up; a shop
// that lacks one is told which customer to add.
#pragma once

#include <string>
#include <string_view>

#include "shell/program.h"

namespace qm::customers {

// True when the first customer at or after `name` has a name that begins with it. Only the
// customer file's position moves: the current customer (CustomerBuffer, CustomerFields) stays.
bool ReservedCustomerOnFile(shell::Program& p, std::string_view name);

// A new shop, whose customer file holds no customer yet: adds the three reserved customers, each
// with a blank record but its name, as one change of the customer file (flushed). A store
// failure is shown and nothing is added. A shop that has customers is left as it is (it is told
// at the register which reserved customer it lacks). The current customer stays as it was.
void StoreReservedCustomersOfNewShop(shell::Program& p);

// The words for a reserved customer that is missing, for the register's prompt line:
// "  No customer "! CASH" on file: add it on the customer screen [F3]".
std::string MissingCustomerText(std::string_view name);

}  // namespace qm::customers
