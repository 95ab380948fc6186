// A supplier's delivery file: the rows checked and planned, then stored as one transaction through
// the deliveries' own finishing step.
#include "exchange/delivery_import.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

#include "deliveries/apply_delivery.h"
#include "deliveries/delivery_file.h"
#include "exchange/import_store.h"
#include "records/inventory_record.h"
#include "records/money.h"
#include "records/text.h"

namespace qm::exchange {

namespace {

using records::InventoryRecord;
using records::IsbnIndex;
using records::ItemSpan;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

// The columns of a delivery file, in the order a file without a header row gives them.
constexpr std::array kDeliveryColumns = {
    Column{"ISBN", "isbn|isbn10|isbn13|key|ean|barcode", ValueKind::kIsbn,
           ItemSpan(&InventoryRecord::isbn)},
    Column{"Quantity", "quantity|qty|copies|count|received", ValueKind::kWhole,
           ItemSpan(&InventoryRecord::qtyOnHand)},
    Column{"Cost", "cost|costprice|unitcost", ValueKind::kMoney, ItemSpan(&InventoryRecord::cost)},
    Column{"Title", "title|name|booktitle", ValueKind::kText, ItemSpan(&InventoryRecord::name)},
    Column{"Price", "price|sellprice|sellingprice|retailprice|listprice", ValueKind::kMoney,
           ItemSpan(&InventoryRecord::sellPrice)},
};

// It is not among kDeliveryColumns, so a file cannot name a supplier of its own. ImportDelivery
// uses it only to check the supplier option by the rules of the item's source field, because new
// titles store that text there.
constexpr Column kSupplierColumn{"Supplier", "supplier", ValueKind::kText,
                                 ItemSpan(&InventoryRecord::source)};

// The separator of a line: the one of comma, semicolon and tab it holds most of (a comma when
// it holds none).
char SeparatorOf(std::string_view line) {
  // The comparison below is strict, so a tie stays with the earlier candidate: "a,b;c" gives the
  // comma. A line such as 0140449132;2;4,50;5,95 holds three semicolons and two commas and is
  // split at the semicolon.
  char best = ',';
  size_t most = 0;
  for (char c : {',', ';', '\t'}) {
    const auto n = static_cast<size_t>(std::count(line.begin(), line.end(), c));
    if (n > most) {
      most = n;
      best = c;
    }
  }
  return best;
}

// The file with a header row before it when its first line names none of the columns (*added
// then set).
std::string WithHeaderRow(std::string_view csv, bool* added) {
  *added = false;
  // Without a line break find answers npos and the whole text is the first line. An empty text is
  // handled too: it names no column, so it gets a header row and is later refused for holding no
  // rows.
  const std::string_view first = csv.substr(0, csv.find('\n'));
  const char separator = SeparatorOf(first);
  size_t at = 0;
  // The bound is inclusive so that an empty field after a trailing separator is still looked at:
  // for "a," the fields start at 0 and 2, and then at becomes 3 and the loop ends. In the last
  // field find answers npos, which min turns into the end of the line.
  while (at <= first.size()) {
    const size_t end = std::min(first.find(separator, at), first.size());
    std::string field(first.substr(at, end - at));
    // Quotes and the carriage return of a CRLF ending are dropped before the comparison, otherwise
    // a quoted or last heading would match no spelling.
    std::erase(field, '"');
    std::erase(field, '\r');
    const std::string spelling = HeaderSpelling(field);
    for (const Column& column : kDeliveryColumns) {
      std::string_view names = column.spelling;
      // Each column's spellings are one text parted by bars, taken off the front one at a time. A
      // single field equal to one of them is enough to treat the line as a header, and the file is
      // handed back unchanged.
      while (!names.empty()) {
        const size_t bar = names.find('|');
        if (names.substr(0, bar) == spelling) return std::string(csv);
        names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
      }
    }
    at = end + 1;
  }
  // The header is joined with the separator found in the first line, so that the row put in front
  // splits the same way as the rows after it.
  std::string header;
  for (const Column& column : kDeliveryColumns) {
    if (!header.empty()) header += separator;
    header += column.header;
  }
  *added = true;
  return header + "\r\n" + std::string(csv);
}

// The messages with their "line N: " counted in the file as it came, without the header row
// put before it.
Listed InFileLines(const Listed& listed, int shift) {
  Listed out;
  out.left_off = listed.left_off;
  for (const std::string& line : listed.lines) {
    const size_t colon = line.find(':');
    int number = 0;
    if (shift != 0 && line.starts_with("line ") && colon != std::string::npos &&
        std::all_of(line.begin() + 5, line.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        colon > 5) {
      number = std::stoi(line.substr(5, colon - 5));
      out.lines.push_back(LineError(number - shift, line.substr(colon + 2)));
    } else {
      out.lines.push_back(line);
    }
  }
  return out;
}

// Only trailing blanks go; leading ones stay, which is why PlanRow tests a title's first character
// separately. A text of blanks alone becomes empty.
std::string Trimmed(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// One row planned: the delivery's line, and the new item when the book is not on file.
struct Planned {
  // PlanRow sets it to the row's number in the checked text, and ImportDelivery then takes off the
  // added header row, so that AddNewItem's errors name the line of the file as it came.
  int line = 0;
  deliveries::DeliveryLine delivery_line;
  std::string new_record;  // empty for a book on file
};

// Plans one sound row against the store. Empty when it can be received, else the problem; the
// report's line for it goes into *said.
std::string PlanRow(store::RecordStore& store, const CheckedRow& row, const std::string& supplier,
                    Planned* planned, std::string* said) {
  planned->line = row.line;
  const std::string* isbn = row.Value(ValueKind::kIsbn);
  const std::string* quantity = row.Value(ValueKind::kWhole);
  const std::string* cost = row.Value(ValueKind::kMoney);
  const std::string* title = row.Value(ValueKind::kText);
  if (isbn == nullptr || isbn->empty()) return "no ISBN";
  if (quantity == nullptr || quantity->empty()) return "no quantity";
  // The text is turned into a whole number before the range check, and the check comes before the
  // cast to 32 bits below, so the cast cannot lose anything.
  const int64_t copies = records::RoundToWhole(records::TextValue(*quantity));
  if (copies < 1 || copies > 99999) return "the quantity must be 1 to 99999 copies";
  std::string price;
  // Cost and Price are both of kind kMoney, so the kind alone cannot tell them apart and the price
  // is picked by its header. Without a Price column it stays empty, and a new item is stored with
  // a blank price.
  for (const auto& [column, value] : row.values) {
    if (column->header == "Price") price = value;
  }
  std::string key = *isbn;
  std::string record;
  const StoreStatus found = store.FindRecord(IsbnIndex, kInventoryDataSlot, key, record);
  deliveries::DeliveryLine& line = planned->delivery_line;
  line.isbn = records::IsbnKey(*isbn);
  line.quantity = static_cast<int32_t>(copies);
  const bool has_cost = cost != nullptr && !cost->empty();
  if (found == StoreStatus::kOk) {
    line.title = std::string(records::SpanText(record, ItemSpan(&InventoryRecord::name)));
    const std::string_view on_file_cost =
        records::SpanText(record, ItemSpan(&InventoryRecord::cost));
    // A cost in the file goes before the one on record; a row without a cost uses the item's own,
    // so a reorder needs only ISBN and quantity.
    line.costCents = records::Cents(records::TextValue(has_cost ? *cost : on_file_cost));
    const std::string_view on_hand =
        records::SpanText(record, ItemSpan(&InventoryRecord::qtyOnHand));
    // Asked while planning, so that a sum the stock field cannot hold refuses the file before
    // anything is written.
    if (!deliveries::AddedQuantity(on_hand, copies)) {
      return "the quantity on hand would be too large for its field";
    }
    *said = ShownText(line.isbn) + " " + ShownText(line.title) + ": " + std::to_string(copies) +
            " copies added to " +
            std::to_string(records::RoundToWhole(records::TextValue(on_hand))) + " on hand";
    return "";
  }
  // An empty file counts as "not found" as well, so that a first delivery can fill an inventory
  // without records. Other statuses are read failures and must not turn a book into a new title.
  if (found != StoreStatus::kKeyNotFound && found != StoreStatus::kEmptyFile) {
    return StatusError(found);
  }
  // The tests run in this order because the first character may be read only once the title is
  // known not to be empty.
  if (title == nullptr || Trimmed(*title).empty() || (*title)[0] == ' ') {
    return "a new title needs its title";
  }
  if (!has_cost) return "a new title needs its cost";
  // The quantity is deliberately absent from the fields set here: StoreDelivery adds the item
  // first, and the finishing step then adds the delivered copies to it as it does for a book on
  // file. Setting it here too would count them twice.
  records::ItemFields fields = records::ItemFields::Blank();
  fields.Field(1) = line.isbn;
  fields.Field(2) = *title;
  fields.Field(4) = supplier;
  fields.Field(6) = *cost;
  fields.Field(7) = price;
  for (int i = 0; i < records::kItemFieldCount; ++i) {
    fields.texts[i] = records::FitText(fields.texts[i], records::kItemFieldWidths[i]);
  }
  planned->new_record = records::PackItem(fields).record;
  // The title is read back from the packed record, so the delivery's line carries the text as
  // stored, after fitting to the field's width.
  line.title =
      std::string(records::SpanText(planned->new_record, ItemSpan(&InventoryRecord::name)));
  line.costCents = records::Cents(records::TextValue(*cost));
  *said = "new title " + ShownText(line.isbn) + " " + ShownText(line.title) + ": " +
          std::to_string(copies) + " copies";
  return "";
}

// Stores a new item with the lowest free name suffix, then its ISBN key.
std::string AddNewItem(store::RecordStore& store, const Planned& planned) {
  records::PackedItem packed{planned.new_record, planned.delivery_line.isbn,
                             records::NameKey(planned.new_record)};
  // The free suffix is looked for while storing, not while planning, so two new titles of the same
  // name in one delivery also get different ones: the second finds the first's key taken and moves
  // on.
  StoreStatus status =
      store.AddRecord(NameIndex, kInventoryDataSlot, packed.nameKey, packed.record);
  while (status == StoreStatus::kKeyExists) {
    if (!records::AdvanceItemSuffix(packed)) {
      return LineError(planned.line, "the title is held by " +
                                         std::to_string(records::kMaxSameName) +
                                         " items already; no more can have it");
    }
    status = store.AddRecord(NameIndex, kInventoryDataSlot, packed.nameKey, packed.record);
  }
  // AddKey is given no record, so it must follow the AddRecord that stored this item directly. If
  // it fails, the error leads the caller to roll the item back.
  if (status == StoreStatus::kOk)
    status = store.AddKey(IsbnIndex, kInventoryDataSlot, packed.isbnKey);
  return status == StoreStatus::kOk ? "" : LineError(planned.line, StatusError(status));
}

// The steps of the one transaction. Empty when all went well.
std::string StoreDelivery(store::RecordStore& store, deliveries::DeliveryFile& file,
                          const std::vector<Planned>& plan, const deliveries::DeliveryEntry& begun,
                          const deliveries::DeliveryEntry& finished,
                          std::vector<std::string>* notes) {
  // New items go in before the delivery is applied, because its lines add stock to items that have
  // to be on file by then. Any text returned from here on makes ImportDelivery roll back.
  for (const Planned& planned : plan) {
    if (planned.new_record.empty()) continue;
    if (std::string failed = AddNewItem(store, planned); !failed.empty()) return failed;
  }
  if (std::string failed = deliveries::AppendEntry(file, begun); !failed.empty()) return failed;
  if (std::string failed = deliveries::ApplyDelivery(
          store, file, finished,
          [&](int64_t cents) { return ChangeInventoryValue(store, cents, notes); });
      !failed.empty()) {
    return failed;
  }
  // The list is built before the loop starts, so all three flushes are carried out, in this order,
  // even when the first fails; the loop then reports the first failure.
  for (StoreStatus flushed : {store.FlushKeyFile(IsbnIndex, 0), store.FlushKeyFile(NameIndex, 0),
                              store.FlushDataFile(kInventoryDataSlot, 0)}) {
    if (flushed != StoreStatus::kOk) return "the files' headers: " + StatusError(flushed);
  }
  return "";
}

}  // namespace

DeliveryImportReport ImportDelivery(store::RecordStore& store, std::string_view csv,
                                    const DeliveryImportOptions& options) {
  DeliveryImportReport report;
  std::string problem;
  const std::optional<std::string> supplier =
      ImportValue(kSupplierColumn, options.supplier, &problem);
  if (!supplier || Trimmed(*supplier).empty()) {
    report.errors.Add("the supplier: " + (supplier ? std::string("it is empty") : problem));
    return report;
  }
  // The state of the deliveries is settled before any row is read, since the plan takes its
  // delivery number from it and a second delivery must not begin while one is open.
  const deliveries::DeliveriesState state = deliveries::ReadDeliveries(store.files());
  if (!state.walk.readable || state.walk.damage) {
    report.errors.Add(std::string(deliveries::kDeliveriesFileName) +
                      " is damaged or cannot be read (see quillmark-check)");
    return report;
  }
  if (state.underWay.begun) {
    report.errors.Add(
        "a delivery is under way on the receiving screen: finish or drop it there "
        "first");
    return report;
  }
  report.delivery = state.underWay.delivery;

  const int32_t live = LiveRecords(store, kInventoryDataSlot);
  std::vector<Planned> plan;
  std::map<std::string, int> lines_of;
  bool header_added = false;
  std::istringstream text(WithHeaderRow(csv, &header_added));
  const int shift = header_added ? 1 : 0;
  RowLimits limits;
  limits.most_rows = deliveries::kMaxLines;
  const CheckedFile file = CheckRowsWithKey(
      text, kDeliveryColumns, {ValueKind::kIsbn}, "the ISBN", limits, [&](const CheckedRow& row) {
        // The callback only plans and never writes, so one run can report the problems of many
        // rows.
        Planned planned;
        std::string said;
        std::string failed = PlanRow(store, row, *supplier, &planned, &said);
        planned.line -= shift;
        // The map is keyed by the ISBN as PlanRow normalized it, so two spellings of one key count
        // as duplicates. A row refused before its ISBN was set enters under an empty key, which
        // does no harm: duplicates matter only for rows that passed, and its own error already
        // refuses the file.
        const auto [earlier, first] = lines_of.emplace(planned.delivery_line.isbn, row.line);
        if (failed.empty() && !first) {
          failed = "the ISBN is on line " + std::to_string(earlier->second - shift) + " already";
        }
        if (failed.empty() && !planned.new_record.empty() &&
            live + report.new_titles > options.max_records) {
          failed = LimitError("items", options.max_records);
        }
        if (!failed.empty()) {
          report.errors.Add(LineError(row.line - shift, failed));
          return;
        }
        if (!planned.new_record.empty()) ++report.new_titles;
        report.lines.push_back(std::move(said));
        plan.push_back(std::move(planned));
      });
  report.separator = file.separator;
  // The row checker counts in the text with the added header, so its messages are shifted here.
  // Those added by the callback are shifted already and must not go through InFileLines again.
  PutFirst(InFileLines(file.errors, shift), &report.errors);
  PutFirst(InFileLines(file.warnings, shift), &report.warnings);
  if (file.beyond_line > 0) {
    report.errors.Add(
        LineError(file.beyond_line - shift,
                  "a delivery holds " + std::to_string(deliveries::kMaxLines) + " lines at most"));
  }
  if (report.errors.empty() && plan.empty()) report.errors.Add("the file holds no rows");
  if (!report.errors.empty()) return report;

  deliveries::DeliveryUnderWay delivery = state.underWay;
  delivery.supplier = *supplier;
  for (const Planned& planned : plan) delivery.lines.push_back(planned.delivery_line);
  // The totals come from the entry that would be stored, so a dry run reports the same copies and
  // cost as the real one.
  const deliveries::DeliveryEntry finished =
      deliveries::FinishedEntry(delivery, options.date, options.time);
  report.copies = finished.copies;
  report.cost_cents = finished.costCents;
  if (options.dry_run) return report;

  // The begun entry shares the finished one's number, supplier and time but carries no lines or
  // totals; those belong to the finishing entry alone.
  deliveries::DeliveryEntry begun = finished;
  begun.kind = deliveries::EntryKind::kBegun;
  begun.lines.clear();
  begun.copies = begun.costCents = 0;
  deliveries::DeliveryFile deliveries_file;
  // Opened before the transaction begins, so a failure here leaves nothing to roll back.
  if (deliveries_file.Open(store.files()) != platform::IoStatus::kOk) {
    report.errors.Add(std::string(deliveries::kDeliveriesFileName) + " cannot be opened");
    return report;
  }
  if (const StoreStatus begin = store.BeginTransaction(); begin != StoreStatus::kOk) {
    report.errors.Add("the shop's files cannot be written: " + StatusError(begin));
    return report;
  }
  std::vector<std::string> notes;
  const std::string failed = StoreDelivery(store, deliveries_file, plan, begun, finished, &notes);
  if (!failed.empty()) {
    store.RollbackTransaction();
    report.errors.Add(failed);
    return report;
  }
  if (const StoreStatus committed = store.CommitTransaction(); committed != StoreStatus::kOk) {
    report.errors.Add("the shop's files could not be saved: " + StatusError(committed));
    return report;
  }
  // Notes wait until the commit has succeeded, so a delivery that was rolled back leaves no
  // remarks about values it never stored.
  for (std::string& note : notes) report.warnings.Add(std::move(note));
  report.written = true;
  return report;
}

}  // namespace qm::exchange
