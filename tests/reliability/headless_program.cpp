// The headless program.
#include "headless_program.h"

#include "shell/program.h"
#include "shell/run.h"

namespace qm::reliability {

HeadlessProgram::HeadlessProgram(platform::FileSystem& files)
    : files_(files), activities_(app::StandardActivities()) {}

int HeadlessProgram::Run(const std::vector<platform::Key>& keys) {
  doubles::ScriptedKeyboard keyboard;
  for (const platform::Key key : keys) keyboard.TypeKey(key);
  screens_seen_.clear();
  if (collect_ || on_key_wait_) {
    keyboard.SetOnRead([this](platform::Key) {
      if (collect_) screens_seen_.push_back(Screen());
      if (on_key_wait_) on_key_wait_();
    });
  }
  // The printer keeps no more than the last run's bytes, so a long session stays small.
  printer_.ClearSent();
  int status = 0;
  {
    shell::Program program(shell::Machine{console_, keyboard, clock_, printer_, files_},
                           activities_);
    status = shell::Run(program);
  }
  keys_read_ = keyboard.Consumed();
  return status;
}

std::string HeadlessProgram::Screen() const {
  std::string all;
  for (int row = 0; row < platform::kRows; ++row) all += console_.RowText(row) + "\n";
  return all;
}

}  // namespace qm::reliability
