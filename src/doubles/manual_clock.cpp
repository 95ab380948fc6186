// The test clock: set, moved on, and its offset from the host's time.
#include "doubles/manual_clock.h"

namespace qm::doubles {

bool ManualClock::Set(const DateTime& when) {
  if (!IsValidDateTime(when)) return false;
  offset_ += ToCivilSeconds(when) - ToCivilSeconds(now_);
  now_ = when;
  ++sets_;
  return true;
}

void ManualClock::Advance(int64_t seconds) {
  now_ = FromCivilSeconds(ToCivilSeconds(now_) + seconds);
}

void ManualClock::SetOffsetSeconds(int64_t seconds) {
  now_ = FromCivilSeconds(ToCivilSeconds(now_) - offset_ + seconds);
  offset_ = seconds;
}

}  // namespace qm::doubles
