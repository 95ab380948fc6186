// Start-up, main loop and quit page.
#include "shell/run.h"

#include <stdexcept>
#include <string>

#include "shell/files_refused.h"
#include "shell/general_page.h"
#include "shell/program.h"
#include "shell/side_files.h"
#include "shell/stored_data.h"

namespace qm::shell {

namespace {

constexpr const char* kQuitPrompt = "                  Press  Alt Q  to Quit or F1-F9 to Continue";

void RunActivity(Program& program, int function_key) {
  const Activity& activity = program.activities.by_function_key[function_key - 1];
  if (!activity) {
    // Every key has its activity in the program's table; only a table built wrongly gets here.
    throw std::logic_error("no activity for F" + std::to_string(function_key));
  }
  activity(program);
}

// The settings as the store's files hold them (a change of clock_offset that the log has not
// written back yet included), and the program clock moved by the offset F7 last set. A file the
// store cannot open or read (missing, or one the owner made read-only) leaves the settings the
// program was given. False when quillmark.conf is refused (also one larger than a settings file
// can be, which is not read); *refused then says why.
bool ReadSettings(Program& program, FilesRefused* refused) {
  std::optional<std::string> problem;
  std::unique_ptr<platform::File> file;
  if (program.store.files().Open(settings::kSettingsFile, &file) == platform::IoStatus::kOk) {
    const settings::SettingsText read = settings::ReadSettingsText(*file);
    problem = read.refused;
    if (!problem && !read.unreadable) {
      problem = settings::SettingsFromText(read.text, program.environment, &program.settings);
    }
  }
  if (problem) {
    if (refused) {
      *refused =
          FilesRefused{{}, *problem, "Nothing was changed: mend the setting and start again."};
    }
    return false;
  }
  if (program.settings.clock_offset) {
    program.clock().SetOffsetSeconds(*program.settings.clock_offset);
  }
  return true;
}

}  // namespace

int ExitStatusFor(platform::InputEnded::Reason reason) {
  switch (reason) {
    case platform::InputEnded::Reason::kScriptUsedUp:
      return kExitScriptUsedUp;
    case platform::InputEnded::Reason::kHangUp:
      return kExitHangUp;
    case platform::InputEnded::Reason::kInterrupt:
      return kExitInterrupt;
    case platform::InputEnded::Reason::kTerminate:
      return kExitTerminate;
  }
  return kExitTerminate;
}

int Run(Program& program, FilesRefused* refused) {
  try {
    if (!StartUp(program, refused)) return kExitFilesRefused;
    MainLoop(program);
    return program.damageMet ? kExitDamageMet : kExitQuit;
  } catch (const platform::InputEnded& ended) {
    CloseStoredData(program);
    return ExitStatusFor(ended.reason);
  }
}

bool StartUp(Program& program, FilesRefused* refused) {
  // A new Program has no file open and every variable at its start value.
  program.console().Clear();
  if (!OpenStoredData(program, refused)) return false;
  if (!ReadSettings(program, refused)) {
    CloseStoredData(program);
    return false;
  }
  // A record that could not be read is not a record never set up.
  if (program.activities.first_set_up && !program.configUnread &&
      records::NeverSetUp(program.config)) {
    program.activities.first_set_up(program);
  }
  LookAfterRegisterFiles(program);
  if (program.activities.day_backup) program.activities.day_backup(program);
  if (program.activities.closing_check) program.activities.closing_check(program);
  return true;
}

void MainLoop(Program& program) {
  for (;;) {
    if (!program.PendingKey.is_scan()) program.PendingKey = platform::key::kF5;
    if (const int f = program.PendingKey.function_number(); f != 0) {
      RunActivity(program, f);
      if (store::IsUntrusted(program.status)) program.damageMet = true;
    } else if (program.PendingKey == platform::key::kF11 && program.activities.stock_menu) {
      program.activities.stock_menu(program);
      if (store::IsUntrusted(program.status)) program.damageMet = true;
    } else if (program.PendingKey == QuitRequest()) {
      if (QuitPage(program)) return;
    } else {
      // Nothing else is ever pending; should a stray value get there, the register comes up.
      program.PendingKey = platform::key::kF5;
    }
  }
}

bool QuitPage(Program& program) {
  for (;;) {
    program.console().Clear();
    program.screen.ShowScreen(kGeneralPage);
    program.console().Bell();
    program.screen.PutField(kQuitPrompt, kPromptLine);

    const platform::Key key = program.keyboard().ReadKey();
    if (key == platform::Key::Alt('Q')) {
      // The clerk is still there to read what could not be closed; should the keyboard end
      // during a message, Run closes the rest without messages.
      CloseStoredData(program, CloseMessages::kShown);
      return true;
    }
    if (key.is_scan()) {
      program.PendingKey = platform::key::kF5;
      return false;
    }
  }
}

}  // namespace qm::shell
