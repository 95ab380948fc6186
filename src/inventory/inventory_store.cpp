// The record-store calls of the inventory activities, each keeping its status.
#include "inventory/inventory_store.h"

#include "shell/program.h"
#include "shell/show_store_status.h"

namespace qm::inventory {

using records::kInventoryDataSlot;

StoreStatus InventoryStore::Keep(StoreStatus status) {
  program_.status = status;
  return status;
}

StoreStatus InventoryStore::GetFirst(int index, std::string& key, std::string& record) {
  return Keep(program_.store.GetFirst(index, kInventoryDataSlot, key, record));
}

StoreStatus InventoryStore::GetLast(int index, std::string& key, std::string& record) {
  return Keep(program_.store.GetLast(index, kInventoryDataSlot, key, record));
}

StoreStatus InventoryStore::GetNext(int index, std::string& key, std::string& record) {
  return Keep(program_.store.GetNext(index, kInventoryDataSlot, key, record));
}

StoreStatus InventoryStore::GetPrev(int index, std::string& key, std::string& record) {
  return Keep(program_.store.GetPrev(index, kInventoryDataSlot, key, record));
}

// The key is passed by reference, so callers need a string variable of their own, not a temporary.
StoreStatus InventoryStore::FindRecord(int index, std::string& key, std::string& record) {
  return Keep(program_.store.FindRecord(index, kInventoryDataSlot, key, record));
}

StoreStatus InventoryStore::AddRecord(int index, std::string& key, std::string& record) {
  return Keep(program_.store.AddRecord(index, kInventoryDataSlot, key, record));
}

StoreStatus InventoryStore::AddKey(int index, std::string& key) {
  return Keep(program_.store.AddKey(index, kInventoryDataSlot, key));
}

// No data slot is passed here, unlike in DeleteRecord: the call names an index and a key only.
StoreStatus InventoryStore::DeleteKey(int index, std::string& key) {
  return Keep(program_.store.DeleteKey(index, key));
}

StoreStatus InventoryStore::DeleteRecord(int index, std::string& key) {
  return Keep(program_.store.DeleteRecord(index, kInventoryDataSlot, key));
}

// No key is passed, so the store's own position decides which record is replaced; the item must be
// current in the data file before the call.
StoreStatus InventoryStore::UpdateRecord(std::string& record) {
  return Keep(program_.store.UpdateRecord(kInventoryDataSlot, record));
}

// Only the count is wanted; the record length and the handle are outputs the call requires and are
// dropped. The count starts at 0, so it is defined even if the store fails without setting it.
StoreStatus InventoryStore::LiveRecords(int32_t& count) {
  int record_length = 0;
  int handle = 0;
  count = 0;
  return Keep(program_.store.DataFileInfo(kInventoryDataSlot, record_length, count, handle));
}

StoreStatus InventoryStore::FlushKeyFile(int index) {
  return Keep(program_.store.FlushKeyFile(index, -1));
}

StoreStatus InventoryStore::FlushDataFile() {
  return Keep(program_.store.FlushDataFile(kInventoryDataSlot, -1));
}

// The status is set before it is shown, because it need not come from the latest store call. A
// success returns true and leaves last_shown_ unchanged.
bool InventoryStore::Report(StoreStatus status) {
  program_.status = status;
  if (status == StoreStatus::kOk) return true;
  shell::ShowStoreStatus(program_);
  last_shown_ = status;
  return false;
}

// A failure equal to the last one shown is kept in program_.status but not shown twice; a
// different failure is shown. Both return false.
bool InventoryStore::ReportUnlessShown(StoreStatus status) {
  if (status != StoreStatus::kOk && status == last_shown_) {
    program_.status = status;
    return false;
  }
  return Report(status);
}

void InventoryStore::Beep() { program_.console().Bell(); }

// The ISBN stands at the front of the record, so fitting the record to the key's length gives the
// key.
std::string IsbnKeyOf(const std::string& record) {
  return records::FitText(record, records::kIsbnKeyLength);
}

std::string NameKeyOf(const std::string& record) { return records::NameKey(record); }

std::string NoItem() { return std::string(records::kInventoryRecordLength, ' '); }

// The byte at offset 60 tells an item from a blank record. The size test keeps the read in range:
// 61 characters are the least that can pass. The cast matters where char is signed, since a byte
// of 200 would otherwise compare as -56.
bool IsItem(const std::string& record) {
  return record.size() > 60 && static_cast<unsigned char>(record[60]) >= records::kFirstSuffix;
}

}  // namespace qm::inventory
