// Power cuts in the log's checkpoints: the scripted day worked with the checkpoint begun once the
// log holds a few kilobytes, so that its changes run checkpoints in slices (committed pages
// written back, one file synced per commit, then the log started anew), and the power cut before
// every write and every sync of the day. The next start must find every change whose keystroke
// had finished and nothing of one that had not, the shop check no error, and the six files byte
// for byte as the day left them at that state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "power_cut_day.h"

namespace qm::reliability {
namespace {

using doubles::CutPolicy;

// Small enough that nearly every change of the day begins a checkpoint.
constexpr uint64_t kSmallCheckpoint = 4096;

const ReferenceDay& SlicedDay() {
  static const ReferenceDay day(kSmallCheckpoint);
  return day;
}

std::vector<CutPolicy> Policies() {
  std::vector<CutPolicy> policies = {CutPolicy::AllLost(), CutPolicy::AllKept()};
  const int seeds = std::getenv("QMK_SOAK") != nullptr ? 10 : 2;
  for (int seed = 1; seed <= seeds; ++seed) policies.push_back(CutPolicy::RandomSectors(seed));
  return policies;
}

void CutEvery(CutPoint::Kind kind, int count, const char* title) {
  const ReferenceDay& day = SlicedDay();
  ASSERT_TRUE(day.RanToTheQuit());
  std::vector<CutPoint> points;
  for (int n = 1; n <= count; ++n) points.push_back({kind, n});
  CutTally tally;
  CutAndJudge(day, points, Policies(), tally);
  std::printf("%s%s", tally.Figures(title).c_str(), tally.ByStep().c_str());
  EXPECT_EQ(tally.unreached(), 0);
  EXPECT_EQ(tally.failures(), 0) << tally.Examples();
  EXPECT_GT(tally.disks(), 0);
}

TEST(PowerCutInCheckpoints, TheDayRunsManyCheckpointsInSlices) {
  const ReferenceDay& day = SlicedDay();
  ASSERT_TRUE(day.RanToTheQuit());
  EXPECT_GT(day.checkpoints(), 5);
  std::printf("checkpoints in slices: %lld in a day of %d writes and %d syncs\n",
              static_cast<long long>(day.checkpoints()), day.writes(), day.syncs());
}

TEST(PowerCutInCheckpoints, BeforeEverySync) {
  CutEvery(CutPoint::Kind::kSync, SlicedDay().syncs(), "power cuts before every sync, sliced");
}

TEST(PowerCutInCheckpoints, BeforeEveryWrite) {
  CutEvery(CutPoint::Kind::kWrite, SlicedDay().writes(), "power cuts before every write, sliced");
}

}  // namespace
}  // namespace qm::reliability
