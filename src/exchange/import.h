// Reading a CSV file into the inventory or the customers: every row checked before anything is
// written, then the whole file stored as one transaction of the record store.
#pragma once

#include <cstdint>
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
  std::vector<std::string> unknown_columns;  // headers of columns read past, as shown
  Listed errors;                             // each "line N: ..."; any error: nothing was written
  Listed warnings;  // each "line N: ...": what was stored with a remark (a cut, a negative
                    // quantity, one of two ISBNs read past)
  std::vector<RowOutcome> rows;  // what was (or, on a dry run, would be) done
  bool written = false;          // the changes are on file (committed)
  int Count(RowChange change) const;
};

struct ImportOptions {
  // The add limit of the file: a new record is refused while the data file already counts more
  // than this many live records (the entry screens' limit).
  int32_t max_records = 0;
  // Check and report, but write nothing.
  bool dry_run = false;
  // Cut a text too long for its member to the member's width (each cut a warning) instead of
  // refusing the file.
  bool truncate = false;
};

// The first step of an import, which needs no store: the file read and every row checked (see
// CheckRows), with the rows a file of the add limit can hold at most. The same checked file can
// then be imported into more than one store (a dry run on copies, then the shop's own files).
CheckedFile CheckInventoryFile(std::istream& csv, const ImportOptions& options);
CheckedFile CheckCustomerFile(std::istream& csv, const ImportOptions& options);

// The inventory from a checked file. The header row names the columns (columns.h: any of their
// spellings). The item's key is the ISBN-13's where a row gives one (a spreadsheet may have cut
// the ISBN's leading zeros), else the ISBN's; an ISBN of digits that is not on file, and that
// the zeros a spreadsheet drops make an ISBN-10 with its right check digit, is that ISBN-10.
// A key not on file is added as the inventory screen's Add adds it (name key with the lowest
// free suffix, a title required, the add limit); an item on file has only the columns the file
// gives changed (a value equal to the stored one leaves its text as stored), and gets a new name
// key when its upper-cased title changes. An empty value blanks its member. The value of the
// inventory in QMKCNFG.DAT (when the shop has one) changes by what the import changes in
// quantity on hand times cost, each item taken to the cent as the utilities' count takes it,
// in the same transaction. The store must have data slot 1 with key slots 1 and 2 open and no
// transaction open.
ImportReport ImportInventory(store::RecordStore& store, const CheckedFile& file,
                             const ImportOptions& options);
// Both steps over a CSV text.
ImportReport ImportInventory(store::RecordStore& store, std::string_view csv,
                             const ImportOptions& options);

// The customers from a CSV text, whose Name column must be given. The rows of one upper-cased
// name stand for the customers of that name on file in list order: the first such row for the
// first of them, the second for the second, and rows beyond them are new customers, added as the
// customer screen's Add adds them (suffix rule, add limit). A customer on file keeps its name
// and suffix as stored (a change of letter case only is not stored, as on the screen); its other
// members given are changed. The store must have data slot 0 and key slot 0 open.
ImportReport ImportCustomers(store::RecordStore& store, const CheckedFile& file,
                             const ImportOptions& options);
ImportReport ImportCustomers(store::RecordStore& store, std::string_view csv,
                             const ImportOptions& options);

}  // namespace qm::exchange
