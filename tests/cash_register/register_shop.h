// A shop for the cash register tests: the configuration record, customers and items stored
// straight into the files before a run, and the records read back afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shop.h"

namespace qm::cash_register::testing {

// An item by the members the register reads and writes; the others are blank.
struct Item {
  std::string isbn;
  std::string name;
  std::string cost;
  std::string sellPrice;
  std::string salePrice = "";
  std::string qtyOnHand = "5";
  std::string qtySold = "";
};

// A shop set up with the business "Quill Books", tax rate 0775, last invoice 11, every total
// blank, the three reserved customers and the customer "Smith, Anna".
class RegisterShop : public harness::Shop {
 public:
  // Without `reserved_customers` only "Smith, Anna" is on file.
  explicit RegisterShop(bool reserved_customers = true);
  // Every check appended with Then must have run by the end of the test.
  ~RegisterShop();

  // As the shop's own, but counting the checks, so that a check the run never reached fails.
  template <typename... Names>
  RegisterShop& Type(const Names&... names) {
    harness::Shop::Type(names...);
    return *this;
  }
  RegisterShop& Then(std::function<void()> check);

  // The configuration record stored before the run (written to QMKCNFG.DAT at once).
  records::ConfigRecord& config() { return config_; }
  void StoreConfig();

  // Customers and items added to the files (created when missing) before the run.
  void AddCustomer(const std::string& name, const std::string& total_purchases = "");
  void AddItem(const Item& item);

  // After a run: record 1 of QMKCNFG.DAT, the stored item of an ISBN and the stored customer of
  // a name (the first with that upper-cased name); an empty text when there is none.
  records::ConfigRecord StoredConfig() const;
  std::string StoredItem(const std::string& isbn);
  std::string StoredCustomer(const std::string& name);

  // The printed bytes split into lines at CR LF (the last, unended piece too when not empty).
  std::vector<std::string> PrintedLines() const;

 private:
  records::ConfigRecord config_;
  int checks_added_ = 0;
  int checks_run_ = 0;
};

// The item every sale test sells unless it says otherwise: cost 8.00, sell price 12.95, five on
// hand.
inline constexpr const char* kIsbn = "0306406152";

// The bottom row at the customer prompt, all 80 cells.
inline const std::string kCustomerPrompt =
    "      Enter Customers Name     =PO   =RA    [Alt-H] Help    [F1] to [F9]        ";
Item LongWinter();

// Keys of the clerk: the cash customer chosen and accepted at the first customer prompt, and one
// item rung up with a quantity ("" keeps the preset 1).
void ChooseCash(harness::Shop& shop);
void RingItem(harness::Shop& shop, const std::string& isbn, const std::string& quantity = "");

// The record texts the shop stores for an item and a customer.
std::string ItemRecord(const Item& item);
std::string CustomerRecordOf(const std::string& name, const std::string& total_purchases = "");

// The text of a member of a record text.
std::string ItemMember(const std::string& record, std::string records::InventoryRecord::*m);
std::string CustomerMember(const std::string& record, std::string records::CustomerRecord::*m);

// A customer's name blank-filled to the 30 characters of the name field.
std::string Name30(const std::string& name);

// The text without its leading and trailing blanks.
std::string Trim(std::string_view text);

}  // namespace qm::cash_register::testing
