// The report tests' shop: three days at the register rung up through the headless shop, one of
// every kind of posting (each tender, a discount, a line at its sale price, a charge to a house
// account, a paid-out, two payments on account), three titles with authors, suppliers and
// re-order levels, and record 1's Daily totals as each day left them (what F6 showed that day).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "records/config_record.h"
#include "register_shop.h"

namespace qm::report::testing {

// What a command run printed and the status it ended with.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// The bytes of a file; empty when it cannot be read.
std::string Contents(const std::string& path);

// quillmark-report with these arguments, in this process.
Ran Report(const std::vector<std::string>& args);

class ReportShop : public cash_register::testing::RegisterShop {
 public:
  // Rings the three days up: each day's keys run, record 1 read back, its Daily totals cleared
  // (as F6's D and C clear them) before the next day.
  ReportShop();

  // Record 1 as each day ended, by YYYY-MM-DD.
  const std::map<std::string, records::ConfigRecord>& days() const { return days_; }
  // quillmark-report on this shop, the page written into its folder as report.html unless the
  // arguments say where.
  Ran Reported(std::vector<std::string> args = {});
  std::string PathOf(const std::string& name) const { return folder() + "/" + name; }

 private:
  void AddBook(const cash_register::testing::Item& item, const std::string& author,
               const std::string& source, const std::string& reorder);
  void EndDay(const std::string& day);
  std::map<std::string, records::ConfigRecord> days_;
};

}  // namespace qm::report::testing
