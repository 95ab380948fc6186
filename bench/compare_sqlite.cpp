// SQLite doing the comparison's work: one statement per operation in autocommit, the durability
// chosen per operation with PRAGMA synchronous, set up as a user would first or tuned.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "compare_engines.h"
#include "sqlite_counting_vfs.h"

namespace qm::bench {
namespace {

class Sqlite : public Engine {
 public:
  Sqlite(const Shape& shape, const std::string& folder, const SqliteSetup& setup)
      : inventory_(shape.order_key_length > 0), path_(folder + "/bench.sqlite"), setup_(setup) {
    RegisterCountingVfs();
  }
  ~Sqlite() override { Close(); }

  void Create() override {
    Close();
    for (const char* end : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path_ + end);
    Open();
    // Tuned: the records live in the B-tree of the key the walks and deletes go by, as ours
    // under their title key; the ISBN is an index beside it, as our second key file.
    const char* rowid = setup_.tuned ? " WITHOUT ROWID" : "";
    if (inventory_) {
      Exec(std::string(setup_.tuned ? "CREATE TABLE item(title BLOB PRIMARY KEY, "
                                    : "CREATE TABLE item(title BLOB NOT NULL, ") +
           "isbn BLOB NOT NULL, rec BLOB NOT NULL)" + rowid);
      Exec("CREATE UNIQUE INDEX item_isbn ON item(isbn)");
      if (!setup_.tuned) Exec("CREATE UNIQUE INDEX item_title ON item(title)");
    } else {
      Exec(std::string(setup_.tuned ? "CREATE TABLE customer(name BLOB PRIMARY KEY, "
                                    : "CREATE TABLE customer(name BLOB NOT NULL, ") +
           "rec BLOB NOT NULL)" + rowid);
      if (!setup_.tuned) Exec("CREATE UNIQUE INDEX customer_name ON customer(name)");
    }
    Prepare();
  }
  void Reopen() override {
    Close();
    Open();
    Prepare();
  }
  void Close() override {
    for (sqlite3_stmt* s : {insert_, find_, walk_, delete_}) sqlite3_finalize(s);
    insert_ = find_ = walk_ = delete_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
  }

  bool Insert(const Item& item, bool durable) override {
    Durable(durable);
    if (inventory_) {
      Bind(insert_, 1, item.order_key);
      Bind(insert_, 2, item.lookup_key);
      Bind(insert_, 3, item.record);
    } else {
      Bind(insert_, 1, item.lookup_key);
      Bind(insert_, 2, item.record);
    }
    return Done(insert_) == SQLITE_DONE;
  }
  bool Find(const Item& item) override {
    Bind(find_, 1, item.lookup_key);
    bool found = sqlite3_step(find_) == SQLITE_ROW;
    if (found) Copy(find_, 0, &record_);
    sqlite3_reset(find_);
    return found;
  }
  int64_t Walk() override {
    int64_t n = 0;
    std::string key;
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      Copy(walk_, 0, &key);
      Copy(walk_, 1, &record_);
      ++n;
    }
    sqlite3_reset(walk_);
    return n;
  }
  bool Delete(const Item& item, bool durable) override {
    Durable(durable);
    Bind(delete_, 1, inventory_ ? item.order_key : item.lookup_key);
    return Done(delete_) == SQLITE_DONE && sqlite3_changes(db_) == 1;
  }
  doubles::FileCalls Calls() const override { return SqliteCounts(); }

 private:
  void Open() {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        RegisterCountingVfs()) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db_));
      std::exit(1);
    }
    if (setup_.tuned) {
      // One process: the lock is taken once and kept, and the WAL index lives in the process's
      // memory instead of a shared-memory file. The WAL file stays when the database closes, so
      // an open finds it in place instead of making it anew.
      Exec("PRAGMA locking_mode=EXCLUSIVE");
      int keep = 1;
      sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    }
    Exec(std::string("PRAGMA journal_mode=") + setup_.journal);
    // A page cache as large as our read caches can grow: two key files of up to 32 MiB and a
    // data file of up to 64 MiB.
    Exec("PRAGMA cache_size=-131072");
    synchronous_ = -1;
    Durable(false);
  }
  void Prepare() {
    if (inventory_) {
      insert_ = Statement("INSERT INTO item(title, isbn, rec) VALUES(?, ?, ?)");
      find_ = Statement("SELECT rec FROM item WHERE isbn = ?");
      walk_ = Statement("SELECT title, rec FROM item ORDER BY title");
      delete_ = Statement("DELETE FROM item WHERE title = ?");
    } else {
      insert_ = Statement("INSERT INTO customer(name, rec) VALUES(?, ?)");
      find_ = Statement("SELECT rec FROM customer WHERE name = ?");
      walk_ = Statement("SELECT name, rec FROM customer ORDER BY name");
      delete_ = Statement("DELETE FROM customer WHERE name = ?");
    }
  }
  // FULL syncs the journal (or the WAL) at every commit, as durable as ours; OFF syncs nothing.
  void Durable(bool durable) {
    int want = durable ? 2 : 0;
    if (want == synchronous_) return;
    Exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    synchronous_ = want;
  }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql.c_str(), error ? error : "?");
      std::exit(1);
    }
  }
  sqlite3_stmt* Statement(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db_));
      std::exit(1);
    }
    return s;
  }
  static void Bind(sqlite3_stmt* s, int i, const std::string& bytes) {
    sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  }
  static int Done(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  }
  static void Copy(sqlite3_stmt* s, int column, std::string* out) {
    out->assign(static_cast<const char*>(sqlite3_column_blob(s, column)),
                static_cast<size_t>(sqlite3_column_bytes(s, column)));
  }

  bool inventory_;
  std::string path_;
  SqliteSetup setup_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* walk_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  int synchronous_ = -1;
  std::string record_;
};

}  // namespace

std::unique_ptr<Engine> MakeSqlite(const Shape& shape, const std::string& folder,
                                   const SqliteSetup& setup) {
  return std::make_unique<Sqlite>(shape, folder, setup);
}

}  // namespace qm::bench
