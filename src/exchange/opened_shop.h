// What both exchange commands do with a shop: the store files of one record kind opened into
// their usual slots, under the shop's lock.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "check/shop_check.h"
#include "platform/shop_lock.h"
#include "store/record_store.h"

namespace qm::exchange {

// What the commands exchange: the records of a store, or the sales journal (which needs only the
// shop's configuration file beside it: a shop without a journal has posted nothing yet).
enum class Exchanged { kInventory, kCustomers, kSales };

// A shop opened for one of the commands: its lock held, its folder, and its files as the next
// start finds them (`next_start`: the log's committed changes written back in memory over the
// folder seen read-only; what is written there stays in memory and never reaches the folder).
// Opened to read while the program runs (OpenShopToRead), no lock is held and `next_start` is
// a read view of the files (check::NextStartFiles::ShowRunning), `running` set.
struct OpenedShop {
  bool running = false;
  std::unique_ptr<platform::ShopLock> lock;
  std::unique_ptr<platform::FileSystem> folder;
  check::NextStartFiles next_start;
};
// The store's read caches as the commands size them: a command walks each file once or looks
// records up in no order, so caches as large as the files (the program's) would only make its
// memory grow with the shop. What a miss costs is a read the system's own cache mostly answers.
inline constexpr store::StoreOptions kCommandStoreOptions{.node_cache_nodes = 2048,
                                                          .record_cache_bytes = int64_t{2} << 20};
// The log's checkpoint size for a command that changes the shop: the log keeps every page it
// changed since its last checkpoint in memory, and a checkpoint in slices keeps them a while
// longer, so a command's checkpoint comes at half the program's.
inline constexpr uint64_t kCommandCheckpointBytes = uint64_t{8} << 20;

// Takes the lock (cli::TakeShopLock), checks that the store files of `kind` are there and no larger
// than their formats allow, and shows the files as the next start finds them. False when the
// command cannot go on: the reason is on `err`, followed by `nothing_done` ("nothing was
// exported"), and *status says the exit status.
[[nodiscard]] bool OpenShop(const std::string& command, const std::string& folder, Exchanged kind,
                            const std::string& nothing_done, std::ostream& err, int* status,
                            OpenedShop* shop);

// OpenShop for a command that only reads (an export, the report): while the program runs on the
// shop, instead of refusing, it shows a read view of the files without taking the lock, so that
// the clerk never waits for the command. The commands that write keep to OpenShop.
[[nodiscard]] bool OpenShopToRead(const std::string& command, const std::string& folder,
                                  Exchanged kind, const std::string& nothing_done,
                                  std::ostream& err, int* status, OpenedShop* shop);

// Opens the shop with OpenShopToRead and runs `read` on it (which returns the exit status). When
// the program wrote back, in the middle of it, what the view must not see, the run is dropped
// (with what it said on its stream) and made again on a new view, store::kViewAttempts runs at
// most, then the command says so and that `nothing_done`.
int ReadShop(const std::string& command, const std::string& folder, Exchanged kind,
             const std::string& nothing_done, std::ostream& err,
             const std::function<int(OpenedShop& shop, std::ostream& err)>& read);

// True when `files` are a read view (OpenShopToRead's `next_start` while the program runs) that
// the program's write-back broke: what was read from them must not be handed on, and ReadShop
// reads again. False for any other files.
bool ViewBroke(platform::FileSystem& files);

// The files `kind` needs (the data file first; QMKCNFG.DAT for the sales), and a message when
// one is missing.
std::string MissingStoreFile(platform::FileSystem& files, Exchanged kind);

// Opens the store files of `kind` into their usual slots; the first status that is not 0.
store::StoreStatus OpenStoreFiles(store::RecordStore& store, Exchanged kind);
// Closes them (the last close writes the log's changes back to the files).
store::StoreStatus CloseStoreFiles(store::RecordStore& store, Exchanged kind);

}  // namespace qm::exchange
