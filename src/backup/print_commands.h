// The print commands a shop's settings name: every `printer = |command` line of quillmark.conf,
// found line by line in bounded memory, so that a restore can tell when a backup would bring in
// a command that the shop does not run now.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace qm::backup {

// The values of the `printer` lines of quillmark.conf in files that start with '|' (each as the
// program would take it, "|lp -o raw"), in the order of the file; empty when there is no such
// line or no file. Each line is read on its own, so a command stands out even in a file that
// the program would refuse as a whole (the owner may mend the other line and start it). A line
// longer than kLongestLine is judged by its first kLongestLine bytes. False when the file is there
// but cannot be read.
inline constexpr size_t kLongestLine = 4096;
[[nodiscard]] bool PrintCommands(platform::FileSystem& files, std::vector<std::string>* commands);

// A text from a file as it may be shown on a terminal: control bytes and bytes above 126 as \xNN,
// a backslash as \\, and cut to `most` bytes with "..." after it.
std::string Shown(std::string_view text, size_t most = 200);

}  // namespace qm::backup
