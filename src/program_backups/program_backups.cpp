// The program's own backups and the bottom-line words when one fails.
#include "program_backups/program_backups.h"

#include <algorithm>
#include <string>

#include "configuration/config_io.h"
#include "records/text.h"
#include "shell/program.h"

namespace qm::program_backups {

namespace {

constexpr int kScreenWidth = 80;

// A bottom-line text a little left of the middle, as the program's prompts are.
int CentredColumn(const std::string& text) {
  return std::max(1, (kScreenWidth - static_cast<int>(text.size())) / 2 + 1);
}

}  // namespace

backup::BackupOptions ProgramBackupOptions(shell::Program& program) {
  return backup::OptionsOf(program.settings, program.machine.folder);
}

backup::BackupResult TakeProgramBackup(shell::Program& program, backup::Reason reason) {
  // The six files then hold every committed change and the log only its header. Should the
  // checkpoint fail, the log still holds what the files lack and is copied with them, so the
  // copy is whole either way (its check says so).
  static_cast<void>(program.store.Checkpoint());
  return backup::TakeBackup(*program.machine.folders, program.machine.folder, program.files(),
                            ProgramBackupOptions(program), reason, program.clock().Now());
}

bool BackupBeforeChange(shell::Program& program, backup::Reason reason) {
  if (program.machine.folders == nullptr) return true;
  const backup::BackupResult result = TakeProgramBackup(program, reason);
  if (result.taken) return true;
  const std::string text =
      "Backup failed (" + result.short_problem + "). Y goes on, any other key stops";
  program.console().Bell();
  configuration::BottomLinePrompt(program, text, CentredColumn(text),
                                  CentredColumn(text) + static_cast<int>(text.size()));
  return program.keyboard().ReadKey().IsLetter('Y');
}

void DayBackup(shell::Program& program) {
  if (program.machine.folders == nullptr) return;
  const backup::BackupOptions options = ProgramBackupOptions(program);
  const std::string today = backup::Stamp(program.clock().Now()).substr(0, 8);
  const std::string day_start = "-" + std::string(backup::ReasonWord(backup::Reason::kDayStart));
  for (const std::string& name : backup::ListBackups(*program.machine.folders, options.folder)) {
    if (name.rfind(today, 0) == 0 && name.find(day_start) != std::string::npos) return;
  }
  const backup::BackupResult result = TakeProgramBackup(program, backup::Reason::kDayStart);
  if (!result.taken) {
    configuration::TellOnBottomLine(program,
                                    "Backup failed (" + result.short_problem + ").  Press any key");
  }
}

}  // namespace qm::program_backups
