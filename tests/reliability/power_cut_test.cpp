// Power cuts: the scripted day is worked again and again on the power-cut file system, each time
// with the power gone just before one of its syncs or writes, and the disk it leaves is taken
// with the unsynced writes all lost, all kept (what a killed process leaves) or kept sector by
// sector at random. The next start must find every change whose keystroke had finished and no
// trace of one that had not (the state of the last wait for a key, or of the next one), the shop
// check must find no error, and a second start must find the same.
//
// The same cuts are judged again on a file system that keeps a new file's name only once its
// folder is synced: the day starts with the store's files still to be created (a first start),
// and its first sale makes the journal and the last receipt.
//
// make test cuts before every sync and every third write, with three random seeds; make soak
// (QMK_SOAK set) before every sync and every write, with twenty.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "power_cut_day.h"
#include "scripted_day.h"

namespace qm::reliability {
namespace {

using doubles::CutPolicy;

bool Soak() { return std::getenv("QMK_SOAK") != nullptr; }

std::vector<CutPolicy> Policies() {
  std::vector<CutPolicy> policies = {CutPolicy::AllLost(), CutPolicy::AllKept()};
  const int seeds = Soak() ? 20 : 3;
  for (int seed = 1; seed <= seeds; ++seed) policies.push_back(CutPolicy::RandomSectors(seed));
  return policies;
}

// The policies again, with new names kept only by a sync of their folder (all kept is what a
// killed process leaves, which keeps names too).
std::vector<CutPolicy> FolderSyncPolicies() {
  std::vector<CutPolicy> policies;
  for (const CutPolicy& policy : Policies()) {
    if (policy.kind != CutPolicy::Kind::kAllKept) policies.push_back(policy.NamesNeedFolderSync());
  }
  return policies;
}

// The reference is the same for every test of a run.
const ReferenceDay& Reference() {
  static const ReferenceDay day;
  return day;
}

void Report(const std::string& title, const CutTally& tally) {
  std::printf("%s%s", tally.Figures(title).c_str(), tally.ByStep().c_str());
  std::fflush(stdout);
  EXPECT_EQ(tally.unreached(), 0) << "cut points the day did not reach as the reference did";
  EXPECT_EQ(tally.failures(), 0) << tally.Examples();
  EXPECT_GT(tally.disks(), 0);
}

TEST(PowerCutDay, TheReferenceDayRunsToTheQuitAndEveryChangeMakesANewState) {
  const ReferenceDay& day = Reference();
  ASSERT_TRUE(day.RanToTheQuit());
  EXPECT_GT(day.syncs(), 0);
  // Each step that changes the stored data leaves a state after its last key that differs from
  // the one before its first.
  const std::vector<Moment>& moments = day.moments();
  size_t first_key = 0;
  for (const DayStep& step : ScriptedDay()) {
    const size_t keys = NamedKeys(step.keys).size();
    const bool changes = step.what.rfind("add ", 0) == 0 || step.what.rfind("change ", 0) == 0 ||
                         step.what.rfind("delete ", 0) == 0 || step.posts ||
                         step.what.rfind("rename ", 0) == 0 || step.what == "utilities" ||
                         step.what == "daily report and clearing";
    // Key k is handed out at moment k + 1; the last key's flight ends at the moment after it.
    const int before = moments[first_key + 1].state;
    const int after = moments[first_key + keys + 1].state;
    if (changes) {
      EXPECT_GT(after, before) << step.what;
    }
    first_key += keys;
  }
  EXPECT_EQ(day.StateName(0), "the morning's shop");
  std::printf("power cuts: the day has %zu keys, %d writes, %d syncs and %zu states\n",
              moments.size() - 2, day.writes(), day.syncs(), day.states().size());
}

TEST(PowerCut, BeforeEverySyncOfTheDay) {
  const ReferenceDay& day = Reference();
  std::vector<CutPoint> points;
  for (int n = 1; n <= day.syncs(); ++n) points.push_back({CutPoint::Kind::kSync, n});
  CutTally tally;
  CutAndJudge(day, points, Policies(), tally);
  Report("power cuts before every sync", tally);
}

TEST(PowerCut, BeforeEverySyncWhereNewNamesNeedAFolderSync) {
  const ReferenceDay& day = Reference();
  std::vector<CutPoint> points;
  for (int n = 1; n <= day.syncs(); ++n) points.push_back({CutPoint::Kind::kSync, n});
  CutTally tally;
  CutAndJudge(day, points, FolderSyncPolicies(), tally);
  Report("power cuts before every sync, names kept by folder syncs", tally);
}

TEST(PowerCut, BeforeWritesOfTheDay) {
  const ReferenceDay& day = Reference();
  const int stride = Soak() ? 1 : 3;
  std::vector<CutPoint> points;
  for (int n = 1; n <= day.writes(); n += stride) points.push_back({CutPoint::Kind::kWrite, n});
  CutTally tally;
  CutAndJudge(day, points, Policies(), tally);
  Report(stride == 1 ? "power cuts before every write" : "power cuts before every third write",
         tally);
}

// What a killed process leaves: every write made is kept. Cut between any two writes of the
// register's postings, no sale, paid-out or payment on account may be there in part.
TEST(PowerCut, KilledBetweenAnyTwoWritesOfAPosting) {
  const ReferenceDay& day = Reference();
  std::vector<CutPoint> points;
  for (const auto& [n, step] : day.PostingWrites()) points.push_back({CutPoint::Kind::kWrite, n});
  ASSERT_FALSE(points.empty());
  CutTally tally;
  CutAndJudge(day, points, {CutPolicy::AllKept()}, tally);
  Report("kills between the writes of the postings", tally);
}

}  // namespace
}  // namespace qm::reliability
