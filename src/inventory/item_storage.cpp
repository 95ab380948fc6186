// Storing items: the new record through the name index with the suffix rule, the flushes, and
// the store sequences of Add, Change and Delete, each undone when a later step fails so that
// every item stays in both indexes exactly once.
#include <string>

#include "inventory/entry_state.h"
#include "records/inventory_record.h"

namespace qm::inventory {

namespace {

using records::IsbnIndex;
using records::NameIndex;
using records::PackedItem;

// Gives the record that `isbn_key` points at its name key back (after the name key was removed
// and what replaced it failed).
void RestoreNameKey(InventoryStore& store, const std::string& isbn_key,
                    const std::string& name_key) {
  std::string key = isbn_key;
  std::string found;
  if (store.FindRecord(IsbnIndex, key, found) != StoreStatus::kOk) return;
  key = name_key;
  store.Report(store.RestoreKey(NameIndex, key));
}

// Gives the record that `name_key` points at its ISBN key back.
void RestoreIsbnKey(InventoryStore& store, const std::string& name_key,
                    const std::string& isbn_key) {
  std::string key = name_key;
  std::string found;
  if (store.FindRecord(NameIndex, key, found) != StoreStatus::kOk) return;
  key = isbn_key;
  store.Report(store.RestoreKey(IsbnIndex, key));
}

// Removes a record just stored through one index, with its key.
void Unstore(InventoryStore& store, int index, const std::string& stored_key) {
  std::string key = stored_key;
  store.DeleteRecord(index, key);
}

// Change with the ISBN kept: a new record through the name index, the ISBN key moved to it, the
// old record and its name key removed.
bool ChangeKeepingIsbn(InventoryStore& store, EntryState& state, const std::string& old_isbn,
                       const std::string& old_name) {
  StoredItem stored = StoreThroughNameIndex(store, state.fields);
  if (!stored.stored) return false;
  PackedItem& item = stored.item;

  std::string key = old_isbn;
  const bool old_isbn_removed = store.DeleteKey(IsbnIndex, key) == StoreStatus::kOk;
  key = item.isbnKey;
  StoreStatus status = store.AddKey(IsbnIndex, key);
  if (status != StoreStatus::kOk) {
    store.Report(status);
    Unstore(store, NameIndex, item.nameKey);
    if (old_isbn_removed) RestoreIsbnKey(store, old_name, old_isbn);
    return false;
  }

  key = old_name;
  store.Report(store.DeleteRecord(NameIndex, key));
  state.record = item.record;
  return true;
}

// Change with a new ISBN: a new record through the ISBN index, the name key moved to it (with
// the next free suffix when the title is taken), the old record and its ISBN key removed.
bool ChangeWithNewIsbn(InventoryStore& store, EntryState& state, const std::string& old_isbn,
                       const std::string& old_name) {
  PackedItem item = records::PackItem(state.fields);
  std::string key = item.isbnKey;
  std::string record = item.record;
  if (!store.Report(store.AddRecord(IsbnIndex, key, record))) return false;

  key = old_name;
  const bool old_name_removed = store.DeleteKey(NameIndex, key) == StoreStatus::kOk;
  StoreStatus status;
  for (;;) {
    key = item.nameKey;
    status = store.AddKey(NameIndex, key);
    if (status != StoreStatus::kKeyExists) break;
    // The refusal left the data file without a current record: make the new one current again.
    key = item.isbnKey;
    std::string found;
    store.FindRecord(IsbnIndex, key, found);
    if (!records::AdvanceItemSuffix(item)) break;  // all 130 codes of this title are taken
  }
  if (status != StoreStatus::kOk) {
    store.Report(status);
    Unstore(store, IsbnIndex, item.isbnKey);
    if (old_name_removed) RestoreNameKey(store, old_isbn, old_name);
    return false;
  }
  if (item.record[60] != static_cast<char>(records::kFirstSuffix)) {
    // The stored record still has "~" at position 61: give it the suffix its key got.
    record = item.record;
    store.Report(store.UpdateRecord(record));
  }

  key = old_isbn;
  store.Report(store.DeleteRecord(IsbnIndex, key));
  state.record = item.record;
  return true;
}

}  // namespace

StoredItem StoreThroughNameIndex(InventoryStore& store, const records::ItemFields& fields) {
  StoredItem result;
  int32_t live = 0;
  if (!store.Report(store.LiveRecords(live))) return result;
  if (live > kMaxInventoryRecords) {
    store.Beep();
    return result;
  }

  result.item = records::PackItem(fields);
  for (;;) {
    std::string key = result.item.nameKey;
    std::string record = result.item.record;
    StoreStatus status = store.AddRecord(NameIndex, key, record);
    if (status == StoreStatus::kOk) {
      result.stored = true;
      return result;
    }
    // A 131st item of one title finds every suffix taken and is refused as the store refused it.
    if (status != StoreStatus::kKeyExists || !records::AdvanceItemSuffix(result.item)) {
      store.Report(status);
      return result;
    }
  }
}

void FlushInventory(InventoryStore& store) {
  store.Report(store.FlushKeyFile(IsbnIndex));
  store.Report(store.FlushKeyFile(NameIndex));
  store.Report(store.FlushDataFile());
}

bool AddItem(InventoryStore& store, EntryState& state) {
  StoredItem stored = StoreThroughNameIndex(store, state.fields);
  if (!stored.stored) {
    RestorePosition(store, state);
    return false;
  }
  std::string key = stored.item.isbnKey;
  StoreStatus status = store.AddKey(IsbnIndex, key);
  if (status != StoreStatus::kOk) {
    // An item reachable by title only would break the indexes: take the record back out.
    store.Report(status);
    Unstore(store, NameIndex, stored.item.nameKey);
    FlushInventory(store);
    RestorePosition(store, state);
    return false;
  }
  FlushInventory(store);
  state.record = stored.item.record;
  return true;
}

bool ChangeItem(InventoryStore& store, EntryState& state) {
  const std::string old_isbn = IsbnKeyOf(state.record);
  const std::string old_name = NameKeyOf(state.record);
  const bool isbn_kept = records::IsbnKey(state.fields.Field(1)) == old_isbn;
  const bool changed = isbn_kept ? ChangeKeepingIsbn(store, state, old_isbn, old_name)
                                 : ChangeWithNewIsbn(store, state, old_isbn, old_name);
  if (!changed) {
    FlushInventory(store);
    RestorePosition(store, state);
    return false;
  }
  FlushInventory(store);
  std::string key = NameKeyOf(state.record);
  std::string found;
  if (store.Report(store.FindRecord(NameIndex, key, found))) state.record = found;
  return true;
}

bool DeleteItem(InventoryStore& store, EntryState& state) {
  const std::string isbn = IsbnKeyOf(state.record);
  const std::string name = NameKeyOf(state.record);
  std::string key = name;
  bool deleted = store.Report(store.DeleteKey(NameIndex, key));
  if (deleted) {
    key = isbn;
    StoreStatus status = store.DeleteRecord(IsbnIndex, key);
    if (status != StoreStatus::kOk) {
      store.Report(status);
      RestoreNameKey(store, isbn, name);
      deleted = false;
    }
  }
  FlushInventory(store);
  key.clear();
  StoreStatus status = store.GetFirst(NameIndex, key, state.record);
  if (status == StoreStatus::kEmptyFile) state.record = NoItem();
  store.Report(status);
  return deleted;
}

}  // namespace qm::inventory
