// Fuzz target: a data file of arbitrary bytes behind a sound key file, its records read through
// the keys (walks, finds), rewritten, added to and deleted from, and checked by the file checker.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_answers.h"
#include "platform/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace {

using qm::store::RecordStore;
using qm::store::StoreStatus;

// The key file of customers 1..20 pointing at records 1..20, built once.
const std::string& SoundKeyFile() {
  // The lambda runs on the first call only, so later inputs reuse the same key bytes; the data
  // file built beside them is dropped, since the fuzzed bytes take its place.
  static const std::string bytes = [] {
    qm::platform::MemoryFileSystem files;
    RecordStore store(files);
    qm::fuzz::Seeded(store.CreateDataFile("QMKCUST.DAT", 196));
    qm::fuzz::Seeded(store.CreateKeyFile("QMKCUST.KEY", 31));
    qm::fuzz::Seeded(store.OpenDataFile("QMKCUST.DAT", 0));
    qm::fuzz::Seeded(store.OpenKeyFile("QMKCUST.KEY", 0));
    for (int i = 0; i < 20; ++i) {
      // Starting at 100 keeps each number three digits wide, from "CUSTOMER 100~" to "CUSTOMER
      // 119~", which includes the 105 and 110 that the target looks up or deletes later.
      std::string key = "CUSTOMER " + std::to_string(100 + i) + "~";
      std::string record = key;
      qm::fuzz::Seeded(store.AddRecord(0, 0, key, record));
    }
    qm::fuzz::Seeded(store.CloseKeyFile(0));
    qm::fuzz::Seeded(store.CloseDataFile(0));
    // Read after both closes, so that anything the store writes on closing is in the copy.
    return *files.Contents("QMKCUST.KEY");
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::platform::MemoryFileSystem files;
  files.SetContents("QMKCUST.KEY", SoundKeyFile());
  files.SetContents("QMKCUST.DAT", std::string(reinterpret_cast<const char*>(data), size));
  // Runs before the store opens the files, so the checker meets the input bytes before any update,
  // add or delete changes them.
  qm::store::CheckStoreFiles(files, "QMKCUST.DAT", {{"QMKCUST.KEY", 31, nullptr}});

  RecordStore store(files);
  if (store.OpenDataFile("QMKCUST.DAT", 0) != StoreStatus::kOk) return 0;
  qm::fuzz::AnyAnswer(store.OpenKeyFile("QMKCUST.KEY", 0));
  std::string key, record;
  StoreStatus s = store.GetFirst(0, 0, key, record);
  // The key file holds 20 keys, so the cap of 40 matters only if damaged data keeps the walk from
  // ending. A full walk rewrites seven records, at i = 0, 3, ... 18.
  for (int i = 0; i < 40 && s == StoreStatus::kOk; ++i) {
    if (i % 3 == 0) qm::fuzz::AnyAnswer(store.UpdateRecord(0, record));
    s = store.GetNext(0, 0, key, record);
  }
  key = "CUSTOMER 105~";
  qm::fuzz::AnyAnswer(store.FindRecord(0, 0, key, record));
  qm::fuzz::AnyAnswer(store.DeleteRecord(0, 0, key));
  key = "NEW CUSTOMER~";
  // Sized to the record length given to CreateDataFile, whatever the walk and the find left in the
  // string.
  record.assign(196, 'x');
  qm::fuzz::AnyAnswer(store.AddRecord(0, 0, key, record));
  key = "CUSTOMER 110~";
  qm::fuzz::AnyAnswer(store.DeleteRecord(0, 0, key));
  key = "ANOTHER~";
  qm::fuzz::AnyAnswer(store.AddRecord(0, 0, key, record));
  int length = 0, handle = 0;
  int32_t count = 0;
  qm::fuzz::AnyAnswer(store.DataFileInfo(0, length, count, handle));
  qm::fuzz::AnyAnswer(store.CloseKeyFile(0));
  qm::fuzz::AnyAnswer(store.CloseDataFile(0));
  return 0;
}
