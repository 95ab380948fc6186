// What both exchange commands do with a shop: its folder from the command line, its lock, and
// the store files of one record kind opened into their usual slots.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "platform/shop_lock.h"
#include "store/record_store.h"

namespace qm::tools {

// A command line split up: its words that are no options, each option that takes a value with
// that value (--out FILE or --out=FILE), and the flags given.
struct ExchangeArgs {
  std::vector<std::string> words;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::string folder = ".";  // --shop FOLDER, or the word after the others
};
// Splits `args`: `with_value` are the options that take a value, `flags` the others; `words`
// the number of words before the shop's folder. False when an option is unknown or lacks its
// value, or a word is too many: the reason is then on `err`, with *status the exit status.
bool SplitArgs(const std::string& command, const std::vector<std::string>& args,
               const std::set<std::string>& with_value, const std::set<std::string>& flags,
               size_t words, ExchangeArgs* split, std::ostream& err, int* status);

// The record kinds the commands exchange.
enum class Exchanged { kInventory, kCustomers };

// Takes the shop's lock for a command that must not run beside the program. Nothing when the
// command cannot go on: the reason is on `err` and *status says the exit status.
std::optional<std::unique_ptr<platform::ShopLock>> LockShop(const std::string& command,
                                                            const std::string& folder,
                                                            std::ostream& err, int* status);

// A shop opened for one of the commands: its lock held, its folder, and copies of its files as the
// next start finds them (the log's committed changes written back on the copies only).
struct OpenedShop {
  std::unique_ptr<platform::ShopLock> lock;
  std::unique_ptr<platform::FileSystem> folder;
  platform::MemoryFileSystem copies;
};
// Takes the lock (LockShop), checks that the store files of `kind` are there and makes the copies.
// False when the command cannot go on: the reason is on `err`, followed by `nothing_done` ("nothing
// was exported"), and *status says the exit status.
bool OpenShop(const std::string& command, const std::string& folder, Exchanged kind,
              const std::string& nothing_done, std::ostream& err, int* status, OpenedShop* shop);

// The store files of `kind` (the data file first), and a message when one is missing.
std::string MissingStoreFile(platform::FileSystem& files, Exchanged kind);

// Opens the store files of `kind` into their usual slots; the first status that is not 0.
store::StoreStatus OpenStoreFiles(store::RecordStore& store, Exchanged kind);
// Closes them (the last close writes the log's changes back to the files).
store::StoreStatus CloseStoreFiles(store::RecordStore& store, Exchanged kind);

}  // namespace qm::tools
