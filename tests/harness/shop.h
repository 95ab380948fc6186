// The headless shop: the whole program over a scripted keyboard, a manual clock, a capturing
// printer and real files in a temporary folder. A test reads like the clerk's keystrokes:
//
//   Shop shop;
//   shop.Type("F1", "A", "0306406152", "Enter");
//   shop.Run();
//   EXPECT_EQ(shop.Text(5, 3, 10), "0306406152");
//
// Rows and columns count from 0 here (row 0 is the top line, row 24 the bottom line), as the
// stored screens' field tables count them. (A plain print at a position, such as the status
// number of a store message at row 10, column 38, counts from 1: that cell is Cell(9, 37).)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/activities.h"
#include "doubles/doubles.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "shell/program.h"
#include "stored_records.h"

namespace qm::harness {

class Shop {
 public:
  // An empty shop folder; nothing runs until Run or RunActivity.
  Shop();
  // Removes the folder and everything in it.
  ~Shop();
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // ---- The script ---------------------------------------------------------------------------

  // Appends keys to the script. Each argument is a key name ("F1", "Enter", "Esc", "Alt-Q",
  // "PgUp", "Ctrl-End", "Space", "a") or, when it is no key name, text typed one character after
  // the other ("0306406152").
  template <typename... Names>
  Shop& Type(const Names&... names) {
    (TypeOne(std::string_view(names)), ...);
    return *this;
  }
  // Appends one key as it is (for example platform::Key::Scan(99), which no name gives).
  Shop& TypeKey(platform::Key key);
  // Appends a check that runs when the program asks for the key after everything typed so far,
  // so a test can look at the screen in the middle of a script.
  Shop& Then(std::function<void()> check);
  // Keys typed but not yet read.
  size_t KeysLeft() const;

  // ---- Running ------------------------------------------------------------------------------

  // One whole run of the program from start-up, as a fresh start on the shop's files, until
  // Alt-Q on the quit page or until the script is used up (the stored data is then closed as for
  // Alt-Q). Returns the exit status (shell::kExitQuit after Alt-Q, shell::kExitScriptUsedUp).
  int Run();
  // Start-up, then `activity` once (the main loop is not entered), then the closing sequence.
  // Ends early, closing as well, when the script is used up.
  void RunActivity(const shell::Activity& activity);

  // The table of activities the next run uses: StandardActivities without the start-up steps
  // (the first set-up and the closing check) unless WithStartUpSteps() puts them back, and
  // without the backup of the day's first start (a test sets activities().day_backup for it).
  Shop& WithStartUpSteps();
  // The table of activities the next run uses.
  shell::Activities& activities() { return activities_; }
  // Replaces the activity of function key n (1..10) for the next runs.
  Shop& SetActivity(int function_key, shell::Activity activity);

  // The program of the last run (still there after it ended, for its shared state).
  shell::Program& program();

  // ---- The screen (0-based) -----------------------------------------------------------------

  // The 80 characters of a row.
  std::string Row(int row) const;
  // `length` characters of a row from `column` on.
  std::string Text(int row, int column, int length) const;
  // The text of field `field` of the current screen, as many characters as the field is long.
  std::string Field(int field) const;
  platform::Cell Cell(int row, int column) const;
  uint8_t Attribute(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  // The screen number last shown by the engine (0 before any).
  int ScreenNumber() const;
  // All 25 rows, one per line: for a failing test's message.
  std::string Screen() const;
  // True when some row holds the text.
  bool ScreenHas(std::string_view text) const;
  // Bells since the shop was made.
  int Bells() const;

  // ---- The machine --------------------------------------------------------------------------

  platform::Console& console() { return console_; }
  doubles::ManualClock& clock() { return clock_; }
  doubles::CapturingPrinter& printer() { return printer_; }
  // Makes the next runs print on another printer (for example a real print command) instead of
  // the capturing one; Printed() then stays empty. It must outlive those runs.
  void UsePrinter(platform::Printer& printer) { program_printer_ = &printer; }
  // Every byte sent to the printer since the shop was made.
  const std::string& Printed() const;

  // ---- Files --------------------------------------------------------------------------------

  // The temporary folder (the program's current folder).
  const std::string& folder() const { return folder_; }
  // The file system the program uses (a test may wrap it; see UseFiles).
  platform::FileSystem& files() { return *files_; }
  // Makes the next runs use another file system (for example a FaultyFileSystem over files()).
  // It must outlive those runs.
  void UseFiles(platform::FileSystem& files) { program_files_ = &files; }
  // Makes the next runs keep backups beside the files, made and listed through this service
  // (platform::RealFolders(), or a double whose files fail). Without it no run takes a backup.
  // It must outlive those runs.
  void UseFolders(platform::Folders& folders) { program_folders_ = &folders; }
  bool FileExists(const std::string& name) const;
  // The bytes of a file of the shop folder (empty when it is missing). While a run goes on (in a
  // Then check), the file as the running program sees it: with what it committed and a
  // checkpoint has not written back yet, as the next start would find it.
  std::string FileBytes(const std::string& name) const;
  // Writes a file of the shop folder with exactly these bytes.
  void WriteFile(const std::string& name, std::string_view bytes);
  // The stored records read back through a fresh record store: between runs from the folder, and
  // while a run goes on through the running program's view of the files (read only).
  StoredRecords Stored() const;
  // The store checker over both stores (customers; inventory with its two indexes): one finding
  // a line, empty when the files are sound. Run it at the end of a test that changes files:
  //   EXPECT_EQ(shop.CheckFiles(), "");
  std::string CheckFiles() const;

 private:
  class Keyboard;
  void TypeOne(std::string_view name);

  std::string folder_;
  std::unique_ptr<platform::FileSystem> files_;
  platform::FileSystem* program_files_ = nullptr;
  platform::Folders* program_folders_ = nullptr;
  platform::Console console_;
  std::unique_ptr<Keyboard> keyboard_;
  doubles::ManualClock clock_;
  doubles::CapturingPrinter printer_;
  platform::Printer* program_printer_ = &printer_;
  shell::Activities activities_;
  std::unique_ptr<shell::Program> program_;
  bool running_ = false;  // a run is under way (Then checks run inside it)
  std::unique_ptr<platform::FileSystem> running_view_;
};

}  // namespace qm::harness
