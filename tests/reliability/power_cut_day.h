// The scripted day on the power-cut file system: a reference run that notes, each time the
// program waits for a key, what a restart would find there; runs of the day with the power cut
// just before a chosen write or sync; and the judgement of the disk such a run leaves, under a
// policy for the writes that were not synced yet. Only the file interface, the headless program,
// a fresh record store and the shop check look at the files, so the judgement holds whatever
// files the store keeps beside the six.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "doubles/power_cut_file_system.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::reliability {

// A moment of the reference day: 0 before the program starts, 1 to n at the n waits for a key
// (moment i hands out key i-1), n+1 after the run.
struct Moment {
  int state = 0;   // its dump's place among the day's states
  int writes = 0;  // writes and syncs made before it
  int syncs = 0;
};

class ReferenceDay {
 public:
  // Works the day once without a cut; at each moment the disk with every write kept is opened
  // by a fresh record store and dumped. With checkpoint_bytes the store's log begins its
  // checkpoint at that size (the day then runs checkpoints in slices); 0 keeps the program's.
  explicit ReferenceDay(uint64_t checkpoint_bytes = 0);
  uint64_t checkpoint_bytes() const { return checkpoint_bytes_; }
  // Of each of the six files, its bytes at the moments of a state, once a start has written the
  // log back (SixFilesOf). Each file is judged on its own: the closes of the quit, say, are
  // transactions one after another, so a cut between them leaves some files closed and others
  // not, and a start-up cut short leaves some files made and others not.
  const std::array<std::set<std::string>, 6>& StateBytes(int state) const {
    return state_bytes_[state];
  }
  // The log's checkpoints the day made.
  int64_t checkpoints() const { return checkpoints_; }

  const std::vector<Moment>& moments() const { return moments_; }
  // The day's states in order: the dumps of the moments, consecutive duplicates dropped.
  const std::vector<std::string>& states() const { return states_; }
  int writes() const { return moments_.back().writes; }
  int syncs() const { return moments_.back().syncs; }
  // True when the day took all its keys and ended on the quit page.
  bool RanToTheQuit() const;

  // The step whose key is in flight after `waits` waits for a key ("start-up" for none).
  const std::string& StepInFlight(int waits) const;
  // How a state came about: "as left by <step>".
  std::string StateName(int state) const;
  // The writes (numbered from 1) made while a key that posts a register transaction was in
  // flight, and the step of each.
  std::map<int, std::string> PostingWrites() const;

 private:
  std::vector<Moment> moments_;
  std::vector<std::string> states_;
  std::vector<std::array<std::set<std::string>, 6>> state_bytes_;
  std::vector<int> first_moment_;       // of each state
  std::vector<std::string> key_steps_;  // the step of each key of the day
  int exit_status_ = -1;
  size_t keys_read_ = 0;
  uint64_t checkpoint_bytes_ = 0;
  int64_t checkpoints_ = 0;
};

// The six stored files in the order below, each its size and bytes, or "absent" (also for a
// create cut short, which the next start makes anew).
inline constexpr std::array<const char*, 6> kSixFileNames = {
    records::kConfigFileName,        records::kCustomerDataFileName,
    records::kCustomerIndexFileName, records::kInventoryDataFileName,
    records::kIsbnIndexFileName,     records::kNameIndexFileName};
using SixFiles = std::array<std::string, 6>;
SixFiles SixFilesOf(platform::MemoryFileSystem& disk);

// Just before which write or sync of the day the power goes.
struct CutPoint {
  enum class Kind { kWrite, kSync };
  Kind kind = Kind::kWrite;
  int n = 0;
  std::string Name() const;  // "write 17", "sync 3"
};

// A day cut short: its file system, dead from the cut on, and the waits for a key before it.
struct CutDay {
  std::unique_ptr<doubles::PowerCutFileSystem> files;
  int waits = 0;
  bool cut = false;  // false: the day ended before the point was reached
};
CutDay WorkTheDayCutAt(const CutPoint& point, uint64_t checkpoint_bytes = 0);

// What the next start finds on the disk a cut day left.
struct Verdict {
  enum class Kind {
    kWhole,   // the state of the last wait before the cut, or of the next one
    kLost,    // an earlier state: a change that was done is gone
    kInPart,  // no state of the day: a change is there in part
    kAhead,   // a later state than the keys typed could give
  };
  Kind kind = Kind::kWhole;
  bool check_errors = false;  // the shop check found errors, before or after the recovery
  bool unstable = false;      // a second open or the next start found other data, or failed
  std::string detail;         // for a report: what was found, and where it differs
  bool sound() const { return kind == Kind::kWhole && !check_errors && !unstable; }
};
Verdict Judge(const ReferenceDay& day, const CutDay& cut, const doubles::CutPolicy& policy);

// The figures over many cuts, with the first failures in detail.
class CutTally {
 public:
  void Add(const std::string& step, const CutPoint& point, const doubles::CutPolicy& policy,
           const Verdict& verdict);
  void CountCutPoint() { ++points_; }
  // A point the day never reached (the run went another way than the reference).
  void CountUnreached() { ++unreached_; }
  int unreached() const { return unreached_; }

  int disks() const { return disks_; }
  int lost() const { return lost_; }
  int in_part() const { return in_part_; }
  int ahead() const { return ahead_; }
  int check_errors() const { return check_errors_; }
  int unstable() const { return unstable_; }
  int failures() const { return failures_; }

  // "<title>: N cut points, M power cuts simulated, L lost, P in part, ...", then the unsound
  // disks by policy.
  std::string Figures(const std::string& title) const;
  // One line per step with a failure: how many of its disks failed, by policy.
  std::string ByStep() const;
  // The first failure of each step in detail.
  const std::string& Examples() const { return examples_; }

 private:
  int points_ = 0, disks_ = 0, lost_ = 0, in_part_ = 0, ahead_ = 0, check_errors_ = 0,
      unstable_ = 0, failures_ = 0, unreached_ = 0, examples_kept_ = 0;
  // step -> policy kind ("all lost", "all kept", "random") -> {failed, judged}
  std::map<std::string, std::map<std::string, std::pair<int, int>>> by_step_;
  std::map<std::string, std::pair<int, int>> by_policy_;
  std::vector<std::string> step_order_;
  std::string examples_;
  std::set<std::string> told_;  // steps with a failure in the examples
};

// Runs every point under every policy and adds the verdicts to the tally.
void CutAndJudge(const ReferenceDay& day, const std::vector<CutPoint>& points,
                 const std::vector<doubles::CutPolicy>& policies, CutTally& tally);

}  // namespace qm::reliability
