// The work of quillmark-export and quillmark-import after their standard options, as functions
// over the arguments and two output streams, so that the tests and the benchmark run them in
// the same process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "exchange/sales_export.h"
#include "settings/settings.h"

namespace qm::exchange {

// Both commands answer the statuses of cli/exit_status.h: done, failed (nothing written, the
// reason on stderr), a wrong command line, and the shop in use (the program runs on it).
inline constexpr int kExchangeShopInUse = cli::kExitShopInUse;

extern const char* const kExportUsage;
extern const char* const kImportUsage;

// The add limits the import keeps (the entry screens' unless raised).
struct ExchangeLimits {
  int32_t items;
  int32_t customers;
  // The limits of the entry screens as the shop's settings give them.
  static ExchangeLimits Of(const settings::Settings& shop);
};

// The add limits of an import: `given`, or those of the shop's settings in `folder_path`. False
// when the settings are refused: the reason is on `err` ("COMMAND: ...; nothing was changed").
bool ShopLimits(const char* command, const std::string& folder_path,
                const std::optional<ExchangeLimits>& given, ExchangeLimits* limits,
                std::ostream& err);

// The days of --from and --to on a command line (YYYY-MM-DD, both included); false, with the
// reason on `err` after the command's name, when one is no day or they are the wrong way round.
bool ReadDays(const cli::CommandLine& line, std::string_view command, SalesDays* days,
              std::ostream& err);

// quillmark-export inventory|customers|sales [--from DATE --to DATE] [--out FILE]
//   [--shop FOLDER | FOLDER]; `args` without the program's name. The CSV goes to `out` or to
// FILE (written whole under another name, then renamed, so that a failed run leaves nothing).
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// quillmark-import inventory|customers FILE [--dry-run] [--verbose] [--shop FOLDER | FOLDER],
// and quillmark-import delivery FILE --supplier NAME [--dry-run] [--shop FOLDER | FOLDER].
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::optional<ExchangeLimits>& limits = std::nullopt);

// The delivery import of RunImport once its command line is read: FILE ("-" standard input)
// received from `supplier` as one delivery (exchange/delivery_import.h).
int RunDeliveryImport(const std::string& path, const std::string& supplier,
                      const cli::ShopFolder& shop, bool dry_run,
                      const std::optional<ExchangeLimits>& limits, std::ostream& out,
                      std::ostream& err);

}  // namespace qm::exchange
