// How the fuzz targets take the store's answers. A seed is built once from sound files and must
// come out whole, so a failed step stops the run at once; an answer to fuzzed bytes may be any
// status, since a target looks for crashes, hangs and leaks and never for a particular outcome.
#pragma once

#include <cstdlib>

#include "store/store_status.h"

namespace qm::fuzz {

inline void Seeded(store::StoreStatus s) {
  if (s != store::StoreStatus::kOk) std::abort();
}

inline void AnyAnswer(store::StoreStatus) {}

}  // namespace qm::fuzz
