// QMKCOUNT.DAT's check.
#include "check/count_check.h"

#include "stock_counts/count_file.h"

namespace qm::check {

// Turns the outcome of one walk over the stock counts into at most one finding. Absence is tested
// before readability, so a shop without the file gets no error.
std::vector<store::Finding> CheckCounts(platform::FileSystem& files) {
  using store::Severity;
  const stock_counts::CountWalk walk = stock_counts::WalkCounts(files, [](const auto&) {});
  if (!walk.present) return {};
  if (!walk.readable) return {{Severity::kError, stock_counts::kCountFileName, "cannot be read"}};
  if (!walk.damage) return {};
  return {{walk.damage->torn ? Severity::kWarning : Severity::kError, stock_counts::kCountFileName,
           stock_counts::DescribeDamage(*walk.damage)}};
}

}  // namespace qm::check
