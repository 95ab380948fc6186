// A house-account customer's statement: every charge (a sale tendered CHARGE in the customer's
// name) and every payment received on account (whose description names the customer) from the
// sales journal, oldest first, with the balance after each and the balance owed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal/sales_journal.h"
#include "records/config_record.h"

namespace qm::report {

struct StatementLine {
  std::string date;  // MM-DD-YYYY
  int32_t invoice = 0;
  bool payment = false;
  std::string tender;  // of a payment
  int64_t amount = 0;  // charged, or paid (positive)
};

// Collects the customer's lines as the journal is walked (the entries up to `to`, YYYY-MM-DD,
// when given).
class StatementBuilder {
 public:
  StatementBuilder(std::string customer, std::optional<std::string> to);
  void AddEntry(const journal::JournalEntry& entry);
  const std::vector<StatementLine>& lines() const { return lines_; }
  // The customer's name as the journal first gives it (the one asked for when none does).
  const std::string& name() const { return name_; }

 private:
  std::string key_;
  std::string name_;
  std::optional<std::string> to_;
  std::vector<StatementLine> lines_;
};

// The statement as printed, lines ended by CR LF, code page 437 as the shop's files hold it: the
// business's name and address, the customer's name and address lines (from the customer file,
// when found), the lines with the running balance, the balance owed, and a form feed.
std::string StatementText(const records::ConfigRecord& business, const std::string& name,
                          const std::vector<std::string>& address,
                          const std::vector<StatementLine>& lines);

}  // namespace qm::report
