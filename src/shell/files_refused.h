// Start-up's refusals of the shop's files (a file the system will not let the program write, a
// damaged configuration file) and its question before an empty configuration file is set up
// anew beside a shop's records: what the clerk reads on the general page, and the lines that go
// to stderr once the terminal is restored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qm::shell {

class Program;

// Why start-up does not go on with the shop's files as they are.
struct FilesRefused {
  std::vector<std::string> screen;  // the general page's text lines from line 7 on (54 cells each)
  std::string problem;              // for stderr: what is wrong, naming the file
  std::string advice;               // for stderr: what was done about it and what to do
};

// The first of the shop's files that is there but that the system will not let the program open
// for reading and writing (no permission, a read-only medium, files of another user), with the
// system's own reason; nullopt when every file there opens. It only opens; nothing is written.
std::optional<FilesRefused> FirstDeniedFile(platform::FileSystem& files);
// The refusal for a file that could not be opened or created for the system's `reason`.
FilesRefused FileDenied(const std::string& name, const std::string& reason);
// The refusal for a QMKCNFG.DAT of `size` bytes: neither empty nor one whole record.
FilesRefused ConfigOfWrongSize(uint64_t size);
// The refusal when the log of an earlier run cannot be written back (`problem` says why); the
// clerk has been shown the log's own message already.
FilesRefused LogRefused(const std::string& problem);
// The refusal when the store's log is damaged (log.damaged): which records cannot be read, that
// nothing was written and the log is kept, and where the backup before them is.
FilesRefused LogDamaged(const std::string& problem);
// The refusal when the clerk would not set up an empty QMKCNFG.DAT anew beside a shop's records.
FilesRefused NewConfigDeclined();

// Shows the refusal on the general page with "Press Any Key to end" below it and waits for a key.
void ShowRefusal(Program& program, const FilesRefused& refused);

// Asks the clerk, on the general page, whether an empty QMKCNFG.DAT found beside the shop's
// records is to be set up as a new shop's (totals and invoice numbers start again). True on "Y"
// or "y"; any other key answers false.
bool ConfirmNewConfig(Program& program);

}  // namespace qm::shell
