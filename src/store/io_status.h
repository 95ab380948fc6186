// How the store answers an operating-system failure: a full disk is 205, any other failed read
// or write is 224 (the file can no longer be trusted, so the slot stops writing).
#pragma once

#include "platform/file_system.h"
#include "store/store_status.h"

namespace qm::store {

inline StoreStatus StatusOfWrite(platform::IoStatus io) {
  if (io == platform::IoStatus::kOk) return StoreStatus::kOk;
  if (io == platform::IoStatus::kNoSpace) return StoreStatus::kDiskFull;
  return StoreStatus::kIoFailed;
}

inline StoreStatus StatusOfRead(platform::IoStatus io) {
  return io == platform::IoStatus::kOk ? StoreStatus::kOk : StoreStatus::kIoFailed;
}

}  // namespace qm::store
