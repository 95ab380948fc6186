// The commands of the customer entry screen that change or look up the customer file: the edit
// loop over fields 1-13, Add, Change, Delete and Find. Each ends with screen 4 showing the
// customer that is then current.
#pragma once

#include "shell/program.h"

namespace qm::customers {

enum class EditResult { kSaved, kUnsaved };

// Edits fields 1-13 of Program::CustomerFields one after the other, starting on field 1, until
// the clerk saves (Enter on field 13, or F10) or quits (Esc, which blanks every field). A name
// that starts with a blank keeps the clerk on the field.
EditResult EditCustomerFields(shell::Program& p);

// Add: the clerk fills in a new customer, which is stored with a unique key and becomes the
// current customer. Refused with a beep when the file is full.
void AddCustomer(shell::Program& p);

// Change: the clerk edits the current customer. A name that differs only in letter case is
// stored as typed under the same key; a new name stores the customer under it and only then removes
// the old one.
void ChangeCustomer(shell::Program& p);

// Delete: after the clerk confirms with Y, the current customer is removed and the first
// customer becomes current.
void DeleteCustomer(shell::Program& p);

// Find: the first customer whose upper-cased name sorts at or after the name the clerk types (or
// the name handed over by the cash register, once) becomes current.
void FindCustomer(shell::Program& p);

}  // namespace qm::customers
