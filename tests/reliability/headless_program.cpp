// The headless program.
#include "headless_program.h"

#include "shell/program.h"
#include "shell/run.h"

namespace qm::reliability {

// Runs the whole program in-process, each time building a new one over a console, clock, printer
// and files that outlive it. So Screen still reads the last run's rows, and a later run meets the
// stored data.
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
    if (checkpoint_bytes_ != 0) program.store.set_checkpoint_bytes(checkpoint_bytes_);
    running_ = &program;
    try {
      status = shell::Run(program);
    } catch (...) {
      // The program is destroyed as the exception leaves the block, so checkpoints() must not
      // follow this pointer afterwards. checkpoints_ and keys_read_ keep the values of the run
      // before.
      running_ = nullptr;
      throw;
    }
    // Copied while the log still exists; once the block ends, checkpoints() has only this number.
    checkpoints_ = program.store.log().checkpoints();
    running_ = nullptr;
  }
  keys_read_ = keyboard.Consumed();
  return status;
}

int64_t HeadlessProgram::checkpoints() const {
  return running_ != nullptr ? running_->store.log().checkpoints() : checkpoints_;
}

std::string HeadlessProgram::Screen() const {
  std::string all;
  for (int row = 0; row < platform::kRows; ++row) all += console_.RowText(row) + "\n";
  return all;
}

}  // namespace qm::reliability
