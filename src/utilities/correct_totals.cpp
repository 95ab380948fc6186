// Option 2 of the utilities: the stored totals and the inventory value corrected by hand.
#include <string>
#include <vector>

#include "configuration/config_io.h"
#include "configuration/config_screen.h"
#include "program_backups/program_backups.h"
#include "records/config_record.h"
#include "records/text.h"
#include "shell/program.h"
#include "shell/screen/screen_engine.h"
#include "utilities/utilities.h"

namespace qm::utilities {

namespace {

struct Correction {
  records::ConfigText member;
  int field;
};

// The 32 edits in their order: the inventory value, then row by row Daily, Monthly and Yearly;
// the gross margin row is computed and has nothing to edit.
std::vector<Correction> Corrections() {
  std::vector<Correction> edits = {
      {&records::ConfigRecord::InventoryValue, configuration::kInventoryValueField}};
  for (int row = 1; row <= configuration::kTotalRowCount; ++row) {
    const configuration::TotalRow& members = configuration::kTotalRows[row - 1];
    if (members.daily) edits.push_back({members.daily, configuration::DailyField(row)});
    if (members.monthly) edits.push_back({members.monthly, configuration::MonthlyField(row)});
    if (members.yearly) edits.push_back({members.yearly, configuration::YearlyField(row)});
  }
  return edits;
}

const std::string kSavePrompt =
    std::string(27, ' ') + "Press [PgDn] key to Save" + std::string(27, ' ');

// Screen 6 with the particulars and the members the corrections edit; the gross margin row and
// the fields without a member keep the picture's own content.
void ShowCorrections(shell::Program& program) {
  program.screen.ShowScreen(configuration::kConfigScreen);
  configuration::ShowParticulars(program);
  for (const Correction& edit : Corrections()) {
    program.screen.PutField(program.config.*edit.member, edit.field);
  }
}

}  // namespace

void CorrectTotals(shell::Program& program) {
  configuration::ReadConfigRecord(program);
  // The edits are made in the shared record; unless PgDn saves them it is put back as read.
  const records::ConfigRecord stored = program.config;
  program.screen.ShowScreen(configuration::kConfigScreen);
  configuration::ShowParticulars(program);

  // Every edit is made once, in order, whatever key ends it (Esc included). The texts are taken
  // as typed; the first character typed replaces the figure shown, as in every money field.
  for (const Correction& edit : Corrections()) {
    std::string edited(records::ConfigMemberOf(edit.member).span.width, ' ');
    program.screen.EditField(edited, program.config.*edit.member, edit.field,
                             screen::FirstKey::kReplaces);
    program.config.*edit.member = edited;
  }

  program.console().Print(25, 1, kSavePrompt);
  for (;;) {
    const platform::Key key = program.keyboard().ReadKey();
    if (key == platform::key::kPgDn) {
      // The stored totals are written over: a backup first, or the clerk's Y when it failed;
      // otherwise nothing is saved, as after Esc.
      if (!program_backups::BackupBeforeChange(program, backup::Reason::kBeforeTotalsEdit)) {
        program.config = stored;
        return;
      }
      if (configuration::WriteConfigRecord(program)) return;
      // The clerk has been told that nothing was saved. The edits are still in the shared record:
      // they go on the screen again with the save prompt, for PgDn to try again or Esc.
      ShowCorrections(program);
      program.console().Print(25, 1, kSavePrompt);
      continue;
    }
    // Esc leaves the stored totals as they are, in memory too: no later write of record 1 can
    // store edits that were not saved.
    if (key == platform::key::kEsc) {
      program.config = stored;
      return;
    }
    program.console().Bell();
  }
}

}  // namespace qm::utilities
