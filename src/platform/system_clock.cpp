// The program's clock over the host's local time.
#include "platform/system_clock.h"

#include <ctime>

namespace qm::platform {

DateTime HostLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DateTime when;
  when.year = local.tm_year + 1900;
  when.month = local.tm_mon + 1;
  when.day = local.tm_mday;
  when.hour = local.tm_hour;
  when.minute = local.tm_min;
  // A leap second shows as the last second of its minute.
  when.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return when;
}

DateTime SystemClock::Now() { return FromCivilSeconds(ToCivilSeconds(host_now_()) + offset_); }

bool SystemClock::Set(const DateTime& when) {
  if (!IsValidDateTime(when)) return false;
  offset_ = ToCivilSeconds(when) - ToCivilSeconds(host_now_());
  return true;
}

}  // namespace qm::platform
