// CustomerEntry: the customer entry screen, its command loop and the browsing keys.
#include "customers/customer_entry.h"

#include <string>

#include "customers/customer_commands.h"
#include "customers/customer_display.h"
#include "customers/customer_file.h"
#include "platform/keys.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "shell/classify_key.h"

namespace qm::customers {
namespace {

using store::StoreStatus;

// Each pass of the command loop writes fields 1 to 11 afresh from the current customer's texts.
constexpr int kCommandLoopFields = 11;
constexpr int kBrowsePage = 12;  // PgUp and PgDn move by the list's twelve rows
constexpr uint8_t kBrightWhite = 0x0F;
constexpr char kFrameLine = static_cast<char>(0xC4);  // the single line of the box below

// The command prompt sits on the frame of the lower box (row 24, column 26, counted from 1).
constexpr int kPromptRow = 24;
constexpr int kPromptColumn = 26;
constexpr std::string_view kCommandPrompt = " Press Key to Select Command ";

// Shows the prompt, hides the cursor, waits for a key and puts the frame back.
platform::Key ReadCommandKey(shell::Program& p) {
  p.console().Print(kPromptRow, kPromptColumn, kCommandPrompt, kBrightWhite);
  p.console().SetCursorShape(0x20, 0);  // a start line past the character box hides the cursor
  p.console().SetCursor(24, 74);        // parked at row 25, column 75
  const platform::Key key = p.keyboard().ReadKey();
  p.console().Print(kPromptRow, kPromptColumn, std::string(kCommandPrompt.size(), kFrameLine));
  return key;
}

// Up and PgUp: `steps` customers back, the first one when the top is passed. The status of each
// step is in p.status, which the caller shows.
void BrowseBack(shell::Program& p, int steps) {
  for (int i = 0; i < steps; ++i) static_cast<void>(PreviousCustomer(p));
  if (p.status == StoreStatus::kTopOfFile) static_cast<void>(FirstCustomer(p));
}

// Down and PgDn: `steps` customers on, the last one when the end is passed (as BrowseBack).
void BrowseOn(shell::Program& p, int steps) {
  for (int i = 0; i < steps; ++i) static_cast<void>(NextCustomer(p));
  if (p.status == StoreStatus::kEndOfFile) static_cast<void>(LastCustomer(p));
}

// Acts on one command key. Browsing shows a status the ends do not explain, then repaints.
void RunCommand(shell::Program& p, platform::Key key) {
  if (key.IsLetter('A') || key == platform::key::kEnter) {
    p.screen.ShowScreen(kCustomerScreen);
    AddCustomer(p);
    return;
  }
  if (key.IsLetter('C') || key.IsLetter('D')) {
    // With no customer on file there is nothing to change or delete.
    if (!HasCurrentCustomer(p)) {
      p.console().Bell();
      return;
    }
    if (key.IsLetter('C')) ChangeCustomer(p);
    if (key.IsLetter('D')) DeleteCustomer(p);
    return;
  }
  if (key.IsLetter('F')) {
    FindCustomer(p);
    return;
  }
  if (key.IsLetter('H')) {  // the help screen has been shown and a key read
    Repaint(p);
    return;
  }

  switch (key.scan_code()) {
    case platform::scan::kUp:
      BrowseBack(p, 1);
      break;
    case platform::scan::kDown:
      BrowseOn(p, 1);
      break;
    case platform::scan::kPgUp:
      BrowseBack(p, kBrowsePage);
      break;
    case platform::scan::kPgDn:
      BrowseOn(p, kBrowsePage);
      break;
    // The status of a browse is in p.status, shown below.
    case platform::scan::kHome:
      static_cast<void>(FirstCustomer(p));
      break;
    case platform::scan::kEnd:
      static_cast<void>(LastCustomer(p));
      break;
    default:
      p.console().Bell();
      return;
  }
  ShowIfFailed(p);
  Repaint(p);
}

}  // namespace

void CustomerEntry(shell::Program& p) {
  // Entry.
  p.screen.ShowScreen(kCustomerScreen);
  p.CurrentScreen = kCustomerScreen;
  p.CustomerFields = records::CustomerFields::Blank();

  if (!p.HandoverName.empty()) {
    FindCustomer(p);
  } else {
    if (FirstCustomer(p) == StoreStatus::kEmptyFile) {
      // No customers yet: straight into Add. When nothing was added there is still no customer
      // to show, and "Empty file" says so once.
      AddCustomer(p);
      p.status = HasCurrentCustomer(p) ? StoreStatus::kOk : StoreStatus::kEmptyFile;
    }
    ShowIfFailed(p);
    FillCustomerList(p);
    ShowCurrentCustomer(p);
  }

  // The command loop.
  for (;;) {
    WriteCustomerFields(p, kCommandLoopFields);
    platform::Key key = ReadCommandKey(p);
    if (shell::ClassifyKey(p, key)) return;
    RunCommand(p, key);
  }
}

}  // namespace qm::customers
