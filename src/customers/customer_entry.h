// The customer activities: the entry screen (F3, and the cash register's customer lookup) and
// the customer listing and mailing labels (F4).
#pragma once

#include "shell/program.h"

namespace qm::customers {

// F3 "Enter/Change Customers": shows, browses, adds, changes, deletes and finds customers on
// screen 4. With a name in HandoverName it starts on the first customer at or after that name
// and sets HandoverName to "OK". Returns when a function key, Esc or Alt-Q is taken by the key
// classifier; the customer shown last is then the current customer.
void CustomerEntry(shell::Program& p);

// F4: prints the customer listing or mailing labels, chosen from a menu on the general page.
// Returns when a function key, Esc or Alt-Q is taken by the key classifier.
void CustomerReports(shell::Program& p);

}  // namespace qm::customers
