// quillmark-export: the inventory or the customers as a CSV file for a spreadsheet. It reads the
// shop's files without writing them, as the next start of the program would find them (changes
// still in the store's log included), under the shop's lock: while the program runs, the files
// are not quiet enough for one consistent reading, and the command refuses.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/command_line.h"
#include "exchange/export.h"
#include "exchange_commands.h"
#include "exchange_shop.h"

namespace qm::tools {

const char* const kExportUsage =
    "usage: quillmark-export inventory|customers [--out FILE] [--shop FOLDER | FOLDER]\n"
    "       quillmark-export sales [--from YYYY-MM-DD --to YYYY-MM-DD] [--out FILE] ...\n"
    "Writes the shop's inventory (in ISBN order) or its customers (in name order) as CSV for a\n"
    "spreadsheet: UTF-8, a header row, amounts as 13.95, dates as YYYY-MM-DD. The shop is the\n"
    "one in FOLDER (default: the current folder); its files are only read. It does not run\n"
    "while the program runs on the shop.\n"
    "  --out FILE   write FILE (whole, or not at all) instead of standard output\n"
    "Exit status: 0 written, 1 not written (the reason on standard error), 2 wrong command\n"
    "line, 4 the program runs on the shop.\n";

namespace {

constexpr const char* kCommand = "quillmark-export";

// Writes `text` to `path` through a temporary file beside it, renamed over it once whole.
bool WriteWhole(const std::string& path, const std::string& text, std::string* problem) {
  const std::filesystem::path target(path);
  std::filesystem::path temporary = target;
  temporary += ".part-" + std::to_string(::getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    if (!file) {
      *problem = "cannot be written";
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    *problem = "cannot be written: " + error.message();
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandArgs split;
  int status = kExchangeDone;
  if (!SplitArgs(kCommand, args, {"--out", "--from", "--to"}, {}, 1, &split, err, &status)) {
    return status;
  }
  if (split.words.empty()) {
    err << kCommand << ": say what to export: inventory, customers or sales\n" << kExportUsage;
    return cli::kExitUsage;
  }
  const std::string& what = split.words.front();
  if (what == "sales") {
    err << kCommand << ": sales cannot be exported yet: this version keeps no journal of the "
        << "day's sales.\n";
    return kExchangeFailed;
  }
  if (what != "inventory" && what != "customers") {
    err << kCommand << ": '" << what << "' cannot be exported: say inventory, customers or "
        << "sales\n";
    return cli::kExitUsage;
  }
  if (split.values.count("--from") != 0 || split.values.count("--to") != 0) {
    err << kCommand << ": --from and --to choose days of the sales; the " << what
        << " has no days\n";
    return cli::kExitUsage;
  }
  const Exchanged kind = what == "inventory" ? Exchanged::kInventory : Exchanged::kCustomers;

  // The files as the next start finds them, on copies: the shop's own are only read.
  OpenedShop shop;
  if (!OpenShop(kCommand, split.folder, kind, "nothing was exported", err, &status, &shop)) {
    return status;
  }
  store::RecordStore store(shop.copies);
  std::string csv;
  store::StoreStatus read = OpenStoreFiles(store, kind);
  if (read == store::StoreStatus::kOk) {
    read = kind == Exchanged::kInventory ? exchange::ExportInventory(store, &csv)
                                         : exchange::ExportCustomers(store, &csv);
  }
  if (read != store::StoreStatus::kOk) {
    err << kCommand << ": the " << what << " cannot be read: " << store::StatusText(read) << " ("
        << static_cast<int>(read) << "); nothing was exported. quillmark-check tells more.\n";
    return kExchangeFailed;
  }
  const auto out_file = split.values.find("--out");
  if (out_file == split.values.end()) {
    out << csv;
    out.flush();
    return out ? kExchangeDone : kExchangeFailed;
  }
  std::string problem;
  if (!WriteWhole(out_file->second, csv, &problem)) {
    err << kCommand << ": " << out_file->second << " " << problem << "\n";
    return kExchangeFailed;
  }
  return kExchangeDone;
}

}  // namespace qm::tools
