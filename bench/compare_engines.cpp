// Our record store doing the comparison's work the way the shop does, and the disk's limit.
#include "compare_engines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "platform/file_system.h"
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

// The least a durable change can cost on this disk: a 4 KiB write into a file whose blocks are
// all allocated and on the disk already (no size or allocation to record), and one fdatasync.
// The writes go round the file block by block.
class DiskLimit : public Engine {
 public:
  explicit DiskLimit(std::string folder) : path_(std::move(folder) + "/DISK.TMP") {}
  ~DiskLimit() override {
    Close();
    ::unlink(path_.c_str());
  }

  void Create() override {
    Close();
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0) Failed("open");
    std::vector<char> zeros(size_t{1} << 20, 0);
    for (int64_t at = 0; at < kFileBytes; at += static_cast<int64_t>(zeros.size())) {
      if (::pwrite(fd_, zeros.data(), zeros.size(), at) != static_cast<ssize_t>(zeros.size())) {
        Failed("pwrite");
      }
    }
    if (::fsync(fd_) != 0) Failed("fsync");
  }
  void Reopen() override {
    Close();
    fd_ = ::open(path_.c_str(), O_RDWR);
    if (fd_ < 0) Failed("open");
  }
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool Insert(const Item& item, bool durable) override {
    (void)item;
    return durable && Change();
  }
  bool Find(const Item&) override { return false; }
  int64_t Walk() override { return 0; }
  bool Delete(const Item& item, bool durable) override { return Insert(item, durable); }
  doubles::FileCalls Calls() const override { return calls_; }
  bool durable_only() const override { return true; }

 private:
  static constexpr int64_t kBlock = 4096;
  static constexpr int64_t kFileBytes = int64_t{64} << 20;

  bool Change() {
    block_[0] = static_cast<char>(block_[0] + 1);
    if (::pwrite(fd_, block_, sizeof block_, next_) != static_cast<ssize_t>(sizeof block_)) {
      return false;
    }
    calls_.writes++;
    next_ = (next_ + kBlock) % kFileBytes;
    calls_.syncs++;
    return ::fdatasync(fd_) == 0;
  }
  [[noreturn]] void Failed(const char* call) {
    std::perror((path_ + ": " + call).c_str());
    std::exit(1);
  }

  std::string path_;
  int fd_ = -1;
  int64_t next_ = 0;
  char block_[kBlock] = {};
  doubles::FileCalls calls_;
};

}  // namespace

// Nothing is opened yet: Create has to come before the first operation on a new folder.
std::unique_ptr<Engine> MakeOurStore(const Shape& shape, const std::string& folder) {
  return std::make_unique<OurStore>(shape, folder);
}

std::unique_ptr<Engine> MakeDiskLimit(const std::string& folder) {
  return std::make_unique<DiskLimit>(folder);
}

}  // namespace qm::bench
