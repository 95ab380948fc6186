// QMKDLVR.DAT's check.
#include "check/delivery_check.h"

#include "deliveries/delivery_file.h"

namespace qm::check {

using store::Finding;
using store::Severity;

// Walks the deliveries with a callback that ignores each entry, since only the walk's outcome
// matters here, and reports at most one finding: an error, or a warning when the damage is torn.
std::vector<Finding> CheckDeliveries(platform::FileSystem& files) {
  const char* name = deliveries::kDeliveriesFileName;
  const deliveries::DeliveriesWalk walk =
      deliveries::WalkDeliveries(files, [](deliveries::DeliveryEntry&) {});
  if (!walk.present) return {};
  if (!walk.readable) return {{Severity::kError, name, "cannot be read"}};
  if (!walk.damage) return {};
  const Severity severity = walk.damage->torn ? Severity::kWarning : Severity::kError;
  return {{severity, name, deliveries::DescribeDamage(*walk.damage)}};
}

}  // namespace qm::check
