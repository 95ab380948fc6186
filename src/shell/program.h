// The running program: the machine it drives and the state every activity shares. Activities are
// free functions `void Activity(Program&)`; there are no globals, so two programs can run side by
// side in one test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "search/word_index.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "shell/screen/screen_engine.h"
#include "store/record_store.h"

namespace qm::shell {

// The machine's services. The program only refers to them; whoever builds the program owns them
// and keeps them alive for its whole run.
struct Machine {
  platform::Console& console;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  platform::Printer& printer;
  platform::FileSystem& files;
  // The folder that holds the shop's files, as a path, for the folders kept beside them (the
  // backups), and the service that makes and lists such folders. Null: the program keeps no
  // backups (a machine whose files are not those of a real folder, as in the tests' memory).
  std::string folder = ".";
  platform::Folders* folders = nullptr;
};

class Program;
using Activity = std::function<void(Program&)>;

// Which procedure runs for each function key, and the start-up steps that later layers add.
// An empty entry does nothing (an empty function key entry returns at once and is entered again).
struct Activities {
  std::array<Activity, 10> by_function_key;  // [0] is F1 ... [9] is F10
  Activity stock_menu;                       // F11 and Alt-K
  // Run once at start-up, right after the configuration record is read, when its business name
  // starts with byte 0 (the record was never set up).
  Activity first_set_up;
  // Run once at start-up after the first set-up: the check of the previous business day.
  Activity closing_check;
  // Run once at start-up after the first set-up, before the closing check: the backup taken at
  // the first start of each business day.
  Activity day_backup;
};

class Program {
 public:
  Program(Machine machine, Activities activities);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Machine machine;
  Activities activities;

  // The activity to run next: F1..F10, or QuitRequest (the scan code 99, no real key). No key
  // until the main loop first looks at it; never cleared afterwards.
  platform::Key PendingKey;
  // The screen the running entry activity shows (2 register, 3 inventory, 4 customers), 0 before
  // any has run. ShowStoreStatus puts it back after a message.
  int CurrentScreen = 0;
  // The status of the last record-store call.
  store::StoreStatus status = store::StoreStatus::kOk;
  // Set once the run met an untrusted file (IsUntrusted: a damaged file, a failed read or write, a
  // log that cannot go on): the run then does not end with the status of a clean quit.
  bool damageMet = false;

  // The shared copy of record 1 of QMKCNFG.DAT and the file it comes from.
  records::ConfigRecord config;
  records::ConfigFile configFile;
  // Set when record 1 could not be read at start-up: program.config then holds start values, not
  // the shop's record, and WriteConfig refuses to write them over it. A later successful read
  // clears it.
  bool configUnread = false;

  // The shop's settings (quillmark.conf and the environment), read again at start-up through the
  // store's files; `environment` answers the variables that override the file (none when empty).
  settings::Settings settings;
  settings::Lookup environment;

  // The text the cash register hands to the customer entry activity.
  std::string HandoverName;
  // Set by the daily sales report before it runs the configuration screen to show the totals.
  bool ViewOnly = false;
  // Set by the daily sales report when it prints the report, so that it prints once per run.
  bool ReportPrinted = false;
  // The owner's password question: wrong answers in a row, and the program clock's moment (civil
  // seconds) of the third, from which it is not asked again for a while.
  int wrongPasswords = 0;
  int64_t passwordPauseFrom = 0;

  // ---- The current customer (CustomerFields name and CustomerBuffer) -------------------------
  // Shared by the cash register and the customer entry screen.
  // The thirteen edit texts of the current customer; field 1 is the customer name the cash
  // register offers. Empty texts until the customer entry screen first runs.
  records::CustomerFields CustomerFields;
  // The key and the 196-byte record text last read in data slot 0 (the customer file). Its record
  // is the data slot's current record, which the posting of a sale rewrites.
  struct CustomerKeyAndRecord {
    std::string key;
    std::string record;
  };
  CustomerKeyAndRecord CustomerBuffer;

  screen::ScreenEngine screen;
  store::RecordStore store;
  // The folded titles and authors of the inventory, for the search by words (Alt-W): built
  // while the clerk is idle, kept current by the store's watch of the inventory data file.
  search::WordIndex wordIndex;

  // Shortcuts to the machine's services.
  platform::Console& console() { return machine.console; }
  platform::Keyboard& keyboard() { return machine.keyboard; }
  platform::Clock& clock() { return machine.clock; }
  platform::Printer& printer() { return machine.printer; }
  platform::FileSystem& files() { return machine.files; }
};

// QuitRequest: the pending key that asks for the quit page.
constexpr platform::Key QuitRequest() { return platform::Key::Scan(platform::scan::kQuitRequest); }

}  // namespace qm::shell
