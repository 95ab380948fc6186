// The set-up steps of the benchmarks: a step that fails leaves nothing worth measuring, so the
// run stops there and names the step and its status.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/file_system.h"
#include "store/store_status.h"

namespace qm::bench {

[[noreturn]] inline void SetUpFailed(const char* step, int status) {
  std::fprintf(stderr, "benchmark set-up failed: %s answered %d\n", step, status);
  std::exit(1);
}

inline void Require(store::StoreStatus s, const char* step) {
  if (s != store::StoreStatus::kOk) SetUpFailed(step, store::StatusNumber(s));
}

// A create of a store file: made, or already there (kFileExists) from an earlier round.
inline void RequireCreated(store::StoreStatus s, const char* step) {
  if (s != store::StoreStatus::kOk && s != store::StoreStatus::kFileExists) {
    SetUpFailed(step, store::StatusNumber(s));
  }
}

inline void Require(platform::IoStatus io, const char* step) {
  if (io != platform::IoStatus::kOk) SetUpFailed(step, static_cast<int>(io));
}

}  // namespace qm::bench

// The step's own text names it in the message.
#define QM_BENCH_REQUIRE(step) ::qm::bench::Require((step), #step)
#define QM_BENCH_REQUIRE_CREATED(step) ::qm::bench::RequireCreated((step), #step)
