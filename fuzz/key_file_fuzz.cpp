// Fuzz target: a key file of arbitrary bytes, opened and walked through the record store (forward,
// backward, finds, an add and a delete), and checked by the file checker. Nothing it holds may
// crash the store; damage answers a status.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/memory_file_system.h"
#include "store/record_store.h"
#include "store/store_checker.h"

namespace {

using qm::store::RecordStore;
using qm::store::StoreStatus;

constexpr int kSteps = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::platform::MemoryFileSystem files;
  {
    RecordStore store(files);
    store.CreateDataFile("QMKINVN.DAT", 233);
    store.OpenDataFile("QMKINVN.DAT", 1);
    // A few live records for the keys to point at.
    std::string key = "0000000001", record(233, 'r');
    store.CreateKeyFile("SEED.KEY", 10);
    store.OpenKeyFile("SEED.KEY", 3);
    for (int i = 0; i < 5; ++i) {
      key[9] = static_cast<char>('1' + i);
      store.AddRecord(3, 1, key, record);
    }
    store.CloseKeyFile(3);
    store.CloseDataFile(1);
  }
  files.SetContents("QMKINVN1.KEY", std::string(reinterpret_cast<const char*>(data), size));
  qm::store::CheckStoreFiles(files, "QMKINVN.DAT", {{"QMKINVN1.KEY", 10, nullptr}});

  RecordStore store(files);
  store.OpenDataFile("QMKINVN.DAT", 1);
  if (store.OpenKeyFile("QMKINVN1.KEY", 1) != StoreStatus::kOk) return 0;
  std::string key, record;
  StoreStatus s = store.GetFirst(1, 1, key, record);
  for (int i = 0; i < kSteps && s == StoreStatus::kOk; ++i) s = store.GetNext(1, 1, key, record);
  s = store.GetLast(1, 1, key, record);
  for (int i = 0; i < kSteps && s == StoreStatus::kOk; ++i) s = store.GetPrev(1, 1, key, record);
  key = "0000000003";
  store.FindRecord(1, 1, key, record);
  store.GetNext(1, 1, key, record);
  key = "5555555555";
  record.assign(233, 'n');
  store.AddRecord(1, 1, key, record);
  key = "0000000002";
  store.DeleteRecord(1, 1, key);
  int length = 0, handle = 0;
  int32_t count = 0;
  store.KeyFileInfo(1, length, count, handle);
  store.CloseKeyFile(1);
  store.CloseDataFile(1);
  return 0;
}
