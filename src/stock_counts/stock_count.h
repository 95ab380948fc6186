// The count under way (what QMKCOUNT.DAT holds after its last applied count), a scan of it, its
// report against the inventory on file, and its application to the inventory: without the
// screens, over the record store and its files, for the stock screens and the tests alike.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stock_counts/count_file.h"
#include "store/record_store.h"
#include "store/store_status.h"

namespace qm::stock_counts {

// Each title counted so far, by its ISBN key, with the copies counted.
struct CountUnderWay {
  std::map<std::string, int32_t> counted;
  uint64_t scans = 0;  // entries since the last applied count
  int64_t copies = 0;  // the copies counted, every title together
};

struct CountRead {
  CountWalk walk;
  CountUnderWay count;
  // The file can take the next entry: it is readable and sound to its end.
  bool sound() const { return walk.readable && !walk.damage; }
};

// The count under way in files (the store's files, to see what is committed), read one entry at
// a time.
CountRead ReadCountUnderWay(platform::FileSystem& files);

// The title's count after `scan` from `now`; nothing when it would pass kMaxCount.
std::optional<int32_t> CountAfter(int32_t now, const Scan& scan);
// `scan` taken into `count` (the caller has checked CountAfter).
void TakeScan(CountUnderWay& count, const Scan& scan);

// Appends one entry through a file opened for the open transaction; nothing when it is written,
// otherwise what went wrong in words (the caller undoes the transaction).
std::optional<std::string> AppendEntry(CountFile& file, const CountEntry& entry);

// ---- The report ------------------------------------------------------------------------------

struct ReportLine {
  std::string isbn;   // the 10-character key
  std::string title;  // the 50-character title
  int32_t onHand = 0;
  int32_t counted = 0;     // 0 for a title not counted
  int64_t valueCents = 0;  // the difference (counted - on hand) at cost
  int32_t difference() const { return counted - onHand; }
};

struct ReportTotals {
  uint64_t titles = 0;
  int64_t onHand = 0;
  int64_t counted = 0;
  int64_t valueCents = 0;
};

struct CountReport {
  std::vector<ReportLine> counted;     // in title order
  std::vector<ReportLine> notCounted;  // in title order; their difference is that of a 0
  std::vector<std::string> notOnFile;  // ISBN keys counted but no longer on file
  ReportTotals countedTotals;
  ReportTotals notCountedTotals;
};

// The count against every item of the inventory (data slot 1, walked in the order of the name
// index, slot 2). kOk, or the store's status that broke the walk off.
store::StoreStatus BuildReport(store::RecordStore& store, const CountUnderWay& count,
                               CountReport* report);

// The report as text lines of `width` characters (54 for the screen's text lines, 80 for the
// printer): a line of column heads, the titles counted, then those not counted, then the totals.
std::vector<std::string> ReportLines(const CountReport& report, size_t width);

// ---- Applying --------------------------------------------------------------------------------

struct ApplyOutcome {
  store::StoreStatus status = store::StoreStatus::kOk;  // the store's, when a step failed
  std::optional<std::string> failure;                   // what went wrong, in words
  AppliedCount applied;                                 // what was written
};

// Applies the count inside the caller's open store transaction: every item of the inventory
// (data slot 1, in the order of the ISBN index, slot 1) counted takes its counted quantity as
// qtyOnHand, and with `uncounted_to_zero` every item not counted takes 0; the value at cost of
// the inventory on hand is summed over every item as it then stands; and the applied count is
// appended through `file`. Only the records whose quantity changes are written. On a failure
// the caller rolls the transaction back.
ApplyOutcome ApplyCount(store::RecordStore& store, CountFile& file, const CountUnderWay& count,
                        bool uncounted_to_zero, const std::string& date, const std::string& time);

}  // namespace qm::stock_counts
