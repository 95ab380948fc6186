// Record 1 of QMKCNFG.DAT as every activity reads and writes it, and the sentences that tell the
// clerk when the file fails. Each activity shows the sentence its own way (the register on its
// prompt line, the closing activities on the bottom line, start-up on the general page).
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qm::shell {

class Program;

// " QMKCNFG.DAT could not be opened...Press Any Key"
std::string ConfigNotOpenedMessage();
// " QMKCNFG.DAT could not be read...Press Any Key"
std::string ConfigNotReadMessage();
// " QMKCNFG.DAT could not be written: totals not saved...Press Any Key"
std::string ConfigNotWrittenMessage();

// Reads record 1 into program.config. True on success, which also lifts the hold that a failed
// read at start-up puts on writing; false when the file cannot be read, program.config then left
// as it was.
[[nodiscard]] bool ReadConfig(Program& program);

// Writes program.config as record 1 and forces it to disk. True on success. False when the write
// or the flush fails, and also, without writing, while program.configUnread is set: a record that
// could not be read at start-up is never replaced by the start values held in its place.
[[nodiscard]] bool WriteConfig(Program& program);

}  // namespace qm::shell
