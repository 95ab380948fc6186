// The closing tests' shop: a business already set up (unless a test starts from an empty
// folder), items and customers stored straight into the files before a run, and the stored
// configuration record read back afterwards.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/keys.h"
#include "records/config_record.h"
#include "shop.h"

namespace qm::closing::testing {

// The manual clock's moment: 03-15-2024 10:30:00.
inline constexpr const char* kToday = "03-15-2024";
inline constexpr const char* kTodayYymmdd = "240315";
inline constexpr const char* kNow = "10:30:00";

// An item by the members the utilities read and write; the others hold texts of their own so
// that a test can see them left alone.
struct Item {
  std::string isbn;
  std::string cost;
  std::string qtyOnHand;
  std::string qtySold = "    7";
};

class ClosingShop : public harness::Shop {
 public:
  // The business "Quill Books" set up, today's business day open, every total blank.
  ClosingShop();
  ~ClosingShop();

  // The configuration record stored before the run (written to QMKCNFG.DAT by StoreConfig).
  records::ConfigRecord& config() { return config_; }
  void StoreConfig();
  // Record 1 of QMKCNFG.DAT as it is now.
  records::ConfigRecord StoredConfig() const;

  // A record with a distinct text in every total (see the .cpp), stored.
  void StoreDistinctTotals();

  void AddItem(const Item& item);
  void AddCustomer(const std::string& name, const std::string& total_purchases);

  // A check that must have run by the end of the test.
  ClosingShop& Then(std::function<void()> check);

  // The printed bytes split at CR LF (an unended last piece too).
  std::vector<std::string> PrintedLines() const;

 private:
  records::ConfigRecord config_;
  int checks_added_ = 0;
  int checks_run_ = 0;
};

// The shop's files watched one by one: the fsyncs each file has had, and, once armed, a failed
// first read of one named file after it was written (the read that follows a write of record 1,
// not the reads the write itself may make first).
class WatchedFiles : public platform::ForwardingFileSystem {
 public:
  explicit WatchedFiles(platform::FileSystem& target) : ForwardingFileSystem(target) {}

  platform::IoStatus Create(const std::string& name,
                            std::unique_ptr<platform::File>* file) override;
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;

  // Fsyncs of the named file since the files were made.
  int Syncs(const std::string& name) const;
  // The first read of `name` after its next write fails.
  void FailReadAfterWrite(const std::string& name) {
    failing_read_ = name;
    written_ = false;
  }

 private:
  class File;
  platform::IoStatus Watch(const std::string& name, platform::IoStatus io,
                           std::unique_ptr<platform::File>* file);

  std::map<std::string, int> syncs_;
  std::string failing_read_;  // the file whose read fails after a write ("" none)
  bool written_ = false;      // that file has been written since it was named
};

// Row 25 of the screen (the bottom line), 80 characters.
inline constexpr int kBottomRow = 24;

}  // namespace qm::closing::testing
