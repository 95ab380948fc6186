// The activity table. Each activity that is not built yet is a placeholder showing its name;
// each issue that builds one replaces its entry here.
#include "shell/activities.h"

#include "customers/customer_entry.h"
#include "inventory/inventory.h"
#include "shell/change_date_time.h"

namespace qm::shell {

namespace {

Activity Pending(const char* name) {
  return [name](Program& program) { Placeholder(program, name); };
}

}  // namespace

Activities StandardActivities() {
  Activities table;
  table.by_function_key = {
      inventory::InventoryEntry,             // F1
      inventory::InventoryReports,           // F2
      customers::CustomerEntry,              // F3
      customers::CustomerReports,            // F4
      Pending("Cash Register Operation"),    // F5  CashRegister
      Pending("Daily Sales Reports"),        // F6  DailySalesReport
      ChangeDateTime,                        // F7
      inventory::PriceUpdates,               // F8
      Pending("Other Reports & Utilities"),  // F9  UtilitiesMenu
      Pending("Cash Register Operation"),    // F10 CashRegister, as F5
  };
  // table.first_set_up: the business configuration screen's first set-up.
  // table.closing_check: the check of the previous business day.
  return table;
}

}  // namespace qm::shell
