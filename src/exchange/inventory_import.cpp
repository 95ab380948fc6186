// Importing the inventory: rows checked, then each item looked up by its key and planned as an
// add, a change or nothing, then every change written in one transaction.
#include <algorithm>
#include <unordered_map>

#include "exchange/import.h"
#include "exchange/import_rows.h"
#include "exchange/import_store.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/money.h"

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
  int64_t stock_change = 0;  // cents the value of the inventory changes by
};

constexpr records::Span kNameSpan = records::ItemSpan(&records::InventoryRecord::name);
constexpr records::Span kSuffixSpan = records::ItemSpan(&records::InventoryRecord::nameSuffix);

constexpr records::Span kQuantitySpan = records::ItemSpan(&records::InventoryRecord::qtyOnHand);
constexpr records::Span kCostSpan = records::ItemSpan(&records::InventoryRecord::cost);

// The record with the row's values put into their members (the key columns left out); a member
// whose value the row gives again keeps its stored text.
std::string WithValues(std::string record, const CheckedRow& row) {
  for (const auto& [column, value] : row.values) {
    if (column->kind == ValueKind::kIsbn || column->kind == ValueKind::kIsbn13) continue;
    if (SameValue(*column, records::SpanText(record, column->span), value)) continue;
    records::PutSpan(record, column->span, value);
  }
  return record;
}

// What an item adds to the value of the inventory: quantity on hand times cost, to the cent.
int64_t StockCents(std::string_view record) {
  return records::Cents(records::TextValue(records::SpanText(record, kQuantitySpan)) *
                        records::TextValue(records::SpanText(record, kCostSpan)));
}

// The ISBN-10 that a key of digits was before a spreadsheet dropped its leading zeros, or
// nothing when the zeros give no ISBN-10 with its right check digit.
std::optional<std::string> WithLostZeros(std::string_view key) {
  const std::string_view digits = key.substr(0, key.find(' '));
  if (digits.empty() || digits.size() >= 10 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::string padded = std::string(10 - digits.size(), '0') + std::string(digits);
  return records::IsCheckedIsbn10(padded) ? std::optional<std::string>(padded) : std::nullopt;
}

bool OnFile(store::RecordStore& store, const std::string& isbn_key, std::string* record,
            StoreStatus* status) {
  std::string key = isbn_key;
  *status = store.FindRecord(IsbnIndex, kInventoryDataSlot, key, *record);
  return *status == StoreStatus::kOk;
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

// The item's key of a row: the ISBN-13's when the row gives one, else the ISBN's, or the ISBN-10
// that the ISBN's digits were before a spreadsheet dropped their leading zeros. *record is the
// item on file, when it is. Empty when the key is found, else the problem; a remark for the
// clerk goes into *note.
std::string KeyOf(store::RecordStore& store, const CheckedRow& row, std::string* key,
                  std::string* record, StoreStatus* found, std::string* note) {
  const std::string* isbn = row.Value(ValueKind::kIsbn);
  const std::string* isbn13 = row.Value(ValueKind::kIsbn13);
  const bool has_isbn = isbn != nullptr && !isbn->empty();
  if (isbn13 != nullptr && !isbn13->empty()) {
    *key = *isbn13;
    OnFile(store, *key, record, found);
    if (has_isbn && *isbn != *key && WithLostZeros(*isbn) != *key) {
      *note = "the ISBN " + ShownText(*isbn) + " is not the ISBN-13's; the ISBN-13 is taken";
    }
    return "";
  }
  if (!has_isbn) return "no ISBN";
  *key = *isbn;
  if (OnFile(store, *key, record, found)) return "";
  if (const std::optional<std::string> padded = WithLostZeros(*isbn)) {
    *key = *padded;
    OnFile(store, *key, record, found);
  }
  return "";
}

// Plans one row: looks the item up and says what is to become of it. Empty when it can be done.
std::string PlanItem(store::RecordStore& store, const CheckedRow& row, ItemChange* item,
                     std::string* note) {
  item->line = row.line;
  std::string record;
  StoreStatus found = StoreStatus::kKeyNotFound;
  if (std::string problem = KeyOf(store, row, &item->isbn_key, &record, &found, note);
      !problem.empty()) {
    return problem;
  }
  if (found == StoreStatus::kKeyNotFound || found == StoreStatus::kEmptyFile) {
    if (row.Value(ValueKind::kName) == nullptr) return "a new item needs a title";
    item->change = RowChange::kAdded;
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = item->isbn_key;
    item->record = WithValues(records::PackItem(fields).record, row);
    item->stock_change = StockCents(item->record);
    return "";
  }
  if (found != StoreStatus::kOk) return StatusError(found);
  item->old_name_key = records::NameKey(record);
  item->record = WithValues(record, row);
  if (item->record == record) return "";
  item->change = RowChange::kUpdated;
  item->stock_change = StockCents(item->record) - StockCents(record);
  item->new_name_key = records::UpperCase(records::SpanText(item->record, kNameSpan)) !=
                       records::UpperCase(records::SpanText(record, kNameSpan));
  // A new name key starts again from the first suffix, as every add does.
  if (item->new_name_key) records::PutSpan(item->record, kSuffixSpan, "~");
  return "";
}

}  // namespace

ImportReport ImportInventory(store::RecordStore& store, std::istream& csv,
                             const ImportOptions& options) {
  ImportReport report;
  const int32_t live = LiveRecords(store, kInventoryDataSlot);
  int32_t added = 0;
  int64_t stock_change = 0;
  // The line of each key met so far: a key of ten characters is held in the string itself.
  std::unordered_map<std::string, int> lines;
  BatchedWrites writes(store, &report, [&]() -> std::string {
    for (StoreStatus flushed : {store.FlushKeyFile(IsbnIndex, 0), store.FlushKeyFile(NameIndex, 0),
                                store.FlushDataFile(kInventoryDataSlot, 0)}) {
      if (flushed != StoreStatus::kOk) return "the files' headers: " + StatusError(flushed);
    }
    return "";
  });
  RowLimits limits;
  limits.truncate = options.truncate;
  limits.most_rows = static_cast<size_t>(std::max(options.max_records, 0)) + 1;
  const CheckedFile file = CheckRowsWithKey(
      csv, InventoryColumns(), {ValueKind::kIsbn, ValueKind::kIsbn13}, "the ISBN", limits,
      [&](const CheckedRow& row) {
        ItemChange item;
        std::string note;
        std::string problem = PlanItem(store, row, &item, &note);
        const auto [earlier, first] = lines.emplace(item.isbn_key, row.line);
        if (problem.empty() && !first) {
          problem = "the ISBN is on line " + std::to_string(earlier->second) + " already";
        }
        if (problem.empty() && item.change == RowChange::kAdded &&
            live + added++ > options.max_records) {
          problem = LimitError("items", options.max_records);
        }
        if (!problem.empty()) {
          report.errors.Add(LineError(row.line, problem));
          return;
        }
        if (!note.empty()) report.warnings.Add(LineError(row.line, note));
        ++report.counts[static_cast<int>(item.change)];
        if (options.each_row) options.each_row({row.line, item.change, ShownText(item.isbn_key)});
        stock_change += item.stock_change;
        if (!options.dry_run && item.change != RowChange::kUnchanged) {
          writes.Store([&] { return StoreItem(store, item); });
        }
      });
  TakeFileFindings(file, "items", options.max_records, &report);
  if (!report.errors.empty() || options.dry_run) return report;
  std::vector<std::string> notes;
  writes.Finish([&] { return ChangeInventoryValue(store, stock_change, &notes); });
  for (std::string& note : notes) report.warnings.Add(std::move(note));
  return report;
}

}  // namespace qm::exchange
