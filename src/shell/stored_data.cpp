// The opening and closing sequences of the stored data.
#include "shell/stored_data.h"

#include <string>
#include <vector>

#include "journal/sales_journal.h"
#include "shell/files_refused.h"
#include "shell/general_page.h"
#include "shell/program.h"
#include "shell/show_store_status.h"
#include "shell/store_files_fit.h"
#include "shell/stored_config.h"
#include "shop_stores/shop_stores.h"
#include "store/key_rebuild.h"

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
      store::RebuildLostIndexes(program.files(), program.store, shop_stores::ShopStores(),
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

// Start-up's checks of the shop's files before anything is written to them: a file the system
// will not let the program write, and a QMKCNFG.DAT that is damaged, or empty beside a shop's
// records (set up anew only when the clerk says so). False when the run must end: the clerk was
// told and *refused says why.
bool FilesAccepted(Program& program, FilesRefused* refused) {
  platform::FileSystem& files = program.files();
  if (std::optional<FilesRefused> denied = FirstDeniedFile(files)) {
    *refused = *denied;
    ShowRefusal(program, *refused);
    return false;
  }
  return true;
}

// A shop set up anew numbers its invoices from 0 again. The sales journal of the earlier numbers
// is kept beside the files as QMKSALES.DAT.before-set-up-YYYYMMDD-HHMMSS, and the next sale starts
// a new one, so that the journal's invoices rise and end with the configuration's last invoice.
// Should the copy fail, the journal stays as it is (nothing is lost; the checker then names the
// disagreement).
void SetEarlierJournalAside(Program& program) {
  platform::FileSystem& files = program.files();
  const std::string name = journal::kJournalFileName;
  if (!files.Exists(name)) return;
  const std::string kept = name + ".before-set-up-" + store::DamagedStamp(program.clock().Now());
  if (store::KeepCopy(files, name, kept)) platform::RemoveLeftover(files, name);
}

// The data files and key files against each other, as the log has left them: one that does not
// fit the other is refused before anything would be made anew or written beside it.
bool StoreFilesFit(Program& program, FilesRefused* refused) {
  const std::vector<StoreFileDamage> damage = StoreFilesThatDoNotFit(program.store.files());
  if (damage.empty()) return true;
  *refused = StoreFilesRefused(damage, program.settings.backups);
  ShowRefusal(program, *refused);
  return false;
}

bool ConfigAccepted(Program& program, FilesRefused* refused) {
  platform::FileSystem& files = program.files();
  const records::ConfigFileShape shape = records::InspectConfigFile(files);
  if (shape.kind == records::ConfigFileShape::Kind::kWrongSize) {
    *refused = ConfigOfWrongSize(shape.size);
    ShowRefusal(program, *refused);
    return false;
  }
  // Asked only where start-up would go on to the first set-up, which writes a new shop's record.
  if (shape.kind == records::ConfigFileShape::Kind::kNew && program.activities.first_set_up &&
      shop_stores::ShopHasRecords(files)) {
    if (!ConfirmNewConfig(program)) {
      *refused = NewConfigDeclined();
      return false;
    }
    SetEarlierJournalAside(program);
  }
  return true;
}

}  // namespace

std::string LogForeignMessage() {
  return std::string(" ") + store::kLogFileName + " belongs to other files...Press Any Key";
}

std::string LogNotWrittenBackMessage() {
  return std::string(" ") + store::kLogFileName + " cannot be written back...Press Any Key";
}

bool OpenStoredData(Program& program, FilesRefused* refused) {
  FilesRefused ignored;
  if (refused == nullptr) refused = &ignored;
  store::RecordStore& store = program.store;
  if (!FilesAccepted(program, refused)) return false;
  // What an earlier run committed is written back before anything else is read.
  if (store.Recover() != store::StoreStatus::kOk) {
    if (store.log().damaged()) {
      // The log is kept byte for byte: nothing is opened, so nothing writes it.
      *refused = LogDamaged(store.recovery_problem());
      ShowRefusal(program, *refused);
      return false;
    }
    ShowFileMessage(program, store::InspectLog(program.files()).belongs ? LogNotWrittenBackMessage()
                                                                        : LogForeignMessage());
    *refused = LogRefused(store.recovery_problem());
    return false;
  }
  if (!StoreFilesFit(program, refused)) return false;
  if (!ConfigAccepted(program, refused)) return false;
  const platform::IoStatus config_open = program.configFile.Open(store.files());
  if (config_open == platform::IoStatus::kDenied) {
    // A first start in a folder the program may not write: nothing can be kept there.
    *refused = FileDenied(records::kConfigFileName, program.files().LastError());
    ShowRefusal(program, *refused);
    return false;
  }
  const bool config_opened = config_open == platform::IoStatus::kOk;
  if (!config_opened) ShowFileMessage(program, ConfigNotOpenedMessage());
  RebuildLostIndexes(program);

  // A file already there answers kFileExists and is left alone. A new file that could not be forced
  // to disk (kSyncFailed) is told: the next open finds it, but a power cut might not.
  for (const StoreFile& file : kStoreFiles) {
    program.status = file.kind == Kind::kData ? store.CreateDataFile(file.name, file.length)
                                              : store.CreateKeyFile(file.name, file.length);
    if (program.status == store::StoreStatus::kSyncFailed) ShowStoreStatus(program);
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
    if (store::IsUntrusted(status)) program.damageMet = true;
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
