// Fuzz target: a key file of arbitrary bytes, opened and walked through the record store (forward,
// backward, finds, an add and a delete), and checked by the file checker. Nothing it holds may
// crash the store; damage answers a status.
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

constexpr int kSteps = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::platform::MemoryFileSystem files;
  {
    RecordStore store(files);
    qm::fuzz::Seeded(store.CreateDataFile("QMKINVN.DAT", 233));
    qm::fuzz::Seeded(store.OpenDataFile("QMKINVN.DAT", 1));
    // A few live records for the keys to point at.
    std::string key = "0000000001", record(233, 'r');
    qm::fuzz::Seeded(store.CreateKeyFile("SEED.KEY", 10));
    qm::fuzz::Seeded(store.OpenKeyFile("SEED.KEY", 3));
    for (int i = 0; i < 5; ++i) {
      key[9] = static_cast<char>('1' + i);
      qm::fuzz::Seeded(store.AddRecord(3, 1, key, record));
    }
    qm::fuzz::Seeded(store.CloseKeyFile(3));
    qm::fuzz::Seeded(store.CloseDataFile(1));
  }
  files.SetContents("QMKINVN1.KEY", std::string(reinterpret_cast<const char*>(data), size));
  qm::store::CheckStoreFiles(files, "QMKINVN.DAT", {{"QMKINVN1.KEY", 10, nullptr}});

  RecordStore store(files);
  qm::fuzz::AnyAnswer(store.OpenDataFile("QMKINVN.DAT", 1));
  if (store.OpenKeyFile("QMKINVN1.KEY", 1) != StoreStatus::kOk) return 0;
  std::string key, record;
  StoreStatus s = store.GetFirst(1, 1, key, record);
  for (int i = 0; i < kSteps && s == StoreStatus::kOk; ++i) s = store.GetNext(1, 1, key, record);
  s = store.GetLast(1, 1, key, record);
  for (int i = 0; i < kSteps && s == StoreStatus::kOk; ++i) s = store.GetPrev(1, 1, key, record);
  key = "0000000003";
  qm::fuzz::AnyAnswer(store.FindRecord(1, 1, key, record));
  qm::fuzz::AnyAnswer(store.GetNext(1, 1, key, record));
  key = "5555555555";
  record.assign(233, 'n');
  qm::fuzz::AnyAnswer(store.AddRecord(1, 1, key, record));
  key = "0000000002";
  qm::fuzz::AnyAnswer(store.DeleteRecord(1, 1, key));
  int length = 0, handle = 0;
  int32_t count = 0;
  qm::fuzz::AnyAnswer(store.KeyFileInfo(1, length, count, handle));
  qm::fuzz::AnyAnswer(store.CloseKeyFile(1));
  qm::fuzz::AnyAnswer(store.CloseDataFile(1));
  return 0;
}
