// The opening and closing sequences of the stored data.
#include "shell/stored_data.h"

#include "shell/program.h"
#include "shell/show_store_status.h"
#include "shell/stored_config.h"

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

std::string LogForeignMessage() {
  return std::string(" ") + store::kLogFileName + " belongs to other files...Press Any Key";
}

std::string LogNotWrittenBackMessage() {
  return std::string(" ") + store::kLogFileName + " cannot be written back...Press Any Key";
}

bool OpenStoredData(Program& program) {
  store::RecordStore& store = program.store;
  // What an earlier run committed is written back before anything else is read.
  if (store.Recover() != store::StoreStatus::kOk) {
    ShowFileMessage(program, store::InspectLog(program.files()).belongs ? LogNotWrittenBackMessage()
                                                                        : LogForeignMessage());
    return false;
  }
  const bool config_opened = program.configFile.Open(store.files()) == platform::IoStatus::kOk;
  if (!config_opened) ShowFileMessage(program, ConfigNotOpenedMessage());

  // A file already there answers 230 and is left alone. A new file that could not be forced to
  // disk (225) is told: the next open finds it, but a power cut might not.
  for (const StoreFile& file : kStoreFiles) {
    program.status = file.kind == Kind::kData ? store.CreateDataFile(file.name, file.length)
                                              : store.CreateKeyFile(file.name, file.length);
    if (program.status == store::StoreStatus::kNoMoreHandles) ShowStoreStatus(program);
  }

  for (const StoreFile& file : kStoreFiles) {
    program.status = file.kind == Kind::kData ? store.OpenDataFile(file.name, file.slot)
                                              : store.OpenKeyFile(file.name, file.slot);
    if (program.status != store::StoreStatus::kOk) ShowStoreStatus(program);
  }

  // A record that cannot be read leaves the start values in program.config; they must not be
  // taken for the shop's record (no first set-up, no write over it) until a read succeeds.
  if (!ReadConfig(program)) {
    program.configUnread = true;
    if (config_opened) ShowFileMessage(program, ConfigNotReadMessage());
  }
  return true;
}

void CloseStoredData(Program& program, CloseMessages messages) {
  store::RecordStore& store = program.store;
  const auto closed = [&](store::StoreStatus status) {
    program.status = status;
    // A slot that never opened was reported at start-up and has nothing to write.
    if (messages == CloseMessages::kShown && status != store::StoreStatus::kOk &&
        status != store::StoreStatus::kFileNotOpen) {
      ShowStoreStatus(program);
    }
  };
  closed(store.CloseKeyFile(kCustomerIndex));
  closed(store.CloseDataFile(kCustomerData));
  closed(store.CloseDataFile(kInventoryData));
  closed(store.CloseKeyFile(kIsbnIndex));
  closed(store.CloseKeyFile(kNameIndex));
  program.configFile.Close();
  // Closing the last store file wrote everything back; the configuration file may have been
  // written after that.
  closed(store.Checkpoint());
}

}  // namespace qm::shell
