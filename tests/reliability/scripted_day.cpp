// The scripted day.
#include "scripted_day.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "headless_program.h"
#include "records/config_record.h"

namespace qm::reliability {
namespace {

// An item added from the command prompt of the inventory screen: ISBN, title, author, source,
// order number, cost, sell price, (no sale price), note, quantity on hand, re-order level, saved
// with F10. `first` when the inventory is empty and the screen starts in Add by itself.
std::vector<std::string> AddItem(const std::string& isbn, const std::string& title,
                                 const std::string& qty, bool first = false) {
  std::vector<std::string> keys;
  if (!first) keys.push_back("A");
  for (const std::string& text :
       {isbn, title, std::string("Author of ") + title, std::string("PENGUIN"), std::string("PO-7"),
        std::string("4.50"), std::string("9.95"), std::string(""), std::string("note"), qty,
        std::string("2")}) {
    if (!text.empty()) keys.push_back(text);
    keys.push_back("Enter");
  }
  keys.push_back("F10");
  return keys;
}

std::vector<std::string> AddCustomer(const std::string& name, bool first = false) {
  std::vector<std::string> keys;
  if (!first) keys.push_back("A");
  keys.insert(keys.end(), {name, "Enter", "1 Main Street", "Enter", "Springfield", "F10"});
  return keys;
}

}  // namespace

platform::DateTime DayDate() { return {2026, 12, 23, 9, 30, 0}; }

std::vector<DayStep> ScriptedDay() {
  std::vector<DayStep> day;
  // Customers: the three reserved ones and three others; one of them leaves again, one moves, one
  // is renamed.
  day.push_back({"customers", {"F3"}});
  for (const char* name : {"! CASH", "! PAID-OUT", "! REC'D ACCT", "Smith", "Baker", "Jones"}) {
    auto keys = AddCustomer(name, day.size() == 1);
    day.push_back({std::string("add customer ") + name, keys});
  }
  day.push_back({"delete customer Jones", {"D", "Y"}});
  day.push_back({"change the city of Smith",
                 {"F", "Smith", "Enter", "C", "Enter", "Enter", "Shelbyville", "F10"}});
  day.push_back({"rename Baker to Barker", {"F", "Baker", "Enter", "C", "Barker", "F10"}});

  // Items: eight added, one changed (a new title, so both keys change), two deleted.
  day.push_back({"inventory", {"F1"}});
  const char* titles[] = {"Moby Dick",  "Emma",    "Walden", "Ulysses",
                          "Persuasion", "Dracula", "Kim",    "Middlemarch"};
  for (int i = 0; i < 8; ++i) {
    std::string isbn = "000000000" + std::to_string(i + 1);
    day.push_back({"add item " + isbn, AddItem(isbn, titles[i], "10", i == 0)});
  }
  day.push_back(
      {"change item 3", {"G", "0000000003", "Enter", "C", "Enter", "Walden Pond", "F10"}});
  day.push_back({"delete item 5", {"G", "0000000005", "Enter", "D", "Y"}});
  day.push_back({"delete item 7", {"G", "0000000007", "Enter", "D", "Y"}});
  day.push_back({"add item 9", AddItem("0000000009", "Beloved", "4")});

  // The register: a sale of each tender, a paid-out and a payment received on account. The last
  // key of each of these steps posts it.
  day.push_back({"register", {"F5"}});
  day.push_back({"cash sale of two items",
                 {"CASH", "Enter", "Enter", "0000000001", "Enter", "Enter", "0000000002", "Enter",
                  "2", "Enter", "F10", "Enter", "Enter", "Enter", "F10"},
                 true});
  day.push_back({"cash sale of one item",
                 {"CASH", "Enter", "Enter", "0000000003", "Enter", "Enter", "F10", "Enter", "Enter",
                  "Enter", "F10"},
                 true});
  day.push_back({"check sale to Smith",
                 {"Smith", "Enter", "F5", "Enter", "0000000004", "Enter", "Enter", "F10", "CHE",
                  "Enter", "Enter", "Enter", "F10"},
                 true});
  day.push_back({"bank card sale of three copies",
                 {"CASH", "Enter", "Enter", "0000000006", "Enter", "3", "Enter", "F10", "BA",
                  "Enter", "Enter", "Enter", "F10"},
                 true});
  day.push_back({"sale of two items charged to Barker",
                 {"Barker", "Enter", "F5", "Enter", "0000000008", "Enter", "Enter", "0000000009",
                  "Enter", "Enter", "F10", "CHA", "Enter", "Enter", "Enter", "F10"},
                 true});
  day.push_back({"paid-out", {"=PO", "Enter", "Coffee", "Enter", "5.00", "Enter", "F10"}, true});
  day.push_back({"received on account",
                 {"=RA", "Enter", "Smith pays", "Enter", "20.00", "Enter", "Enter", "F10"},
                 true});

  // The utilities: the value of the inventory on hand, then every item's copies sold zeroed.
  day.push_back({"utilities", {"F9", "7", "Enter", "6", "Enter"}});

  // The daily report and the clearing of the daily totals.
  day.push_back({"daily report and clearing", {"F6", "Y", "P", "D", "C"}});

  day.push_back({"quit", {"Esc", "Alt-Q"}});
  return day;
}

std::vector<platform::Key> NamedKeys(const std::vector<std::string>& names) {
  std::vector<platform::Key> keys;
  for (const std::string& name : names) {
    if (const platform::Key key = platform::Key::Named(name); !key.none()) {
      keys.push_back(key);
    } else {
      for (char c : name) keys.push_back(platform::Key::Character(c));
    }
  }
  return keys;
}

std::vector<platform::Key> DayKeys() {
  std::vector<platform::Key> keys;
  for (const DayStep& step : ScriptedDay()) {
    std::vector<platform::Key> more = NamedKeys(step.keys);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  return keys;
}

std::string SetUpConfigBytes() {
  records::ConfigRecord config =
      records::UnpackConfig(std::string(records::kConfigRecordLength, '\0'));
  config.Password = "";
  config.BusinessName = "Quiet Corner Books";
  config.Address = "1 Harbour Road";
  config.City = "Portsmouth";
  config.State = "NH";
  config.Zip = "03801";
  config.Phone = "603-555-0100";
  config.TaxRate = "0500";
  config.BusinessDate = "261223";
  config.LastInvoiceNumber = 100;
  return records::PackConfig(config);
}

void WriteSetUpConfig(platform::FileSystem& files) {
  const std::string bytes = SetUpConfigBytes();
  std::unique_ptr<platform::File> file;
  const bool written = (files.Open(records::kConfigFileName, &file) == platform::IoStatus::kOk ||
                        files.Create(records::kConfigFileName, &file) == platform::IoStatus::kOk) &&
                       file->WriteAt(0, bytes.data(), bytes.size()) == platform::IoStatus::kOk;
  // The day cannot be worked without its configuration.
  if (!written) throw std::runtime_error("the set-up configuration cannot be written");
}

void WorkTheWholeDay(platform::FileSystem& files) {
  WriteSetUpConfig(files);
  HeadlessProgram program(files);
  program.clock().Set(DayDate());
  program.Run(DayKeys());
}

}  // namespace qm::reliability
