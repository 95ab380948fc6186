// Importing the inventory: rows checked, then each item looked up by its key and planned as an
// add, a change or nothing, then every change written in one transaction.
#include <map>

#include "exchange/import.h"
#include "exchange/import_rows.h"
#include "exchange/import_store.h"
#include "records/inventory_record.h"

namespace qm::exchange {

namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

// One item's planned change.
struct ItemChange {
  int line = 0;
  RowChange change = RowChange::kUnchanged;
  std::string isbn_key;
  std::string old_name_key;  // the name key on file (a change of the title replaces it)
  std::string record;        // the item as it is to be stored
  bool new_name_key = false;
};

constexpr records::Span kNameSpan = records::ItemSpan(&records::InventoryRecord::name);
constexpr records::Span kSuffixSpan = records::ItemSpan(&records::InventoryRecord::nameSuffix);

// The record with the row's values put into their members (the key columns left out).
std::string WithValues(std::string record, const CheckedRow& row) {
  for (const auto& [column, value] : row.values) {
    if (column->kind == ValueKind::kIsbn || column->kind == ValueKind::kIsbn13) continue;
    records::PutSpan(record, column->span, value);
  }
  return record;
}

// Stores a new item: its name key with the lowest free suffix, then its ISBN key. Empty when
// done, else what failed.
std::string AddItem(store::RecordStore& store, const ItemChange& item) {
  records::PackedItem packed{item.record, item.isbn_key, records::NameKey(item.record)};
  StoreStatus status =
      store.AddRecord(NameIndex, kInventoryDataSlot, packed.nameKey, packed.record);
  while (status == StoreStatus::kKeyExists) {
    if (!records::AdvanceItemSuffix(packed)) {
      return LineError(item.line, "the title is held by " + std::to_string(records::kMaxSameName) +
                                      " items already; no more can have it");
    }
    status = store.AddRecord(NameIndex, kInventoryDataSlot, packed.nameKey, packed.record);
  }
  if (status == StoreStatus::kOk) {
    status = store.AddKey(IsbnIndex, kInventoryDataSlot, packed.isbnKey);
  }
  return status == StoreStatus::kOk ? "" : LineError(item.line, StatusError(status));
}

// Stores one planned change.
std::string StoreItem(store::RecordStore& store, const ItemChange& item) {
  std::string key = item.isbn_key, record;
  if (item.change == RowChange::kAdded) return AddItem(store, item);
  StoreStatus status = store.FindRecord(IsbnIndex, kInventoryDataSlot, key, record);
  if (status == StoreStatus::kOk && !item.new_name_key) {
    record = item.record;
    status = store.UpdateRecord(kInventoryDataSlot, record);
  } else if (status == StoreStatus::kOk) {
    // A new title: the item is stored anew under its new name key, and the old record and both
    // its keys go, as a Change on the screen does.
    std::string name_key = item.old_name_key;
    status = store.DeleteKey(NameIndex, name_key);
    if (status == StoreStatus::kOk) status = store.DeleteRecord(IsbnIndex, kInventoryDataSlot, key);
    if (status == StoreStatus::kOk) return AddItem(store, item);
  }
  return status == StoreStatus::kOk ? "" : LineError(item.line, StatusError(status));
}

// Plans one row: looks the item up and says what is to become of it. Empty when it can be done.
std::string PlanItem(store::RecordStore& store, const CheckedRow& row, ItemChange* item) {
  const std::string* isbn = row.Value(ValueKind::kIsbn);
  const std::string* isbn13 = row.Value(ValueKind::kIsbn13);
  item->line = row.line;
  item->isbn_key = isbn != nullptr && !isbn->empty() ? *isbn : (isbn13 ? *isbn13 : "");
  if (item->isbn_key.empty()) return "no ISBN";
  std::string key = item->isbn_key, record;
  const StoreStatus found = store.FindRecord(IsbnIndex, kInventoryDataSlot, key, record);
  if (found == StoreStatus::kKeyNotFound || found == StoreStatus::kEmptyFile) {
    if (row.Value(ValueKind::kName) == nullptr) return "a new item needs a title";
    item->change = RowChange::kAdded;
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = item->isbn_key;
    item->record = WithValues(records::PackItem(fields).record, row);
    return "";
  }
  if (found != StoreStatus::kOk) return StatusError(found);
  item->old_name_key = records::NameKey(record);
  item->record = WithValues(record, row);
  if (item->record == record) return "";
  item->change = RowChange::kUpdated;
  item->new_name_key = records::UpperCase(records::SpanText(item->record, kNameSpan)) !=
                       records::UpperCase(records::SpanText(record, kNameSpan));
  // A new name key starts again from the first suffix, as every add does.
  if (item->new_name_key) records::PutSpan(item->record, kSuffixSpan, "~");
  return "";
}

}  // namespace

ImportReport ImportInventory(store::RecordStore& store, std::string_view csv,
                             const ImportOptions& options) {
  ImportReport report;
  CheckedFile file =
      CheckRowsWithKey(csv, InventoryColumns(), {ValueKind::kIsbn, ValueKind::kIsbn13}, "the ISBN");
  report.unknown_columns = file.header.unknown;
  report.errors = std::move(file.errors);
  const int32_t live = LiveRecords(store, kInventoryDataSlot);
  int32_t added = 0;
  std::map<std::string, int> lines;  // the line of each key met so far
  std::vector<ItemChange> items;
  for (const CheckedRow& row : file.rows) {
    ItemChange item;
    std::string problem = PlanItem(store, row, &item);
    const auto [earlier, first] = lines.emplace(item.isbn_key, row.line);
    if (problem.empty() && !first) {
      problem = "the ISBN is on line " + std::to_string(earlier->second) + " already";
    }
    if (problem.empty() && item.change == RowChange::kAdded &&
        live + added++ > options.max_records) {
      problem = LimitError("items", options.max_records);
    }
    if (!problem.empty()) {
      report.errors.push_back(LineError(row.line, problem));
      continue;
    }
    report.rows.push_back({row.line, item.change, ShownText(item.isbn_key)});
    if (item.change != RowChange::kUnchanged) items.push_back(std::move(item));
  }
  if (!report.errors.empty() || options.dry_run || items.empty()) return report;
  WriteAll(store, &report, [&]() -> std::string {
    for (const ItemChange& item : items) {
      std::string failed = StoreItem(store, item);
      if (!failed.empty()) return failed;
    }
    for (StoreStatus flushed : {store.FlushKeyFile(IsbnIndex, 0), store.FlushKeyFile(NameIndex, 0),
                                store.FlushDataFile(kInventoryDataSlot, 0)}) {
      if (flushed != StoreStatus::kOk) return "the files' headers: " + StatusError(flushed);
    }
    return "";
  });
  return report;
}

}  // namespace qm::exchange
