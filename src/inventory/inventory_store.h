// The record-store calls of the inventory activities: always the inventory data file, and every
// status kept as the program's last store status.
#pragma once

#include <cstdint>
#include <string>

#include "records/inventory_record.h"
#include "store/store_status.h"

namespace qm::shell {
class Program;
}

namespace qm::inventory {

using store::StoreStatus;

// Thin forwarding to the program's record store with the inventory data slot; each call stores
// its status in program.status. `index` is records::IsbnIndex or records::NameIndex.
class InventoryStore {
 public:
  explicit InventoryStore(shell::Program& program) : program_(program) {}

  StoreStatus GetFirst(int index, std::string& key, std::string& record);
  StoreStatus GetLast(int index, std::string& key, std::string& record);
  StoreStatus GetNext(int index, std::string& key, std::string& record);
  StoreStatus GetPrev(int index, std::string& key, std::string& record);
  StoreStatus FindRecord(int index, std::string& key, std::string& record);
  StoreStatus AddRecord(int index, std::string& key, std::string& record);
  StoreStatus AddKey(int index, std::string& key);
  StoreStatus DeleteKey(int index, std::string& key);
  StoreStatus DeleteRecord(int index, std::string& key);
  StoreStatus UpdateRecord(std::string& record);
  // The number of live records of the inventory data file.
  StoreStatus LiveRecords(int32_t& count);
  StoreStatus FlushKeyFile(int index);
  StoreStatus FlushDataFile();
  // Makes `status` the program's last store status and shows it when it is not 0. True when
  // it is 0.
  bool Report(StoreStatus status);
  // As Report, but a status already shown since the last ForgetShown is not shown again (one
  // command then shows one message, not the same one twice).
  bool ReportUnlessShown(StoreStatus status);
  void ForgetShown() { last_shown_ = StoreStatus::kOk; }
  // Beeps on the console.
  void Beep();

  shell::Program& program() { return program_; }

 private:
  StoreStatus Keep(StoreStatus status);

  shell::Program& program_;
  StoreStatus last_shown_ = StoreStatus::kOk;
};

// The key texts of a stored record: its ISBN key (positions 1-10) and its name key (positions
// 11-61 upper-cased).
std::string IsbnKeyOf(const std::string& record);
std::string NameKeyOf(const std::string& record);
// A record text of blanks: no current item.
std::string NoItem();
// True when the record text is a stored item (a blank one is no item: every stored item has a
// suffix code of 126 or more at position 61).
bool IsItem(const std::string& record);

}  // namespace qm::inventory
