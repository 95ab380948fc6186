// Storing items: the new record through the name index with the suffix rule, the flushes, and
// the store sequences of Add, Change and Delete, each all or nothing so that every item stays
// in both indexes exactly once.
#include <functional>
#include <string>

#include "inventory/entry_state.h"
#include "records/inventory_record.h"
#include "shell/bottom_row_message.h"
#include "shell/one_change.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {

using records::IsbnIndex;
using records::NameIndex;
using records::PackedItem;

// Change with the ISBN kept: a new record through the name index, the ISBN key moved to it, the
// old record and its name key removed. False when a step failed (shown, unless it was a refusal
// already beeped or shown); the caller then takes back the steps done.
bool ChangeKeepingIsbn(InventoryStore& store, EntryState& state, const std::string& old_isbn,
                       const std::string& old_name) {
  StoredItem stored = StoreThroughNameIndex(store, state.fields);
  if (!stored.stored) return false;
  const PackedItem& item = stored.item;

  std::string key = old_isbn;
  if (!store.Report(store.DeleteKey(IsbnIndex, key))) return false;
  // The new record is still the data file's current record: the key points at it.
  key = item.isbnKey;
  if (!store.Report(store.AddKey(IsbnIndex, key))) return false;
  key = old_name;
  if (!store.Report(store.DeleteRecord(NameIndex, key))) return false;
  state.record = item.record;
  return true;
}

// Change with a new ISBN: a new record through the ISBN index, the name key moved to it (with
// the next free suffix when the title is taken), the old record and its ISBN key removed. False
// as for ChangeKeepingIsbn.
bool ChangeWithNewIsbn(InventoryStore& store, EntryState& state, const std::string& old_isbn,
                       const std::string& old_name) {
  PackedItem item = records::PackItem(state.fields);
  std::string key = item.isbnKey;
  std::string record = item.record;
  if (!store.Report(store.AddRecord(IsbnIndex, key, record))) return false;

  key = old_name;
  if (!store.Report(store.DeleteKey(NameIndex, key))) return false;
  StoreStatus status;
  for (;;) {
    key = item.nameKey;
    status = store.AddKey(NameIndex, key);
    if (status != StoreStatus::kKeyExists) break;
    // The refusal left the data file without a current record: make the new one current again.
    key = item.isbnKey;
    std::string found;
    if (!store.Report(store.FindRecord(IsbnIndex, key, found))) return false;
    if (!records::AdvanceItemSuffix(item)) break;  // all 130 codes of this title are taken
  }
  if (!store.Report(status)) return false;
  if (item.record[60] != static_cast<char>(records::kFirstSuffix)) {
    // The stored record still has "~" at position 61: give it the suffix its key got.
    record = item.record;
    if (!store.Report(store.UpdateRecord(record))) return false;
  }

  key = old_isbn;
  if (!store.Report(store.DeleteRecord(IsbnIndex, key))) return false;
  state.record = item.record;
  return true;
}

// Runs the store calls of one command, and the flushes after them, as one change: true when it
// is on file. Otherwise nothing of it is, and every failure has been shown.
bool StoreCommand(InventoryStore& store, const std::function<bool()>& steps) {
  const shell::ChangeEnd end =
      shell::MakeChange(store.program(), [&] { return steps() && FlushInventory(store); });
  if (end == shell::ChangeEnd::kNotKept) store.Report(store.program().status);
  return end == shell::ChangeEnd::kOnFile;
}

}  // namespace

StoredItem StoreThroughNameIndex(InventoryStore& store, const records::ItemFields& fields) {
  StoredItem result;
  int32_t live = 0;
  if (!store.Report(store.LiveRecords(live))) return result;
  if (const int limit = store.program().settings.item_limit; live >= limit) {
    shell::TellFileFull(store.program(), limit, "items", "item_limit");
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

bool FlushInventory(InventoryStore& store) {
  return store.Report(store.FlushKeyFile(IsbnIndex)) &&
         store.Report(store.FlushKeyFile(NameIndex)) && store.Report(store.FlushDataFile());
}

// Each command's store calls and its flushes run as one transaction of the record store: a step
// that fails (a write of the disk, or a refusal) undoes the steps before it as well, so that the
// inventory stays as it was, with every item in both indexes exactly once, also when the program
// ends half way.
bool AddItem(InventoryStore& store, EntryState& state) {
  StoredItem stored;
  const bool added = StoreCommand(store, [&] {
    stored = StoreThroughNameIndex(store, state.fields);
    if (!stored.stored) return false;
    // An item reachable by title only would break the indexes: without its ISBN key the record
    // goes again.
    std::string key = stored.item.isbnKey;
    return store.Report(store.AddKey(IsbnIndex, key));
  });
  if (!added) {
    RestorePosition(store, state);
    return false;
  }
  state.record = stored.item.record;
  return true;
}

bool ChangeItem(InventoryStore& store, EntryState& state) {
  const std::string old_isbn = IsbnKeyOf(state.record);
  const std::string old_name = NameKeyOf(state.record);
  const bool isbn_kept = records::IsbnKey(state.fields.Field(1)) == old_isbn;
  const std::string old_record = state.record;
  const bool changed = StoreCommand(store, [&] {
    return isbn_kept ? ChangeKeepingIsbn(store, state, old_isbn, old_name)
                     : ChangeWithNewIsbn(store, state, old_isbn, old_name);
  });
  if (!changed) {
    // The old item is on file as it was: it is the current one again.
    state.record = old_record;
    RestorePosition(store, state);
    return false;
  }
  std::string key = NameKeyOf(state.record);
  std::string found;
  if (store.Report(store.FindRecord(NameIndex, key, found))) state.record = found;
  return true;
}

bool DeleteItem(InventoryStore& store, EntryState& state) {
  const bool deleted = StoreCommand(store, [&] {
    std::string key = NameKeyOf(state.record);
    if (!store.Report(store.DeleteKey(NameIndex, key))) return false;
    key = IsbnKeyOf(state.record);
    return store.Report(store.DeleteRecord(IsbnIndex, key));
  });
  std::string key;
  StoreStatus status = store.GetFirst(NameIndex, key, state.record);
  if (status == StoreStatus::kEmptyFile) state.record = NoItem();
  store.Report(status);
  return deleted;
}

}  // namespace qm::inventory
