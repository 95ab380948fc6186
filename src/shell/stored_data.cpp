// The opening and closing sequences of the stored data.
#include "shell/stored_data.h"

#include "shell/program.h"
#include "shell/show_store_status.h"

namespace qm::shell {

namespace {

enum class Kind { kData, kKey };

struct StoreFile {
  const char* name;
  Kind kind;
  int length;  // record length of a data file, key length of a key file
  int slot;
};

// In the order of creation and opening.
constexpr StoreFile kStoreFiles[] = {
    {"QMKCUST.DAT", Kind::kData, 196, kCustomerData},
    {"QMKCUST.KEY", Kind::kKey, 31, kCustomerIndex},
    {"QMKINVN.DAT", Kind::kData, 233, kInventoryData},
    {"QMKINVN1.KEY", Kind::kKey, 10, kIsbnIndex},
    {"QMKINVN2.KEY", Kind::kKey, 51, kNameIndex},
};

}  // namespace

void OpenStoredData(Program& program) {
  store::RecordStore& store = program.store;
  program.configFile.Open(program.files());

  // A file already there answers 230 and is left alone.
  for (const StoreFile& file : kStoreFiles) {
    program.status = file.kind == Kind::kData ? store.CreateDataFile(file.name, file.length)
                                              : store.CreateKeyFile(file.name, file.length);
  }

  for (const StoreFile& file : kStoreFiles) {
    program.status = file.kind == Kind::kData ? store.OpenDataFile(file.name, file.slot)
                                              : store.OpenKeyFile(file.name, file.slot);
    if (program.status != store::StoreStatus::kOk) ShowStoreStatus(program);
  }

  program.configFile.Read(program.config);
}

void CloseStoredData(Program& program) {
  store::RecordStore& store = program.store;
  program.status = store.CloseKeyFile(kCustomerIndex);
  program.status = store.CloseDataFile(kCustomerData);
  program.status = store.CloseDataFile(kInventoryData);
  program.status = store.CloseKeyFile(kIsbnIndex);
  program.status = store.CloseKeyFile(kNameIndex);
  program.configFile.Close();
}

}  // namespace qm::shell
