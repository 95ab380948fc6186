// Record 1 of QMKCNFG.DAT as every activity reads and writes it, and the sentences that tell the
// clerk when the file fails. Each activity shows the sentence its own way (the register on its
// prompt line, the closing activities on the bottom line, start-up on the general page).
#pragma once

#include <cstdint>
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

// What QMKCNFG.DAT is before start-up opens it: missing or empty (a new shop's), one whole record,
// or of another size (damaged: the program only ever writes record 1, so no other size is its
// own). kUnknown when it is there but cannot be opened for reading or sized; opening it tells.
struct ConfigFileShape {
  enum class Kind { kNew, kRecord, kWrongSize, kUnknown };
  Kind kind = Kind::kUnknown;
  uint64_t size = 0;
};
// Only reads (a read-only open), so that nothing is written before start-up has decided.
ConfigFileShape InspectConfigFile(platform::FileSystem& files);

// Reads record 1 into program.config. True on success, which also lifts the hold that a failed
// read at start-up puts on writing; false when the file cannot be read, program.config then left
// as it was.
[[nodiscard]] bool ReadConfig(Program& program);

// Writes program.config as record 1 and forces it to disk. True on success. False when the write
// or the flush fails, and also, without writing, while program.configUnread is set: a record that
// could not be read at start-up is never replaced by the start values held in its place.
[[nodiscard]] bool WriteConfig(Program& program);

}  // namespace qm::shell
