// The exchange tests' shop: a business set up with its five store files (empty), the commands
// run in the test's own process over the shop's folder, and the shop's files as bytes to compare.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "exchange/exchange_commands.h"
#include "shop.h"

namespace qm::exchange::testing {

// What a command run printed and the status it ended with.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// quillmark-export with these arguments on the shop in `folder` (given first, as --shop).
Ran ExportFrom(const std::string& folder, std::vector<std::string> args);

class ExchangeShop : public harness::Shop {
 public:
  ExchangeShop();

  // The commands with these arguments, the shop's folder given first (--shop).
  Ran Export(std::vector<std::string> args);
  Ran Import(std::vector<std::string> args,
             std::optional<exchange::ExchangeLimits> limits = std::nullopt);
  // Writes a CSV file into the shop's folder and answers its path.
  std::string WriteCsv(const std::string& name, const std::string& text);
  // The path of a file in the shop's folder.
  std::string PathOf(const std::string& name) const;
  // The bytes of each of the shop's files (the six, the store's log, the last receipt).
  std::map<std::string, std::string> AllFileBytes() const;
  // The shop checker's words; "The shop's files are sound.\n" when it found nothing at all.
  std::string Check();
};

// The round trip of an exported CSV text with `rows` records: imported into a new shop, all of
// them added, the files sound, exported again the same text, and imported once more nothing
// changed.
void ExpectRoundTrip(const std::string& kind, const std::string& csv, int rows);

// The header row export writes for the inventory and the customers.
inline constexpr const char* kInventoryHeader =
    "ISBN,ISBN-13,Title,Author,Publisher,Order number,Cost,Price,Sale price,Note,On hand,"
    "Reorder level,Sold,Last sale\r\n";
inline constexpr const char* kCustomerHeader =
    "Name,Address,City,State,Zip,Zip extension,Phone area,Phone exchange,Phone line,Note,"
    "Total purchases,Last purchase,Last purchase amount\r\n";

}  // namespace qm::exchange::testing
