// CustomerReports: the menu of the customer listing and the four kinds of mailing labels, and
// the printing of the chosen report.
#include <array>
#include <string>
#include <string_view>

#include "customers/customer_entry.h"
#include "customers/customer_printouts.h"
#include "platform/keys.h"
#include "platform/line_input.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/printer_output.h"
#include "shell/show_store_status.h"

namespace qm::customers {
namespace {

using records::CustomerIndex;
using records::kCustomerDataSlot;
using store::StoreStatus;

// The menu's options stand on text lines 4, 6, 8, 10 and 12 of the general page.
constexpr std::array<std::string_view, 5> kOptions = {
    "  1.  Full Listing of Customer Base to paper ", "  2.  Mailing lables All Customers",
    "  3.  Maling Lables By Purchase Amount",        "  4.  Mailing Labels By Purchase Date Prior",
    "  5.  Mailing Labels By Purchase Date After",
};
constexpr int kFirstOptionLine = 4;
constexpr int kPrintingLine = 14;
// The questions of reports 3 to 5 are asked on the row of text line 13 (row 19, column 15).
constexpr int kQuestionLine = 13;
constexpr int kQuestionRow = 19;
constexpr int kQuestionColumn = 15;

constexpr std::string_view kAmountQuestion = "Enter Amount i.e. 123.25  $";
constexpr std::string_view kDateQuestion = "Enter Date i.e. YYMMDD  >";

struct Report {
  bool listing = false;
  LabelFilter filter = LabelFilter::kAll;
  std::string_view question;  // empty: none
  bool comma = false;         // ", " between city and state on the labels
};

// Reports 1 to 5 of the menu.
constexpr std::array<Report, 5> kReports = {{
    {true, LabelFilter::kAll, "", false},
    {false, LabelFilter::kAll, "", false},
    {false, LabelFilter::kAboveAmount, kAmountQuestion, true},
    {false, LabelFilter::kBeforeDate, kDateQuestion, true},
    {false, LabelFilter::kAfterDate, kDateQuestion, true},
}};

enum class ReportEnd {
  kPrinted,  // every customer was read
  kMessage,  // the store's status was shown; the menu must be painted again
  kLeave,    // reading on failed: the activity starts over from the main loop
};

void ShowMenu(shell::Program& p) {
  p.screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(p);
  p.screen.PutField(std::string(15, ' ') + "Enter Number of Option  or  ESC to exit     --->",
                    shell::kPromptLine);
  for (size_t i = 0; i < kOptions.size(); ++i) {
    p.screen.PutField(kOptions[i], kFirstOptionLine + 2 * static_cast<int>(i));
  }
}

// Asks the report's question and reads the typed answer with the console's line input; its
// value is what the customers are tested against (a blank answer is 0). The answer is taken only
// as far as the text line reaches, so it stays inside the box and the next question's clearing
// of the line takes all of it away.
double AskQuestion(shell::Program& p, std::string_view question) {
  p.screen.ClearField(kQuestionLine);  // no earlier answer stays behind the new one
  p.console().Print(kQuestionRow, kQuestionColumn, question);
  p.console().SetCursorShape(6, 7);
  const screen::ScreenField& line = p.screen.Field(kQuestionLine);
  const int room = line.column + line.length - p.console().CursorColumn();
  return records::TextValue(platform::ReadLine(p.console(), p.keyboard(), room));
}

// Prints one customer; the listing's line counter runs on over the whole visit.
void PrintCustomer(shell::Program& p, const Report& report, const records::CustomerRecord& c,
                   int& listing_lines) {
  platform::Printer& printer = p.printer();
  if (report.listing) {
    shell::PrintLine(printer, ListingLine(c));
    if (++listing_lines == kListingPageLines) {
      shell::PrintLine(printer, "\f");
      listing_lines = 0;
    }
    return;
  }
  for (const std::string& line : LabelLines(c, report.comma)) shell::PrintLine(printer, line);
}

// Reads the customers in name order and prints those the report takes.
ReportEnd PrintReport(shell::Program& p, const Report& report, double answer, int& listing_lines) {
  std::string key;
  std::string record;
  p.status = p.store.GetFirst(CustomerIndex, kCustomerDataSlot, key, record);
  if (p.status != StoreStatus::kOk) {
    shell::ShowStoreStatus(p);  // "Empty file": nothing is printed
    return ReportEnd::kMessage;
  }
  for (;;) {
    const records::CustomerRecord customer = records::ParseCustomerRecord(record);
    if (PassesFilter(customer, report.filter, answer)) {
      PrintCustomer(p, report, customer, listing_lines);
    }
    p.status = p.store.GetNext(CustomerIndex, kCustomerDataSlot, key, record);
    if (p.status == StoreStatus::kEndOfFile) return ReportEnd::kPrinted;
    if (p.status != StoreStatus::kOk) {
      shell::ShowStoreStatus(p);
      return ReportEnd::kLeave;
    }
  }
}

// The reading moved the customer file's current record; the cash register posts a sale into the
// current record, so it is put back on the current customer.
void ReturnToCurrentCustomer(shell::Program& p) {
  const std::string& current = p.CustomerBuffer.record;
  if (current.find_first_not_of(' ') == std::string::npos) return;
  std::string key = records::CustomerKey(current);
  std::string record;
  p.status = p.store.FindRecord(CustomerIndex, kCustomerDataSlot, key, record);
}

ReportEnd RunReport(shell::Program& p, const Report& report, int& listing_lines) {
  double answer = 0;
  if (!report.question.empty()) answer = AskQuestion(p, report.question);
  p.screen.PutField(std::string(15, ' ') + "  P R I N T I N G  ", kPrintingLine);
  // The report is one print job; a job that does not print is told by this name.
  p.printer().NameJob(report.listing ? "customer listing" : "mailing labels");
  const ReportEnd end = PrintReport(p, report, answer, listing_lines);
  ReturnToCurrentCustomer(p);
  if (end == ReportEnd::kPrinted) p.screen.ClearField(kPrintingLine);
  return end;
}

// The report a menu key chooses, or none.
const Report* ChosenReport(platform::Key key) {
  const char c = key.character();
  if (c < '1' || c > '5') return nullptr;
  return &kReports[static_cast<size_t>(c - '1')];
}

}  // namespace

void CustomerReports(shell::Program& p) {
  // The listing's line counter lasts for this visit: a second listing goes on counting.
  int listing_lines = 0;
  for (;;) {
    ShowMenu(p);
    for (;;) {
      p.console().SetCursorShape(6, 7);
      p.console().SetCursor(24, 64);  // row 25, column 65
      platform::Key key = p.keyboard().ReadKey();
      if (shell::ClassifyKey(p, key)) return;
      if (shell::IsHelpKey(key)) break;  // help was shown: the menu again

      ReportEnd end = ReportEnd::kPrinted;
      if (const Report* report = ChosenReport(key)) end = RunReport(p, *report, listing_lines);
      if (end == ReportEnd::kLeave) return;
      p.console().Bell();
      if (end == ReportEnd::kMessage) break;  // the message replaced the menu
    }
  }
}

}  // namespace qm::customers
