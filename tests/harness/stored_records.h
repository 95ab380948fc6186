// The shop's stored records read back through a fresh record store over the shop folder, the
// way the next start of the program would see them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/record_store.h"
#include "store/store_status.h"

namespace qm::harness {

struct StoredEntry {
  std::string key;
  std::string record;
  bool operator==(const StoredEntry&) const = default;
};

class StoredRecords {
 public:
  // Opens the five store files of the folder into their usual slots (customers: data slot 0 and
  // key slot 0; inventory: data slot 1, ISBN key slot 1, name key slot 2). Use it between runs,
  // not while a run has the files open.
  explicit StoredRecords(const std::string& folder);
  // The same over files that stay the caller's (for example a running program's view of them).
  explicit StoredRecords(platform::FileSystem& files);
  // Lets the files go without writing to them.
  ~StoredRecords();
  StoredRecords(const StoredRecords&) = delete;
  StoredRecords& operator=(const StoredRecords&) = delete;

  // The first status other than 0 of the five opens (0 when all opened).
  store::StoreStatus open_status() const { return open_status_; }

  // The record stored under `key` (blank-filled to the key length), or nothing.
  std::optional<std::string> Find(int key_slot, int data_slot, std::string key);
  // Every key of the index with its record, in key order.
  std::vector<StoredEntry> All(int key_slot, int data_slot);
  // Just the keys, in key order, trailing blanks removed.
  std::vector<std::string> Keys(int key_slot, int data_slot);
  // Live records of a data file, and keys of an index (without the null key); -1 when the slot
  // could not be asked.
  int32_t RecordCount(int data_slot);
  int32_t KeyCount(int key_slot);

  // The store itself, for anything else.
  store::RecordStore& store() { return *store_; }

 private:
  void OpenAll();

  std::unique_ptr<platform::FileSystem> owned_files_;
  std::unique_ptr<store::RecordStore> store_;
  store::StoreStatus open_status_ = store::StoreStatus::kOk;
};

}  // namespace qm::harness
