// The shop's lock and store files as the exchange commands take them.
#include "exchange_shop.h"

#include <optional>
#include <vector>

#include "cli/command_line.h"
#include "cli/shop_folder.h"
#include "exchange_commands.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shop_check.h"

namespace qm::tools {

namespace {

using store::StoreStatus;

// One row of the table that the presence check, the open and the close below all walk. The data
// field picks between the store's data-file and key-file calls, and slot is the number passed to
// them, so a file is closed by the slot it was opened into.
struct StoreFile {
  const char* name;
  bool data;
  int slot;
};

// The order of the rows is the order in which files are checked, opened and closed. Any kind other
// than kCustomers gets the inventory's three files, so a new kind needs its own branch here.
std::vector<StoreFile> FilesOf(Exchanged kind) {
  if (kind == Exchanged::kCustomers) {
    return {{records::kCustomerDataFileName, true, records::kCustomerDataSlot},
            {records::kCustomerIndexFileName, false, records::CustomerIndex}};
  }
  return {{records::kInventoryDataFileName, true, records::kInventoryDataSlot},
          {records::kIsbnIndexFileName, false, records::IsbnIndex},
          {records::kNameIndexFileName, false, records::NameIndex}};
}

}  // namespace

// *status is set to the usage status up front, so each refusal below can simply return false. It
// still holds that value after a successful split: callers may read it only when this returns
// false.
bool SplitArgs(const std::string& command, const std::vector<std::string>& args,
               const std::set<std::string>& with_value, const std::set<std::string>& flags,
               size_t words, ExchangeArgs* split, std::ostream& err, int* status) {
  *status = cli::kExitUsage;
  // Tells a folder that was named from the default one in split->folder: only a named folder is
  // checked for being there, and only one rules out a further word.
  bool shop_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" counts as a word, which lets the import take it as its FILE for standard input.
    if (arg.size() > 1 && arg[0] == '-') {
      const size_t equals = arg.find('=');
      // Without an equals sign substr runs to the end and yields the whole argument. Only the
      // first sign splits: --out=a=b gives the option --out and the value a=b.
      const std::string option = arg.substr(0, equals);
      if (option == "--shop" || with_value.count(option) != 0) {
        std::string value;
        if (equals != std::string::npos) {
          value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          // Moves the loop's own index, so the value is not read again as a word or option. It is
          // taken even when it begins with a dash.
          value = args[++i];
        } else if (option == "--shop") {
          err << command << ": --shop needs the shop's folder\n";
          return false;
        } else {
          err << command << ": " << option << " needs a value\n";
          return false;
        }
        if (option == "--shop") {
          split->folder = value;
          shop_given = true;
        } else {
          // An option given twice keeps its last value.
          split->values[option] = value;
        }
      } else if (flags.count(arg) != 0) {
        // Flags are matched as the whole argument, so --dry-run=1 is not the flag --dry-run and
        // ends as an unknown option.
        split->flags.insert(arg);
      } else {
        cli::UnknownOption(command, arg);
        return false;
      }
    } else if (split->words.size() < words) {
      // The command's own words fill up first. With words at 2, "inventory f.csv shop" leaves
      // "shop" for the folder.
      split->words.push_back(arg);
    } else if (!shop_given) {
      split->folder = arg;
      shop_given = true;
    } else {
      err << command << ": one shop folder only: '" << arg << "' is one too many\n";
      return false;
    }
  }
  // A folder named that is not there is refused before anything else is looked at.
  if (shop_given && !cli::ShopFolderIsThere(command, cli::ShopFolder{split->folder, true})) {
    return false;
  }
  return true;
}

// Callers must test the optional, not the pointer inside it: nullopt alone means refused.
std::optional<std::unique_ptr<platform::ShopLock>> LockShop(const std::string& command,
                                                            const std::string& folder,
                                                            std::ostream& err, int* status) {
  platform::ShopLock::Result lock = platform::ShopLock::Acquire(folder);
  switch (lock.outcome) {
    case platform::ShopLock::Outcome::kLocked:
    case platform::ShopLock::Outcome::kUnsupported:  // as the program, it goes on unlocked
      return std::move(lock.lock);
    case platform::ShopLock::Outcome::kHeld:
      err << platform::ShopLock::InUseMessage(folder, lock.holder_pid) << "\n"
          << command << ": nothing was done: end the program first.\n";
      *status = kExchangeShopInUse;
      return std::nullopt;
    case platform::ShopLock::Outcome::kError:
      break;
  }
  err << command << ": " << folder << ": cannot open the folder: " << lock.error << "\n";
  *status = kExchangeFailed;
  return std::nullopt;
}

bool OpenShop(const std::string& command, const std::string& folder, Exchanged kind,
              const std::string& nothing_done, std::ostream& err, int* status, OpenedShop* shop) {
  std::optional<std::unique_ptr<platform::ShopLock>> lock = LockShop(command, folder, err, status);
  if (!lock) return false;
  // The lock moves into the caller's OpenedShop before any file is looked at, and is held as long
  // as that object keeps it, also after a false return.
  shop->lock = std::move(*lock);
  shop->folder = platform::MakePosixFileSystem(folder);
  std::string problem = MissingStoreFile(*shop->folder, kind);
  // The copies are made only when no file is missing; either step leaves its reason in problem for
  // the one message below.
  if (problem.empty() && CopyShopAsNextStartFindsIt(*shop->folder, &shop->copies, &problem)) {
    return true;
  }
  err << command << ": " << folder << ": " << problem << "; " << nothing_done << "\n";
  *status = kExchangeFailed;
  return false;
}

std::string MissingStoreFile(platform::FileSystem& files, Exchanged kind) {
  for (const StoreFile& file : FilesOf(kind)) {
    if (!files.Exists(file.name)) {
      return std::string(file.name) +
             " is missing: this is no shop's folder, or the program has never run here";
    }
  }
  return "";
}

StoreStatus OpenStoreFiles(store::RecordStore& store, Exchanged kind) {
  for (const StoreFile& file : FilesOf(kind)) {
    const StoreStatus opened = file.data ? store.OpenDataFile(file.name, file.slot)
                                         : store.OpenKeyFile(file.name, file.slot);
    // Stops at the first failure and leaves the files opened before it open in the store.
    if (opened != StoreStatus::kOk) return opened;
  }
  return StoreStatus::kOk;
}

StoreStatus CloseStoreFiles(store::RecordStore& store, Exchanged kind) {
  StoreStatus first = StoreStatus::kOk;
  for (const StoreFile& file : FilesOf(kind)) {
    const StoreStatus closed =
        file.data ? store.CloseDataFile(file.slot) : store.CloseKeyFile(file.slot);
    // A failed close does not stop the loop, so the remaining files still get theirs. A slot that
    // was not open is no failure, and a later failure does not replace the first.
    if (first == StoreStatus::kOk && closed != StoreStatus::kFileNotOpen) first = closed;
  }
  return first;
}

}  // namespace qm::tools
