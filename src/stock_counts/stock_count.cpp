// The count under way, its report and its application.
#include "stock_counts/stock_count.h"

#include <set>
#include <utility>

#include "records/inventory_record.h"
#include "records/inventory_value.h"
#include "records/text.h"
#include "store/io_status.h"

namespace qm::stock_counts {

namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;
using records::NameIndex;
using store::StoreStatus;

// Turns the entries of the count file into a count per title, compares that count with the
// inventory, and writes it back as the new quantities on hand. Reading replays the entries through
// the same step that takes a single scan, so a count read back matches one kept up scan by scan.
// The report and the application both walk the whole inventory and look each item up in the count.
// The report changes nothing in the store; the application updates records and then appends an
// applied entry, after which the next reading starts from an empty count.
const records::Span kQuantity = records::ItemSpan(&records::InventoryRecord::qtyOnHand);
const records::Span kCost = records::ItemSpan(&records::InventoryRecord::cost);
const records::Span kTitle = records::ItemSpan(&records::InventoryRecord::name);
constexpr size_t kQuantityWidth = 5;

int32_t OnHand(std::string_view record) {
  return static_cast<int32_t>(
      records::RoundToWhole(records::TextValue(SpanText(record, kQuantity))));
}

}  // namespace

CountRead ReadCountUnderWay(platform::FileSystem& files) {
  CountRead read;
  // The walk fills the count through the captured reference and its own result is stored only once
  // it ends, so the callback must not rely on read.walk.
  read.walk = WalkCounts(files, [&](const CountEntry& entry) {
    if (entry.applied) {
      // An applied entry closes everything before it: three scans, an applied entry and two scans
      // leave a count of two scans.
      read.count = CountUnderWay();
      return;
    }
    TakeScan(read.count, entry.scan);
  });
  return read;
}

std::optional<int32_t> CountAfter(int32_t now, const Scan& scan) {
  // The sum is made in 64 bits so that it cannot overflow before the range check. From 12, a scan
  // of 3 typed over gives 3, any other gives 15.
  const int64_t after =
      scan.how == ScanHow::kTypedOver ? int64_t{scan.quantity} : int64_t{now} + scan.quantity;
  if (after < 0 || after > kMaxCount) return std::nullopt;
  return static_cast<int32_t>(after);
}

void TakeScan(CountUnderWay& count, const Scan& scan) {
  // A title's first scan creates its entry at 0. An entry typed over with 0 stays in the map, so
  // that title still ranks as counted.
  int32_t& counted = count.counted[scan.isbn];
  const int32_t after = CountAfter(counted, scan).value_or(kMaxCount);
  // The total moves by the change, not by the scan's quantity: typing 5 over 12 takes 7 off. This
  // must come before counted is overwritten.
  count.copies += after - counted;
  counted = after;
  ++count.scans;
}

std::optional<std::string> AppendEntry(CountFile& file, const CountEntry& entry) {
  platform::IoStatus io = platform::IoStatus::kOk;
  switch (file.Append(entry, &io)) {
    case CountFile::Appended::kOk:
      return std::nullopt;
    case CountFile::Appended::kOtherFile:
      return std::string(kCountFileName) + " is not a stock count file";
    default:
      // Every other outcome lands here, and the platform's write result picks out a full disk so
      // that the user gets a message to act on.
      return store::StatusOfWrite(io) == StoreStatus::kDiskFull
                 ? "the disk is full (" + std::string(kCountFileName) + ")"
                 : std::string(kCountFileName) + " could not be written";
  }
}

StoreStatus BuildReport(store::RecordStore& store, const CountUnderWay& count,
                        CountReport* report) {
  *report = CountReport();
  // The count's keys that met an item on file; whatever is missing from it after the walk goes to
  // notOnFile.
  std::set<std::string> seen;
  std::string key;
  std::string record;
  StoreStatus status = store.GetFirst(NameIndex, kInventoryDataSlot, key, record);
  // An empty inventory is a normal end, not a failure: the loop is skipped and every counted title
  // is reported as not on file.
  if (status == StoreStatus::kEmptyFile) status = StoreStatus::kEndOfFile;
  while (status == StoreStatus::kOk) {
    ReportLine line;
    line.isbn = record.substr(0, records::kIsbnKeyLength);
    line.title = std::string(SpanText(record, kTitle));
    line.onHand = OnHand(record);
    const auto found = count.counted.find(records::IsbnKey(line.isbn));
    const bool counted = found != count.counted.end();
    if (counted) {
      line.counted = found->second;
      seen.insert(found->first);
    }
    // An uncounted title keeps counted at 0, so its whole stock is valued as a shortage: 4 on hand
    // gives a difference of -4.
    line.valueCents = records::ValueAtCost(line.difference(), SpanText(record, kCost));
    ReportTotals& totals = counted ? report->countedTotals : report->notCountedTotals;
    ++totals.titles;
    totals.onHand += line.onHand;
    totals.counted += line.counted;
    totals.valueCents += line.valueCents;
    (counted ? report->counted : report->notCounted).push_back(std::move(line));
    status = store.GetNext(NameIndex, kInventoryDataSlot, key, record);
  }
  for (const auto& [isbn, copies] : count.counted) {
    if (!seen.contains(isbn)) report->notOnFile.push_back(isbn);
  }
  // Reaching the end is the one success. On another status the report holds just the items walked
  // so far.
  return status == StoreStatus::kEndOfFile ? StoreStatus::kOk : status;
}

namespace {

// Money as "-1234.56", with no limit on the units.
std::string Amount(int64_t cents) {
  // Negating as unsigned keeps the lowest int64_t value defined. For -5 the size is 5, which gives
  // "0.05" and then "-0.05".
  const uint64_t size = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string text = std::to_string(size / 100) + "." + std::to_string(size % 100 / 10) +
                     std::to_string(size % 10);
  return cents < 0 ? "-" + text : text;
}

// The columns of a report line of a given width: ISBN, title, on hand, counted, difference,
// value.
struct Columns {
  size_t number;  // on hand and counted
  size_t title;
  static constexpr size_t kDifference = 6, kValue = 10;
  // The 31 is the ISBN key and its blank (11), the four blanks between columns (4), the difference
  // (6) and the value (10). Width 80 leaves 35 for the title, width 54 leaves 13. A width under 41
  // would wrap the unsigned subtraction. The title's width uses number, so number must stay
  // declared first.
  explicit Columns(size_t width) : number(width >= 80 ? 7 : 5), title(width - 31 - 2 * number) {}

  std::string Line(std::string_view first, std::string_view on_hand, std::string_view counted,
                   std::string_view difference, std::string_view value) const {
    return records::FitText(first, records::kIsbnKeyLength + 1 + title) + " " +
           records::RightAlignText(on_hand, number) + " " +
           records::RightAlignText(counted, number) + " " +
           records::RightAlignText(difference, kDifference) + " " +
           records::RightAlignText(value, kValue);
  }
};

std::string TitleLine(const Columns& c, const ReportLine& line, bool counted) {
  std::string title = line.title;
  while (!title.empty() && title.back() == ' ') title.pop_back();
  // An uncounted title shows a blank instead of 0, which tells it apart from one counted as 0.
  return c.Line(line.isbn + " " + records::FitText(title, c.title), std::to_string(line.onHand),
                counted ? std::to_string(line.counted) : "", std::to_string(line.difference()),
                Amount(line.valueCents));
}

std::string TotalLine(const Columns& c, std::string_view what, const ReportTotals& t,
                      bool counted) {
  return c.Line(std::string(what) + std::to_string(t.titles), std::to_string(t.onHand),
                counted ? std::to_string(t.counted) : "", std::to_string(t.counted - t.onHand),
                Amount(t.valueCents));
}

}  // namespace

std::vector<std::string> ReportLines(const CountReport& report, size_t width) {
  const Columns c(width);
  std::vector<std::string> lines;
  // The seven blanks after ISBN put the Title head over the title column, which starts after the
  // 10-character key and one blank.
  lines.push_back(c.Line("ISBN       Title", c.number >= 7 ? "On hand" : "Stock",
                         c.number >= 7 ? "Counted" : "Count", "Diff", "Value"));
  for (const ReportLine& line : report.counted) lines.push_back(TitleLine(c, line, true));
  if (!report.notCounted.empty()) {
    lines.push_back(records::FitText("Not counted:", width));
    for (const ReportLine& line : report.notCounted) lines.push_back(TitleLine(c, line, false));
  }
  if (!report.notOnFile.empty()) {
    lines.push_back(records::FitText("Counted but no longer on file (left out):", width));
    for (const std::string& isbn : report.notOnFile) {
      lines.push_back(records::FitText(isbn, width));
    }
  }
  lines.push_back(std::string(width, ' '));
  lines.push_back(TotalLine(c, "Titles counted: ", report.countedTotals, true));
  lines.push_back(TotalLine(c, "Not counted: ", report.notCountedTotals, false));
  for (std::string& line : lines) line = records::FitText(line, width);
  return lines;
}

ApplyOutcome ApplyCount(store::RecordStore& store, CountFile& file, const CountUnderWay& count,
                        bool uncounted_to_zero, const std::string& date, const std::string& time) {
  ApplyOutcome out;
  AppliedCount& applied = out.applied;
  applied.date = date;
  applied.time = time;
  applied.uncountedToZero = uncounted_to_zero;
  // Kept apart during the walk so that the applied lines list the counted titles first and the
  // zeroed ones after them, each group in ISBN order.
  std::vector<AppliedLine> zeroed;
  records::InventoryValueSum value;
  std::string key;
  std::string record;
  StoreStatus status = store.GetFirst(IsbnIndex, kInventoryDataSlot, key, record);
  if (status == StoreStatus::kEmptyFile) status = StoreStatus::kEndOfFile;
  while (status == StoreStatus::kOk) {
    const int32_t before = OnHand(record);
    const auto found = count.counted.find(key);
    std::optional<int32_t> after;
    if (found != count.counted.end()) {
      after = found->second;
      applied.lines.push_back({key, true, before, found->second});
      ++applied.titlesCounted;
      applied.copiesBefore += before;
      applied.copiesCounted += found->second;
    } else if (uncounted_to_zero && before != 0) {
      after = 0;
      zeroed.push_back({key, false, before, 0});
      ++applied.titlesZeroed;
      applied.copiesZeroed += before;
    }
    // Tests whether a new quantity was chosen, not its value, so a count of 0 is written too.
    if (after) {
      const std::string text = records::RightAlign(*after, kQuantityWidth);
      // Compares the stored text, not the number, so a field holding the same quantity in another
      // form is also rewritten.
      if (SpanText(record, kQuantity) != text) {
        records::PutSpan(record, kQuantity, text);
        status = store.UpdateRecord(kInventoryDataSlot, record);
        if (status != StoreStatus::kOk) break;
      }
    }
    // Must follow the update of the record, so that the sum uses the new quantity.
    value.Add(record);
    status = store.GetNext(IsbnIndex, kInventoryDataSlot, key, record);
  }
  // A failed update breaks out to here as well. No applied entry is appended, but records already
  // updated stay changed until the caller rolls back.
  if (status != StoreStatus::kEndOfFile) {
    out.status = status;
    out.failure = std::string(records::kInventoryDataFileName) + " could not be walked";
    return out;
  }
  applied.inventoryValueCents = value.cents();
  applied.lines.insert(applied.lines.end(), zeroed.begin(), zeroed.end());
  CountEntry entry;
  entry.applied = true;
  entry.count = std::move(applied);
  out.failure = AppendEntry(file, entry);
  // The count is moved back so that the caller gets it even when the append failed. In that case
  // status is still kOk, and failure alone tells of it.
  out.applied = std::move(entry.count);
  return out;
}

}  // namespace qm::stock_counts
