// Reading and writing record 1 of QMKCNFG.DAT, and the sentences for its failures.
#include "shell/stored_config.h"

#include "records/config_record.h"
#include "shell/program.h"

namespace qm::shell {

namespace {
// Builds the text only; showing it and waiting for the key are left to the caller.
std::string ConfigSentence(const char* what) {
  return std::string(" ") + records::kConfigFileName + " could not be " + what + "...Press Any Key";
}
}  // namespace

std::string ConfigNotOpenedMessage() { return ConfigSentence("opened"); }
std::string ConfigNotReadMessage() { return ConfigSentence("read"); }
std::string ConfigNotWrittenMessage() { return ConfigSentence("written: totals not saved"); }

bool ReadConfig(Program& program) {
  // A failed read returns before the flag is touched, so a hold on writing stays in force.
  if (program.configFile.Read(program.config) != platform::IoStatus::kOk) return false;
  program.configUnread = false;
  return true;
}

bool WriteConfig(Program& program) {
  if (program.configUnread) return false;
  platform::IoStatus written = program.configFile.Write(program.config);
  // Flushed only after a good write, and its status replaces the write's, so success means that
  // both steps worked.
  if (written == platform::IoStatus::kOk) written = program.configFile.Sync();
  return written == platform::IoStatus::kOk;
}

}  // namespace qm::shell
