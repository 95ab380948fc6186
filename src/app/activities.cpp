// The activity table: the procedure of each function key and the start-up steps.
#include "app/activities.h"

#include "cash_register/cash_register.h"
#include "closing/closing.h"
#include "configuration/configuration.h"
#include "customers/customer_entry.h"
#include "customers/reserved_customers.h"
#include "inventory/inventory.h"
#include "program_backups/program_backups.h"
#include "shell/change_date_time.h"
#include "stock/stock.h"
#include "utilities/utilities.h"

namespace qm::app {

shell::Activities StandardActivities() {
  shell::Activities table;
  table.by_function_key = {
      inventory::InventoryEntry,    // F1
      inventory::InventoryReports,  // F2
      customers::CustomerEntry,     // F3
      customers::CustomerReports,   // F4
      cash_register::CashRegister,  // F5
      closing::DailySalesReport,    // F6
      shell::ChangeDateTime,        // F7
      inventory::PriceUpdates,      // F8
      utilities::UtilitiesMenu,     // F9
      cash_register::CashRegister,  // F10, as F5
  };
  table.stock_menu = stock::StockMenu;  // F11, Alt-K
  // A record never set up goes through the business configuration screen's first set-up; the new
  // shop gets the reserved customers its register books to.
  table.first_set_up = [](shell::Program& p) {
    configuration::BusinessConfiguration(p);
    customers::StoreReservedCustomersOfNewShop(p);
  };
  table.closing_check = closing::ClosingCheck;
  table.day_backup = program_backups::DayBackup;
  return table;
}

}  // namespace qm::app
