// The two engines of the comparison behind one face: our record store and a SQLite table with
// the same keys and record blobs. Each works in a folder of its own files.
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
  // Calls that reached the operating system so far.
  virtual doubles::FileCalls Calls() const = 0;
};

std::unique_ptr<Engine> MakeOurStore(const Shape& shape, const std::string& folder);
// journal: "DELETE" (SQLite's default rollback journal) or "WAL".
std::unique_ptr<Engine> MakeSqlite(const Shape& shape, const std::string& folder,
                                   const std::string& journal);

}  // namespace qm::bench
