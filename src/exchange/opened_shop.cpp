// The shop's lock and store files as the exchange commands take them.
#include "exchange/opened_shop.h"

#include <optional>
#include <sstream>
#include <vector>

#include "check/shop_check.h"
#include "check/store_files_check.h"
#include "cli/exit_status.h"
#include "cli/take_shop_lock.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::exchange {

namespace {

using store::StoreStatus;

struct StoreFile {
  const char* name;
  bool data;
  int slot;
};

// The order is the one in which the files are checked, opened and closed. The sales have no store
// files, so the loops over this list do nothing for them and opening or closing answers kOk.
std::vector<StoreFile> FilesOf(Exchanged kind) {
  if (kind == Exchanged::kSales) return {};
  if (kind == Exchanged::kCustomers) {
    return {{records::kCustomerDataFileName, true, records::kCustomerDataSlot},
            {records::kCustomerIndexFileName, false, records::CustomerIndex}};
  }
  return {{records::kInventoryDataFileName, true, records::kInventoryDataSlot},
          {records::kIsbnIndexFileName, false, records::IsbnIndex},
          {records::kNameIndexFileName, false, records::NameIndex}};
}

}  // namespace

namespace {

// The shared body of OpenShop and OpenShopToRead, which differ only in `to_read`. It takes the
// lock or finds the program running, looks for missing files, shows the files, then checks their
// sizes. The first problem ends it with a message and an exit status.
bool OpenLockedOrRunning(const std::string& command, const std::string& folder, Exchanged kind,
                         const std::string& nothing_done, std::ostream& err, int* status,
                         OpenedShop* shop, bool to_read) {
  cli::ShopLockAnswer lock = cli::TakeShopLock(folder);
  // Stays false for a command that writes, so a shop held by the program is refused below instead
  // of being viewed.
  shop->running = to_read && cli::ProgramHasTheShop(lock);
  if (lock.access != cli::ShopAccess::kLocked && !shop->running) {
    *status = cli::TellShopRefused(command, folder, lock, err);
    return false;
  }
  // The lock moves into *shop and is held as long as the caller keeps it, not just for this call.
  shop->lock = std::move(lock.lock);
  shop->folder = platform::MakePosixFileSystem(folder);
  std::string problem = MissingStoreFile(*shop->folder, kind);
  // A missing file skips the showing, and its message in `problem` is the one reported.
  const bool shown =
      problem.empty() && (shop->running ? shop->next_start.ShowRunning(*shop->folder, &problem)
                                        : shop->next_start.Show(*shop->folder, &problem));
  if (shown) {
    // A file larger than its format allows is damage the store would read on regardless.
    for (const StoreFile& file : FilesOf(kind)) {
      problem = check::LargerThanItsFormat(shop->next_start, file.name, file.data);
      if (!problem.empty()) break;
    }
    if (problem.empty()) return true;
  }
  err << command << ": " << folder << ": " << problem << "; " << nothing_done << "\n";
  *status = cli::kExitFailed;
  return false;
}

}  // namespace

bool OpenShop(const std::string& command, const std::string& folder, Exchanged kind,
              const std::string& nothing_done, std::ostream& err, int* status, OpenedShop* shop) {
  return OpenLockedOrRunning(command, folder, kind, nothing_done, err, status, shop, false);
}

bool OpenShopToRead(const std::string& command, const std::string& folder, Exchanged kind,
                    const std::string& nothing_done, std::ostream& err, int* status,
                    OpenedShop* shop) {
  return OpenLockedOrRunning(command, folder, kind, nothing_done, err, status, shop, true);
}

// Runs `read` until a run ends with its view unbroken. Both the exit status and the messages of a
// broken run are dropped, so `read` may be called several times and must not hand on its results
// before it has checked the view, for which ViewBroke serves.
int ReadShop(const std::string& command, const std::string& folder, Exchanged kind,
             const std::string& nothing_done, std::ostream& err,
             const std::function<int(OpenedShop& shop, std::ostream& err)>& read) {
  for (int attempt = 0; attempt < store::kViewAttempts; ++attempt) {
    // Made anew for each attempt, so the broken view and whatever else the last run held are gone
    // before the files are opened again.
    OpenedShop shop;
    int status = cli::kExitDone;
    // A shop that cannot be opened is not tried again; the reason has gone straight to `err`.
    if (!OpenShopToRead(command, folder, kind, nothing_done, err, &status, &shop)) return status;
    // What a run says is kept until it is known to have read the view throughout.
    std::ostringstream said;
    status = read(shop, said);
    store::ReadView* view = shop.next_start.view();
    // With no view there is nothing the program could break, so the first run stands.
    if (view == nullptr || !view->broken()) {
      err << said.str();
      return status;
    }
  }
  err << command << ": " << folder << ": the program wrote its changes back to the files each "
      << "time they were read (" << store::kViewAttempts << " times); " << nothing_done
      << ": try again in a moment\n";
  return cli::kExitFailed;
}

// Lets code that holds only the FileSystem ask about the view. Files of another type fail the cast
// and answer false, as do NextStartFiles without a view.
bool ViewBroke(platform::FileSystem& files) {
  auto* shown = dynamic_cast<check::NextStartFiles*>(&files);
  return shown != nullptr && shown->view() != nullptr && shown->view()->broken();
}

std::string MissingStoreFile(platform::FileSystem& files, Exchanged kind) {
  std::vector<StoreFile> needed = FilesOf(kind);
  // Added here and not in FilesOf, so the configuration file must exist but is never opened into a
  // store slot. Only its name is used; the slot 0 has no effect.
  if (kind == Exchanged::kSales) needed.push_back({records::kConfigFileName, true, 0});
  for (const StoreFile& file : needed) {
    if (!files.Exists(file.name)) {
      return std::string(file.name) +
             " is missing: this is no shop's folder, or the program has never run here";
    }
  }
  return "";
}

// Stops at the first failure and leaves the files opened before it open. CloseStoreFiles can be
// called after that, since it passes over files that are not open.
StoreStatus OpenStoreFiles(store::RecordStore& store, Exchanged kind) {
  for (const StoreFile& file : FilesOf(kind)) {
    const StoreStatus opened = file.data ? store.OpenDataFile(file.name, file.slot)
                                         : store.OpenKeyFile(file.name, file.slot);
    if (opened != StoreStatus::kOk) return opened;
  }
  return StoreStatus::kOk;
}

// Goes on after a failure so that every file gets its close, and returns the first real failure. A
// file that was not open counts as none: kFileNotOpen, then kOk, gives kOk.
StoreStatus CloseStoreFiles(store::RecordStore& store, Exchanged kind) {
  StoreStatus first = StoreStatus::kOk;
  for (const StoreFile& file : FilesOf(kind)) {
    const StoreStatus closed =
        file.data ? store.CloseDataFile(file.slot) : store.CloseKeyFile(file.slot);
    if (first == StoreStatus::kOk && closed != StoreStatus::kFileNotOpen) first = closed;
  }
  return first;
}

}  // namespace qm::exchange
