// The engines of the comparison behind one face: our record store, SQLite tables with the same
// keys and record blobs (as a user would set it up first, and tuned), and the disk itself. Each
// works in a folder of its own files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "compare_items.h"
#include "doubles/counting_file_system.h"

namespace qm::bench {

class Engine {
 public:
  virtual ~Engine() = default;
  // Empty files (or database) in the folder, opened.
  virtual void Create() = 0;
  // Closes and opens again: every cache starts cold.
  virtual void Reopen() = 0;
  virtual void Close() = 0;
  // durable: the add or delete is on the disk when the call returns (flush with commit for
  // ours, synchronous=FULL for SQLite); otherwise it is handed to the operating system.
  virtual bool Insert(const Item& item, bool durable) = 0;
  virtual bool Find(const Item& item) = 0;
  // Walks every record in key order; answers how many.
  virtual int64_t Walk() = 0;
  virtual bool Delete(const Item& item, bool durable) = 0;
  // Calls that reached the operating system so far (the engine runs alone while it is timed, so
  // the difference over a timed stretch is its own).
  virtual doubles::FileCalls Calls() const = 0;
  // True for an engine that keeps no records (the disk's limit): only its durable changes count.
  virtual bool durable_only() const { return false; }
};

std::unique_ptr<Engine> MakeOurStore(const Shape& shape, const std::string& folder);

// How a SQLite database is set up.
struct SqliteSetup {
  // "DELETE" (SQLite's default rollback journal) or "WAL".
  const char* journal;
  // false: as a user would write it first (rowid tables with a unique index per key, the
  // default locking, a WAL made anew at each open). true: as a careful user tunes it for one
  // process: locking_mode=EXCLUSIVE, WITHOUT ROWID tables keyed as ours (the title key or the
  // customer name is the primary key, the ISBN a unique index), and a WAL kept between opens.
  bool tuned;
};
inline constexpr SqliteSetup kSqliteRollback{"DELETE", false};
inline constexpr SqliteSetup kSqliteWal{"WAL", false};
inline constexpr SqliteSetup kSqliteTunedWal{"WAL", true};
std::unique_ptr<Engine> MakeSqlite(const Shape& shape, const std::string& folder,
                                   const SqliteSetup& setup);

// The disk's limit for a durable change: each add or delete is one 4 KiB pwrite into a file
// grown and synced beforehand, then one fdatasync. It stores nothing.
std::unique_ptr<Engine> MakeDiskLimit(const std::string& folder);

}  // namespace qm::bench
