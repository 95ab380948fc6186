// A clock for tests: it shows the moment it was set to and moves only when told.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace qm::platform {

class ManualClock : public Clock {
 public:
  ManualClock() = default;
  explicit ManualClock(const DateTime& when) : now_(when) {}

  DateTime Now() override { return now_; }
  bool Set(const DateTime& when) override;
  // Moves the clock on (or back, for a negative count) by whole seconds.
  void Advance(int64_t seconds);
  // How often Set succeeded, so a test can tell whether the program moved the clock.
  int Sets() const { return sets_; }

 private:
  DateTime now_{2024, 3, 15, 10, 30, 0};
  int sets_ = 0;
};

}  // namespace qm::platform
