// The exchange tests' shop.
#include "exchange_shop.h"

#include <gtest/gtest.h>

#include <sstream>

#include "check/shop_check.h"
#include "platform/shop_lock.h"
#include "records/config_record.h"
#include "shop_store.h"

namespace qm::exchange::testing {

// Sets up a shop folder with a configuration and fresh store files, and runs the export and import
// commands on it in the test's own process. Output and errors are caught in strings and returned
// with the status as a Ran, so a test can compare exact text. ExpectRoundTrip joins these steps
// into an import, a check, an export and a second import.
ExchangeShop::ExchangeShop() {
  records::ConfigRecord config =
      records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
  config.BusinessName = "Quill Books";
  config.BusinessDate = "240315";
  WriteFile(records::kConfigFileName, records::PackConfig(config));
  harness::ShopStore created(files());  // the five store files, as the first start makes them
}

Ran ExportFrom(const std::string& folder, std::vector<std::string> args) {
  // The folder option goes ahead of the test's arguments; args is a copy, so the caller's list is
  // untouched.
  args.insert(args.begin(), {"--shop", folder});
  std::ostringstream out, err;
  Ran ran;
  ran.status = exchange::RunExport(args, out, err);
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

Ran ExchangeShop::Export(std::vector<std::string> args) { return ExportFrom(folder(), args); }

Ran ExchangeShop::Import(std::vector<std::string> args,
                         std::optional<exchange::ExchangeLimits> limits) {
  args.insert(args.begin(), {"--shop", folder()});
  std::ostringstream out, err;
  Ran ran;
  ran.status = exchange::RunImport(args, out, err, limits);
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

std::string ExchangeShop::WriteCsv(const std::string& name, const std::string& text) {
  WriteFile(name, text);
  return PathOf(name);
}

std::string ExchangeShop::PathOf(const std::string& name) const { return folder() + "/" + name; }

std::map<std::string, std::string> ExchangeShop::AllFileBytes() const {
  std::map<std::string, std::string> bytes;
  for (const std::string& name : platform::ShopLock::ShopFiles()) bytes[name] = FileBytes(name);
  return bytes;
}

std::string ExchangeShop::Check() { return check::DescribeFindings(check::CheckShop(files())); }

// The text must be written just as the export writes it, since the export is compared with it byte
// for byte; rows counts the data rows without the header. Importing the same file again must find
// every row unchanged.
void ExpectRoundTrip(const std::string& kind, const std::string& csv, int rows) {
  ExchangeShop shop;
  const Ran imported = shop.Import({kind, shop.WriteCsv("in.csv", csv)});
  // On failure this returns from the helper alone, and the calling test goes on.
  ASSERT_EQ(imported.status, 0) << imported.err;
  const std::string count = std::to_string(rows);
  EXPECT_EQ(imported.out, "Added " + count + ", updated 0, 0 unchanged.\n");
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");
  EXPECT_EQ(shop.Export({kind}).out, csv);
  EXPECT_EQ(shop.Import({kind, shop.PathOf("in.csv")}).out,
            "Added 0, updated 0, " + count + " unchanged.\n");
}

}  // namespace qm::exchange::testing
