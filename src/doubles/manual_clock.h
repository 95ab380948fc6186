// A clock for tests: it shows the moment it was set to and moves only when told.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace qm::doubles {

// The test doubles stand in for the platform's interfaces and speak its types.
using namespace platform;  // NOLINT(google-build-using-namespace)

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
  // The distance Set has moved the clock from where Advance alone would have it (the host's
  // time, so to speak); giving one back moves the clock to that distance from the host's time.
  int64_t OffsetSeconds() const override { return offset_; }
  void SetOffsetSeconds(int64_t seconds) override;

 private:
  DateTime now_{2024, 3, 15, 10, 30, 0};
  int sets_ = 0;
  int64_t offset_ = 0;
};

}  // namespace qm::doubles
