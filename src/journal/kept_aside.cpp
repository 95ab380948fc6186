// The numbered names of damaged files kept aside.
#include "journal/kept_aside.h"

namespace qm::journal {

// Builds the numbered names and probes them with Exists from 1 upwards, so that both searches go
// through one series; no file is created or reserved.
std::string KeptAsideName(const std::string& name, int n) {
  return name + ".damaged-" + std::to_string(n);
}

std::optional<std::string> FreeKeptAsideName(platform::FileSystem& files, const std::string& name) {
  for (int n = 1; n <= kMostKeptAside; ++n) {
    std::string kept = KeptAsideName(name, n);
    if (!files.Exists(kept)) return kept;
  }
  return std::nullopt;
}

std::vector<std::string> KeptAsideFiles(platform::FileSystem& files, const std::string& name) {
  std::vector<std::string> kept;
  // A free number does not end the loop: with 1 gone, 2 is still listed.
  for (int n = 1; n <= kMostKeptAside; ++n) {
    std::string each = KeptAsideName(name, n);
    if (files.Exists(each)) kept.push_back(std::move(each));
  }
  return kept;
}

}  // namespace qm::journal
