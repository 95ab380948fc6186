// The program's clock: the host's local time moved by an offset that Set chooses. The host clock
// itself is never changed (that needs privileges the program does not have, and the shop's
// other programs would see it).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace qm::platform {

// The host's local date and time now.
DateTime HostLocalTime();

class SystemClock : public Clock {
 public:
  // host_now reads the host clock; tests pass their own.
  explicit SystemClock(std::function<DateTime()> host_now = HostLocalTime)
      : host_now_(std::move(host_now)) {}

  DateTime Now() override;
  bool Set(const DateTime& when) override;
  int64_t OffsetSeconds() const override { return offset_; }
  void SetOffsetSeconds(int64_t seconds) override { offset_ = seconds; }

 private:
  std::function<DateTime()> host_now_;
  int64_t offset_ = 0;
};

}  // namespace qm::platform
