// The names under which start-up keeps a damaged sales journal or last-receipt file aside before
// it starts a new one: NAME.damaged-1, or the first of NAME.damaged-2 ... NAME.damaged-99 that is
// free. The program never removes such a file (the owner does, once it has been looked at), and
// quillmark-check warns about every one that is there; numbers rather than dates, so that a check
// finds them by name alone, also on a read-only copy or in memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qm::journal {

inline constexpr int kMostKeptAside = 99;

// NAME.damaged-N.
std::string KeptAsideName(const std::string& name, int n);

// The first free name of the numbered series for `name`; nothing when all 99 are taken.
std::optional<std::string> FreeKeptAsideName(platform::FileSystem& files, const std::string& name);

// The kept-aside files of `name` that are there, lowest number first.
std::vector<std::string> KeptAsideFiles(platform::FileSystem& files, const std::string& name);

}  // namespace qm::journal
