// The record store over a shop's files with all five store files open in their usual slots
// (created when missing), for tests that put records into the files before a run.
#pragma once

#include "platform/file_system.h"
#include "store/record_store.h"

namespace qm::harness {

// Expects the answer of a create of a store file: the file made, or one already there
// (kFileExists), which the create leaves alone.
void ExpectCreated(store::StoreStatus s);

class ShopStore {
 public:
  // Creates the files that are missing and opens them; a failed open fails the test.
  explicit ShopStore(platform::FileSystem& files);
  // Closes the five files, headers written.
  ~ShopStore();
  ShopStore(const ShopStore&) = delete;
  ShopStore& operator=(const ShopStore&) = delete;

  store::RecordStore& store() { return store_; }

 private:
  store::RecordStore store_;
};

}  // namespace qm::harness
