// The printed inventory lists (F2): a menu of five lists on the general page; each list walks the
// inventory in title order and prints the items it selects, with a form feed every 60 lines.
#include <string>

#include "inventory/inventory.h"
#include "inventory/inventory_store.h"
#include "inventory/report_lines.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/printer_output.h"
#include "shell/program.h"

namespace qm::inventory {

namespace {

constexpr int kLinesPerPage = 60;
constexpr char kFormFeed = 12;
constexpr int kCompanyWidth = 16;
constexpr int kCompanyField = 15;

struct MenuLine {
  int field;
  const char* text;
};
constexpr MenuLine kMenu[] = {
    {3, "         1. Print Full Inventory List "},
    {5, "         2. Print Inventory List by Company"},
    {7, "         3. Print Complete Re-Order List   "},
    {9, "         4. Print Re-Order List by Company "},
    {11, "         5. List of Items on Sale          "},
};
const std::string kOptionPrompt = std::string(20, ' ') + "Enter Option Desired     [F1] to [F10]";
const std::string kCompanyPrompt = std::string(20, ' ') + "Enter Company (Supplier's) Name";

void ShowMenu(shell::Program& program) {
  program.screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(program);
  for (const MenuLine& line : kMenu) program.screen.PutField(line.text, line.field);
}

// The supplier name of lists 2 and 4: what was typed, whatever key ended the entry.
std::string AskCompany(shell::Program& program) {
  program.screen.PutField(kCompanyPrompt, shell::kPromptLine);
  std::string company(kCompanyWidth, ' ');
  program.screen.InputField(company, kCompanyField);
  return records::UpperCase(company);
}

// Prints one list. `line_count` is the number of lines on the current page; list 1 goes on from
// the count the previous list left, the others start a count of their own.
void PrintList(InventoryStore& store, InventoryList list, const std::string& company,
               int& line_count) {
  if (list != InventoryList::kFull) line_count = 0;
  platform::Printer& printer = store.program().printer();
  // The list is one print job; a job that does not print is told by this name.
  printer.NameJob("inventory list " + std::to_string(static_cast<int>(list)));
  std::string key;
  std::string record;
  StoreStatus status = store.GetFirst(records::NameIndex, key, record);
  while (status == StoreStatus::kOk) {
    if (Selects(list, record, company)) {
      const std::vector<std::string> lines = ItemLines(list, record);
      for (const std::string& line : lines) shell::PrintLine(printer, line);
      line_count += static_cast<int>(lines.size());
      if (line_count == kLinesPerPage) {
        shell::PrintLine(printer, std::string(1, kFormFeed));
        line_count = 0;
      }
    }
    status = store.GetNext(records::NameIndex, key, record);
  }
  if (status != StoreStatus::kEndOfFile) store.Report(status);
}

}  // namespace

void InventoryReports(shell::Program& program) {
  InventoryStore store(program);
  int line_count = 0;
  bool show_menu = true;
  for (;;) {
    // The menu, and the prompt for an option.
    if (show_menu) ShowMenu(program);
    show_menu = false;
    program.screen.PutField(kOptionPrompt, shell::kPromptLine);
    program.console().SetCursor(24, 64);  // row 25, column 65
    platform::Key key = program.keyboard().ReadKey();
    if (shell::ClassifyKey(program, key)) return;

    if (const char c = key.character(); c >= '1' && c <= '5') {
      const InventoryList list = static_cast<InventoryList>(c - '0');
      const std::string company = AsksForCompany(list) ? AskCompany(program) : std::string();
      PrintList(store, list, company, line_count);
      show_menu = true;
    } else if (shell::IsHelpKey(key)) {
      show_menu = true;
    }
  }
}

}  // namespace qm::inventory
