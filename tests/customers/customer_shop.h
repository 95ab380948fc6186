// A shop for the customer tests: customers seeded straight into the files before a run, the
// stored customers read back afterwards, and the places of screen 4 the tests look at.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "records/customer_record.h"
#include "shell/program.h"
#include "shop.h"

namespace qm::customers::testing {

// The edit texts of a customer from its fields in screen order (name first); missing ones blank.
records::CustomerFields Customer(std::initializer_list<std::string> fields);

// One stored customer: its key and record text.
struct StoredCustomer {
  std::string key;
  std::string record;
  bool operator==(const StoredCustomer&) const = default;
};

// The name key of a customer: the upper-cased name blank-filled to 30, then the suffix code.
std::string NameKey(const std::string& name, int suffix = 126);

class CustomerShop : public harness::Shop {
 public:
  // No first set-up and no check of the business day: the runs go straight to the activity.
  CustomerShop();

  // Adds the customers to the customer files (created when missing) in this order, each with
  // the lowest free suffix, before the run.
  void Seed(const std::vector<records::CustomerFields>& customers);
  // `count` customers named "Customer 001", "Customer 002", ...
  void SeedNumbered(int count);

  // Runs the customer entry activity (or the reports) after start-up until the script is used up.
  void RunEntry();
  void RunReports();

  // The customers on file after the run, in key order, read through a fresh store.
  std::vector<StoredCustomer> StoredCustomers();
  // The names (positions 1-30, trailing blanks removed) of the stored customers in key order.
  std::vector<std::string> StoredNames();
  // Runs the store's checker over the customer files and returns its complaints (empty: sound).
  std::string CheckFiles();

  // Screen 4: field 1 (the name, trailing blanks removed) and the list rows (0 to 11).
  std::string ShownName() const;
  std::string ListRow(int row) const;
  // The first 30 characters of a list row, trailing blanks removed.
  std::string ListName(int row) const;
};

// The text without its trailing blanks.
std::string Trim(std::string text);

}  // namespace qm::customers::testing
