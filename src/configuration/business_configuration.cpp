// The business configuration screen (screen 6): record 1 read afresh and shown with all totals;
// in view-only mode that is all; otherwise the line-editing loop, saved with Alt-S. A record that
// was never set up is first taken through the set-up of its particulars.
#include <openssl/crypto.h>

#include <string>

#include "configuration/config_io.h"
#include "configuration/config_screen.h"
#include "configuration/configuration.h"
#include "password/password.h"
#include "records/config_record.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/program.h"
#include "shell/screen/field_editor.h"
#include "shell/screen/screen_engine.h"

namespace qm::configuration {

namespace {

using records::ConfigRecord;

// The cell between the brackets of "[.]" on the bottom line (row and column from 0).
constexpr int kLineChoiceRow = 24;
constexpr int kLineChoiceColumn = 33;

// The set-up question, printed at row 10, column 20 (from 1).
constexpr int kQuestionRow = 10;
constexpr int kQuestionColumn = 20;
constexpr std::string_view kSetUpQuestion = "    IS THE ABOVE INFORMATION CORRECT? Y/N ";

struct EditableLine {
  char key;
  ConfigText member;
  int field;
};

// The lines the clerk can change, by the key that chooses them. Line 3 (the password) is edited
// apart, and line 9 (the inventory value) not at all.
constexpr EditableLine kEditableLines[] = {
    {'1', &ConfigRecord::BusinessName, kBusinessNameField},
    {'2', &ConfigRecord::Address, kAddressField},
    {'4', &ConfigRecord::City, kCityField},
    {'5', &ConfigRecord::State, kStateField},
    {'6', &ConfigRecord::Zip, kZipField},
    {'7', &ConfigRecord::Phone, kPhoneField},
    {'8', &ConfigRecord::TaxRate, kTaxRateField},
    {'D', &ConfigRecord::BusinessDate, kBusinessDateField},
};

// The particulars the first set-up asks for, in this order.
constexpr int kSetUpLines = 7;  // lines 1, 2, 4, 5, 6, 7, 8

// Edits a member in its field, the member itself the initial text and the destination: typing
// overwrites it from its first character on, and what is not overwritten keeps its old bytes
// (zero bytes included). The ending key is not looked at.
void EditMember(shell::Program& program, ConfigText member, int field) {
  std::string& text = program.config.*member;
  text = records::FitText(text, records::ConfigMemberOf(member).span.width);
  const std::string initial = text;
  program.screen.EditField(text, initial, field);
}

// The keys of an edit of field 3, read so that the screen never shows what is typed: before each
// wait for a key every character in the field's cells is shown as an asterisk (blanks stay
// blank), so the clerk sees where the cursor stands and how far the text goes, never the text.
class MaskedFieldKeys : public platform::Keyboard {
 public:
  MaskedFieldKeys(platform::Keyboard& keys, platform::Console& console,
                  const screen::ScreenField& field)
      : keys_(keys), console_(console), field_(field) {}
  bool KeyPressed() override { return keys_.KeyPressed(); }

 protected:
  platform::Key Read() override {
    for (int column = field_.column; column < field_.column + field_.length; ++column) {
      const platform::Cell cell = console_.At(field_.row, column);
      if (cell.character != ' ' && cell.character != 0) {
        console_.Put(field_.row, column, '*', cell.attribute);
      }
    }
    return keys_.ReadKey();
  }

 private:
  platform::Keyboard& keys_;
  platform::Console& console_;
  screen::ScreenField field_;
};

// Field 3 starts from ten asterisks and is edited as any field, typing over them, but shows only
// asterisks; what comes back is stored only as its hash. Nothing typed over them (Enter at once)
// stores the ten asterisks, which is no password: that is how the owner removes it.
void EditPassword(shell::Program& program) {
  const screen::ScreenField field = program.screen.Field(kPasswordField);
  program.screen.PutField(kHiddenPassword, kPasswordField);
  std::string buffer(screen::kEditWidth, ' ');
  buffer.replace(0, kHiddenPassword.size(), kHiddenPassword);
  MaskedFieldKeys keys(program.keyboard(), program.console(), field);
  screen::EditInField(program.console(), keys, field, buffer);
  const std::string text =
      password::PasswordText(std::string_view(buffer).substr(0, password::kPasswordWidth));
  program.config.Password = password::HashPassword(text.empty() ? kHiddenPassword : text);
  OPENSSL_cleanse(buffer.data(), buffer.size());
  // The field shows the ten asterisks again, whatever length was typed.
  program.screen.PutField(kHiddenPassword, kPasswordField);
}

void FirstSetUp(shell::Program& program) {
  for (;;) {
    program.screen.PutField(TodayText(program), kTodayField);
    for (int line = 0; line < kSetUpLines; ++line) {
      EditMember(program, kEditableLines[line].member, kEditableLines[line].field);
    }
    program.console().Print(kQuestionRow, kQuestionColumn, kSetUpQuestion);
    // Anything but Y offers the same fields again, with the values just typed.
    if (program.keyboard().ReadKey().IsLetter('Y')) {
      WriteConfigRecord(program);
      return;
    }
  }
}

const EditableLine* LineFor(platform::Key key) {
  for (const EditableLine& line : kEditableLines) {
    if (key.IsLetter(line.key) || key == platform::Key::Character(line.key)) return &line;
  }
  return nullptr;
}

void ShowAgain(shell::Program& program) {
  program.screen.ShowScreen(kConfigScreen);
  FillConfigScreen(program);
}

// Until Alt-S writes the record (true), or the classifier takes a key (false).
bool EditLines(shell::Program& program) {
  for (;;) {
    program.console().SetCursor(kLineChoiceRow, kLineChoiceColumn);
    platform::Key key = program.keyboard().ReadKey();
    if (key == platform::Key::Alt('S')) {
      if (WriteConfigRecord(program)) return true;
      ShowAgain(program);  // the clerk was told; the changes are still on the screen
      continue;
    }
    if (key == platform::Key::Character('3')) {
      EditPassword(program);
      continue;
    }
    if (const EditableLine* line = LineFor(key)) {
      EditMember(program, line->member, line->field);
      continue;
    }
    if (shell::ClassifyKey(program, key)) return false;
    if (shell::IsHelpKey(key)) ShowAgain(program);  // the changes made so far stay
  }
}

}  // namespace

void BusinessConfiguration(shell::Program& program) {
  ReadConfigRecord(program);
  program.screen.ShowScreen(kConfigScreen);
  if (records::NeverSetUp(program.config)) {
    FirstSetUp(program);
    program.screen.ShowScreen(kConfigScreen);
  }
  FillConfigScreen(program);
  if (program.ViewOnly) {
    program.ViewOnly = false;
    return;
  }
  // The lines are edited in the shared record, which every other activity reads; leaving without
  // Alt-S puts back what is on file, so that nothing unsaved is used or written by anyone.
  const ConfigRecord stored = program.config;
  if (!EditLines(program)) program.config = stored;
}

}  // namespace qm::configuration
