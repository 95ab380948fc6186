// The suffix that makes a name key unique: "~" (code 126) for the first record of an upper-cased
// name and the lowest free code above it for each further one, found by retrying the add while
// the store answers "Key already exists".
#pragma once

#include <optional>

namespace qm::records {

inline constexpr unsigned char kFirstSuffix = 126;  // "~"
inline constexpr unsigned char kLastSuffix = 255;
// At most this many records can share one upper-cased name (codes 126 to 255).
inline constexpr int kMaxSameName = kLastSuffix - kFirstSuffix + 1;

// The code to try after `suffix` was refused, or nothing when `suffix` is the last code (255):
// then every code is taken and the add cannot succeed.
std::optional<char> NextSuffix(char suffix);

}  // namespace qm::records
