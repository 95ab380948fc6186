// The bytes of a store file as the store sees them: the file on disk with every committed change
// of the store's log, whether or not a checkpoint has written it back yet.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/record_store.h"

namespace qm::store {

inline std::string Logical(RecordStore& store, const std::string& name) {
  std::string bytes;
  return platform::ReadWhole(store.files(), name, &bytes) ? bytes : "";
}

// True when the log of files holds committed changes that the next open writes back.
inline bool LogHoldsChanges(platform::FileSystem& files) {
  return InspectLog(files).transactions > 0;
}

}  // namespace qm::store
