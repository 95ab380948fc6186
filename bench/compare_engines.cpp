// Our record store and SQLite doing the comparison's work, each the way the shop would.
#include "compare_engines.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench_setup.h"
#include "platform/file_system.h"
#include "sqlite_counting_vfs.h"
#include "store/record_store.h"
#include "store/redo_log.h"

namespace qm::bench {
namespace {

using store::RecordStore;
using store::StoreStatus;

// The inventory as the program keeps it: data slot 1, ISBN key slot 1, title key slot 2; an item
// is added through the title key, then given its ISBN key. Customers: data slot 0, key slot 0.
class OurStore : public Engine {
 public:
  OurStore(const Shape& shape, const std::string& folder)
      : shape_(shape), posix_(platform::MakePosixFileSystem(folder)), counting_(*posix_) {
    // A length above 0 means a second key file: 51 for the inventory shape, 0 for customers. The
    // methods below branch on this flag.
    inventory_ = shape.order_key_length > 0;
  }
  ~OurStore() override { Close(); }

  void Create() override {
    // The log is removed with the files, since one left by an earlier run would describe files
    // that are gone. These calls go to posix_ directly and so are not counted.
    for (const char* name : {"BENCH.DAT", "BENCH1.KEY", "BENCH2.KEY", store::kLogFileName}) {
      platform::RemoveLeftover(*posix_, name);
    }
    store_ = std::make_unique<RecordStore>(counting_);
    QM_BENCH_REQUIRE_CREATED(store_->CreateDataFile("BENCH.DAT", shape_.record_length));
    QM_BENCH_REQUIRE_CREATED(store_->CreateKeyFile("BENCH1.KEY", shape_.lookup_key_length));
    if (inventory_)
      QM_BENCH_REQUIRE_CREATED(store_->CreateKeyFile("BENCH2.KEY", shape_.order_key_length));
    Open();
  }
  void Reopen() override {
    Close();
    // A new store object starts with empty caches of its own, but counting_ stays, so Calls()
    // keeps adding up across a reopen.
    store_ = std::make_unique<RecordStore>(counting_);
    Open();
  }
  void Close() override {
    // Nothing is open before Create or after an earlier Close, so the destructor may follow an
    // explicit Close.
    if (!store_) return;
    QM_BENCH_REQUIRE(store_->CloseKeyFile(kLookup));
    if (inventory_) QM_BENCH_REQUIRE(store_->CloseKeyFile(kOrder));
    QM_BENCH_REQUIRE(store_->CloseDataFile(kData));
    store_.reset();
  }

  bool Insert(const Item& item, bool durable) override {
    std::string record = item.record;
    if (durable && store_->BeginTransaction() != StoreStatus::kOk) return false;
    if (inventory_) {
      std::string title = item.order_key, isbn = item.lookup_key;
      // The record goes in under its title first; AddKey then gives that same record its ISBN key.
      // A refusal at either step goes through Refused, which rolls back the transaction of a
      // durable insert.
      if (store_->AddRecord(kOrder, kData, title, record) != StoreStatus::kOk) return Refused();
      if (store_->AddKey(kLookup, kData, isbn) != StoreStatus::kOk) return Refused();
    } else {
      std::string name = item.lookup_key;
      if (store_->AddRecord(kLookup, kData, name, record) != StoreStatus::kOk) return Refused();
    }
    return !durable || Commit();
  }
  bool Find(const Item& item) override {
    std::string key = item.lookup_key;
    return store_->FindRecord(kLookup, kData, key, record_) == StoreStatus::kOk;
  }
  int64_t Walk() override {
    int slot = inventory_ ? kOrder : kLookup;
    std::string key;
    int64_t n = 0;
    // Stops at the first status other than kOk, so an error on the way shows as a count that is
    // too low, not as a failure of its own.
    for (StoreStatus s = store_->GetFirst(slot, kData, key, record_); s == StoreStatus::kOk;
         s = store_->GetNext(slot, kData, key, record_)) {
      ++n;
    }
    return n;
  }
  bool Delete(const Item& item, bool durable) override {
    if (durable && store_->BeginTransaction() != StoreStatus::kOk) return false;
    if (inventory_) {
      std::string isbn = item.lookup_key, title = item.order_key;
      // Insert in reverse: the ISBN key goes first, then DeleteRecord takes the title key and the
      // record.
      if (store_->DeleteKey(kLookup, isbn) != StoreStatus::kOk) return Refused();
      if (store_->DeleteRecord(kOrder, kData, title) != StoreStatus::kOk) return Refused();
    } else {
      std::string name = item.lookup_key;
      if (store_->DeleteRecord(kLookup, kData, name) != StoreStatus::kOk) return Refused();
    }
    return !durable || Commit();
  }
  doubles::FileCalls Calls() const override { return counting_.counts; }

 private:
  // An entry screen's add or delete: one transaction with the flushes that follow it (each key
  // file, then the data file), on the disk when the commit returns.
  bool Refused() {
    store_->RollbackTransaction();  // nothing when none is open
    return false;
  }
  bool Commit() {
    // In the lines below each call stands before && ok, so it runs even when an earlier one
    // failed. If this first flush fails, the other flushes and the commit are still tried, and the
    // answer is false.
    bool ok = store_->FlushKeyFile(kLookup, -1) == StoreStatus::kOk;
    if (inventory_) ok = store_->FlushKeyFile(kOrder, -1) == StoreStatus::kOk && ok;
    ok = store_->FlushDataFile(kData, -1) == StoreStatus::kOk && ok;
    return store_->CommitTransaction() == StoreStatus::kOk && ok;
  }
  void Open() {
    QM_BENCH_REQUIRE(store_->OpenDataFile("BENCH.DAT", kData));
    QM_BENCH_REQUIRE(store_->OpenKeyFile("BENCH1.KEY", kLookup));
    if (inventory_) QM_BENCH_REQUIRE(store_->OpenKeyFile("BENCH2.KEY", kOrder));
  }

  // Data and key slots are numbered separately, so both can be 1. kOrder is opened only for
  // inventory.
  static constexpr int kData = 1, kLookup = 1, kOrder = 2;
  Shape shape_;
  bool inventory_;
  // The order of these members matters: counting_ is built on *posix_ and store_ on counting_, and
  // destruction in reverse order ends the store while the file systems still exist.
  std::unique_ptr<platform::FileSystem> posix_;
  doubles::CountingFileSystem counting_;
  std::unique_ptr<RecordStore> store_;
  std::string record_;
};

// A table with the record blob and a unique index per key; one statement per operation in
// autocommit, the durability chosen per operation with PRAGMA synchronous.
class Sqlite : public Engine {
 public:
  Sqlite(const Shape& shape, const std::string& folder, const std::string& journal)
      : shape_(shape), path_(folder + "/bench.sqlite"), journal_(journal) {
    inventory_ = shape.order_key_length > 0;
    RegisterCountingVfs();
  }
  ~Sqlite() override { Close(); }

  void Create() override {
    Close();
    // SQLite would take a journal or WAL file left beside a new database for its own and could
    // replay it, so the side files go too.
    for (const char* end : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path_ + end);
    Open();
    if (inventory_) {
      Exec("CREATE TABLE item(isbn BLOB NOT NULL, title BLOB NOT NULL, rec BLOB NOT NULL)");
      Exec("CREATE UNIQUE INDEX item_isbn ON item(isbn)");
      Exec("CREATE UNIQUE INDEX item_title ON item(title)");
    } else {
      Exec("CREATE TABLE customer(name BLOB NOT NULL, rec BLOB NOT NULL)");
      Exec("CREATE UNIQUE INDEX customer_name ON customer(name)");
    }
    Prepare();
  }
  void Reopen() override {
    Close();
    Open();
    Prepare();
  }
  void Close() override {
    // sqlite3_close refuses while statements are unfinalized, so they go first. Finalizing a null
    // pointer does nothing, and the pointers are cleared afterwards, so closing twice does no
    // harm.
    for (sqlite3_stmt* s : {insert_, find_, walk_, delete_}) sqlite3_finalize(s);
    insert_ = find_ = walk_ = delete_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
  }

  bool Insert(const Item& item, bool durable) override {
    Durable(durable);
    Bind(insert_, 1, item.lookup_key);
    if (inventory_) {
      Bind(insert_, 2, item.order_key);
      Bind(insert_, 3, item.record);
    } else {
      Bind(insert_, 2, item.record);
    }
    // A duplicate key breaks a unique index; the step then answers with a constraint error and the
    // insert returns false.
    return Done(insert_) == SQLITE_DONE;
  }
  bool Find(const Item& item) override {
    Bind(find_, 1, item.lookup_key);
    bool found = sqlite3_step(find_) == SQLITE_ROW;
    // The copy comes before the reset, which makes the column's memory invalid.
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
    // A DELETE that matches no row also ends with SQLITE_DONE, so the change count tells whether
    // the item was there.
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
    Exec(("PRAGMA journal_mode=" + journal_).c_str());
    // A page cache as large as our read caches can grow: two key files of up to 32 MiB and a
    // data file of up to 64 MiB.
    Exec("PRAGMA cache_size=-131072");
    synchronous_ = -1;
    Durable(false);
  }
  void Prepare() {
    if (inventory_) {
      insert_ = Statement("INSERT INTO item(isbn, title, rec) VALUES(?, ?, ?)");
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
  void Durable(bool durable) {
    int want = durable ? 2 : 0;  // FULL : OFF
    if (want == synchronous_) return;
    Exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    synchronous_ = want;
  }
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s: %s\n", sql, error ? error : "?");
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
  // SQLITE_STATIC makes SQLite keep the pointer and not copy the bytes, so the string must live
  // until the step is done. The callers bind strings of the item they were given and step before
  // returning.
  static void Bind(sqlite3_stmt* s, int i, const std::string& bytes) {
    sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  }
  static int Done(sqlite3_stmt* s) {
    // The reset ends the statement so that it can be bound again; the step's own result is kept
    // because it tells how the statement went.
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
  }
  static void Copy(sqlite3_stmt* s, int column, std::string* out) {
    out->assign(static_cast<const char*>(sqlite3_column_blob(s, column)),
                static_cast<size_t>(sqlite3_column_bytes(s, column)));
  }

  Shape shape_;
  bool inventory_;
  std::string path_;
  std::string journal_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* walk_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  int synchronous_ = -1;
  std::string record_;
};

}  // namespace

// Nothing is opened yet: Create has to come before the first operation on a new folder.
std::unique_ptr<Engine> MakeOurStore(const Shape& shape, const std::string& folder) {
  return std::make_unique<OurStore>(shape, folder);
}

std::unique_ptr<Engine> MakeSqlite(const Shape& shape, const std::string& folder,
                                   const std::string& journal) {
  return std::make_unique<Sqlite>(shape, folder, journal);
}

}  // namespace qm::bench
