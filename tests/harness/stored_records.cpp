// Reading the stored records back.
#include "stored_records.h"

namespace qm::harness {

namespace {

struct StoreFile {
  const char* name;
  // Chooses the open call in OpenAll: true for a data file, false for a key file. The slot counts
  // within that kind.
  bool data;
  int slot;
};
// The order decides which failure open_status() reports. If QMKCUST.DAT and QMKINVN2.KEY both
// fail, it is the status of QMKCUST.DAT.
constexpr StoreFile kFiles[] = {
    {"QMKCUST.DAT", true, 0},   {"QMKCUST.KEY", false, 0},  {"QMKINVN.DAT", true, 1},
    {"QMKINVN1.KEY", false, 1}, {"QMKINVN2.KEY", false, 2},
};

std::string WithoutTrailingBlanks(std::string text) {
  // "AB  " has its last other character at 1 and is cut from 2. For a text of blanks only, the
  // search gives npos, and npos + 1 wraps to 0, so everything goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

StoredRecords::StoredRecords(const std::string& folder)
    : owned_files_(platform::MakePosixFileSystem(folder)),
      store_(std::make_unique<store::RecordStore>(*owned_files_)) {
  OpenAll();
}

StoredRecords::StoredRecords(platform::FileSystem& files)
    : store_(std::make_unique<store::RecordStore>(files)) {
  OpenAll();
}

void StoredRecords::OpenAll() {
  for (const StoreFile& file : kFiles) {
    const store::StoreStatus status = file.data ? store_->OpenDataFile(file.name, file.slot)
                                                : store_->OpenKeyFile(file.name, file.slot);
    // The remaining files are still opened after a failure, so their slots can be read; only the
    // first bad status is kept.
    if (open_status_ == store::StoreStatus::kOk) open_status_ = status;
  }
}

StoredRecords::~StoredRecords() {
  // The slots are dropped without a close: reading back writes nothing into the shop's files.
  store_.reset();
}

std::optional<std::string> StoredRecords::Find(int key_slot, int data_slot, std::string key) {
  std::string record;
  // A missing key and a failed read both give nothing.
  if (store_->FindRecord(key_slot, data_slot, key, record) != store::StoreStatus::kOk) {
    return std::nullopt;
  }
  return record;
}

std::vector<StoredEntry> StoredRecords::All(int key_slot, int data_slot) {
  std::vector<StoredEntry> entries;
  StoredEntry entry;
  store::StoreStatus status = store_->GetFirst(key_slot, data_slot, entry.key, entry.record);
  // Any status other than kOk ends the list, so an error halfway looks like the end of the index.
  while (status == store::StoreStatus::kOk) {
    entries.push_back(entry);
    status = store_->GetNext(key_slot, data_slot, entry.key, entry.record);
  }
  return entries;
}

std::vector<std::string> StoredRecords::Keys(int key_slot, int data_slot) {
  std::vector<std::string> keys;
  for (StoredEntry& entry : All(key_slot, data_slot)) {
    keys.push_back(WithoutTrailingBlanks(std::move(entry.key)));
  }
  return keys;
}

int32_t StoredRecords::RecordCount(int data_slot) {
  int length = 0;
  int32_t count = 0;
  int handle = 0;
  // -1 keeps a slot that could not be asked apart from an empty file, which gives 0.
  if (store_->DataFileInfo(data_slot, length, count, handle) != store::StoreStatus::kOk) return -1;
  return count;
}

int32_t StoredRecords::KeyCount(int key_slot) {
  int length = 0;
  int32_t count = 0;
  int handle = 0;
  if (store_->KeyFileInfo(key_slot, length, count, handle) != store::StoreStatus::kOk) return -1;
  return count;
}

}  // namespace qm::harness
