// Reading a CSV file into the inventory or the customers, one row at a time: a first reading of the
// file checks every row and plans it against the store without writing (a dry run), and only a
// file found sound is read again and stored, a transaction every kRowsPerTransaction rows, so
// that the memory an import takes does not grow with the file or the shop.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/import_rows.h"
#include "store/record_store.h"

namespace qm::exchange {

enum class RowChange { kAdded, kUpdated, kUnchanged };

// What became of one row: its line in the file, and the record it names (the item's key or the
// customer's name, UTF-8).
struct RowOutcome {
  int line = 0;
  RowChange change = RowChange::kUnchanged;
  std::string what;
};

struct ImportReport {
  char separator = ',';                      // what the header row was read as separated by
  std::vector<std::string> unknown_columns;  // headers of columns read past, as shown
  Listed errors;                             // each "line N: ..."; any error: nothing was written
  Listed warnings;       // each "line N: ...": what was stored with a remark (a cut, a negative
                         // quantity, one of two ISBNs read past)
  int counts[3] = {};    // rows added, updated, unchanged (or, on a dry run, that would be)
  bool written = false;  // the changes are on file (committed)
  // The rows whose changes were committed before a write failed (0 when none failed).
  int stored_before_failure = 0;
  int Count(RowChange change) const { return counts[static_cast<int>(change)]; }
};

// The changed rows stored in one transaction of a writing import: its pages, and the log's copy
// of them, stay in memory until it commits.
inline constexpr int kRowsPerTransaction = 1000;

struct ImportOptions {
  // The add limit of the file: a new record is refused while the data file already counts more
  // than this many live records (the entry screens' limit).
  int32_t max_records = 0;
  // Check and report, but write nothing.
  bool dry_run = false;
  // Cut a text too long for its member to the member's width (each cut a warning) instead of
  // refusing the file.
  bool truncate = false;
  // Told what becomes of each row without an error, in file order (may be empty).
  std::function<void(const RowOutcome&)> each_row;
};

// The inventory from a CSV file, read once, one row at a time (see CheckRows: reading stops at the
// first sound row beyond the add limit). Without dry_run the file must have been found sound by a
// dry run on the same store: its changes are then written as it is read, kRowsPerTransaction rows
// a transaction; should a write fail, the transactions committed before stand (their rows are
// counted in stored_before_failure) and the file can be imported again to store the rest. The
// header row names the columns (columns.h: any of their spellings). The item's key is the ISBN-13's
// where a row gives one (a spreadsheet may have cut the ISBN's leading zeros), else the ISBN's; an
// ISBN of digits that is not on file, and that the zeros a spreadsheet drops make an ISBN-10 with
// its right check digit, is that ISBN-10. A key not on file is added as the inventory screen's Add
// adds it (name key with the lowest free suffix, a title required, the add limit); an item on file
// has only the columns the file gives changed (a value equal to the stored one leaves its text as
// stored), and gets a new name key when its upper-cased title changes. An empty value blanks its
// member. The value of the inventory in QMKCNFG.DAT (when the shop has one) changes by what the
// import changes in quantity on hand times cost, each item taken to the cent as the utilities'
// count takes it, in the last transaction. The store must have data slot 1 with key slots 1 and 2
// open and no transaction open.
ImportReport ImportInventory(store::RecordStore& store, std::istream& csv,
                             const ImportOptions& options);

// The customers from a CSV text, whose Name column must be given. The rows of one upper-cased
// name stand for the customers of that name on file in list order: the first such row for the
// first of them, the second for the second, and rows beyond them are new customers, added as the
// customer screen's Add adds them (suffix rule, add limit). A customer on file keeps its name
// and suffix as stored (a change of letter case only is not stored, as on the screen); its other
// members given are changed. Read and written as ImportInventory is. The store must have data
// slot 0 and key slot 0 open.
ImportReport ImportCustomers(store::RecordStore& store, std::istream& csv,
                             const ImportOptions& options);

}  // namespace qm::exchange
