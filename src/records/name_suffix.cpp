// The next suffix code of a name key.
#include "records/name_suffix.h"

namespace qm::records {

std::optional<char> NextSuffix(char suffix) {
  const auto code = static_cast<unsigned char>(suffix);
  if (code >= kLastSuffix) return std::nullopt;
  // Codes below the first suffix never occur in a stored key; the next try is then the first.
  if (code < kFirstSuffix) return static_cast<char>(kFirstSuffix);
  return static_cast<char>(code + 1);
}

}  // namespace qm::records
