// The opening and closing sequences of the stored data.
#include "shell/stored_data.h"

#include <string>
#include <vector>

#include "records/shop_stores.h"
#include "shell/general_page.h"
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

// The first text line of the general page telling of rebuilt key files.
constexpr int kFirstRebuildLine = 4;

// In the order of creation and opening.
constexpr StoreFile kStoreFiles[] = {
    {"QMKCUST.DAT", Kind::kData, 196, kCustomerData},
    {"QMKCUST.KEY", Kind::kKey, 31, kCustomerIndex},
    {"QMKINVN.DAT", Kind::kData, 233, kInventoryData},
    {"QMKINVN1.KEY", Kind::kKey, 10, kIsbnIndex},
    {"QMKINVN2.KEY", Kind::kKey, 51, kNameIndex},
};

// A key file lost beside records that it should reach (missing, empty, or refused by its open) is
// rebuilt from them before the creates would make it anew and empty; the clerk is told what was
// done, on one page, and the sequence goes on.
void RebuildLostIndexes(Program& program) {
  const store::RebuildOutcome outcome =
      store::RebuildLostIndexes(program.files(), program.store, records::ShopStores(),
                                store::DamagedStamp(program.clock().Now()));
  std::vector<std::string> lines = store::DescribeRebuild(outcome);
  if (outcome.status != store::StoreStatus::kOk) {
    lines.push_back("Run quillmark-check after quitting.");
  }
  if (lines.empty()) return;
  lines.push_back("...Press Any Key");
  program.screen.ShowScreen(kGeneralPage);
  ClearPageLines(program);
  int line = kFirstRebuildLine;
  for (const std::string& text : lines) program.screen.PutField(text, line++);
  program.keyboard().ReadKey();
}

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
  RebuildLostIndexes(program);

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
