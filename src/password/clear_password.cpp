// Blanking the owner's password in record 1 through the store's transaction.
#include "password/clear_password.h"

#include <string>

#include "password/password.h"
#include "records/config_record.h"

namespace qm::password {

namespace {

// Writes `config` as record 1 through the store's transaction and then back to the files.
bool WriteRecord(store::RecordStore& store, records::ConfigFile& file,
                 const records::ConfigRecord& config) {
  using store::StoreStatus;
  if (store.BeginTransaction() != StoreStatus::kOk) return false;
  if (file.Write(config) != platform::IoStatus::kOk || file.Sync() != platform::IoStatus::kOk) {
    store.RollbackTransaction();
    return false;
  }
  if (store.CommitTransaction() != StoreStatus::kOk) return false;
  // The commit is safe in the log; writing it back now leaves the files as the program's quit
  // would (a failure here is written back by the next start).
  static_cast<void>(store.Checkpoint());
  return true;
}

}  // namespace

PasswordCleared ClearOwnerPassword(store::RecordStore& store) {
  if (store.Recover() != store::StoreStatus::kOk) return PasswordCleared::kNotRecovered;
  records::ConfigFile file;
  records::ConfigRecord config;
  if (file.Open(store.files()) != platform::IoStatus::kOk ||
      file.Read(config) != platform::IoStatus::kOk) {
    return PasswordCleared::kNotRead;
  }
  if (!PasswordIsSet(config.Password)) return PasswordCleared::kNoneSet;
  config.Password = std::string(kPasswordWidth, ' ');
  if (!WriteRecord(store, file, config)) return PasswordCleared::kNotWritten;
  return PasswordCleared::kCleared;
}

}  // namespace qm::password
