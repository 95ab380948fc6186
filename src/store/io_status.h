// How the store answers an operating-system failure: a full disk is kDiskFull, any other failed
// read or write kIoFailed (the file can no longer be trusted, so the slot stops writing). The one
// place where the file interface's answers become the store's.
#pragma once

#include "platform/file_system.h"
#include "store/store_status.h"

namespace qm::store {

// The status of a read or write known to have failed.
inline StoreStatus StatusOfFailure(platform::IoStatus io) {
  return io == platform::IoStatus::kNoSpace ? StoreStatus::kDiskFull : StoreStatus::kIoFailed;
}

inline StoreStatus StatusOfWrite(platform::IoStatus io) {
  return io == platform::IoStatus::kOk ? StoreStatus::kOk : StatusOfFailure(io);
}

inline StoreStatus StatusOfRead(platform::IoStatus io) {
  return io == platform::IoStatus::kOk ? StoreStatus::kOk : StoreStatus::kIoFailed;
}

}  // namespace qm::store
