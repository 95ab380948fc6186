// The scripted day cut by power failures, and the judgement of what the next start finds.
#include "power_cut_day.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "check/shop_check.h"
#include "headless_program.h"
#include "platform/keyboard.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "scripted_day.h"
#include "shell/run.h"
#include "shop_dump.h"
#include "store/data_file.h"
#include "store/key_layout.h"

namespace qm::reliability {
namespace {

using doubles::CutPolicy;
using doubles::PowerCutFileSystem;
using platform::MemoryFileSystem;

// The shop of the morning: set up, its day open, nothing else yet; on the disk for sure.
void PutSetUpShop(PowerCutFileSystem& files) {
  files.SetContents(records::kConfigFileName, SetUpConfigBytes());
}

// The shop check's errors, or nothing.
std::string CheckErrors(platform::FileSystem& files) {
  const std::vector<store::Finding> findings = check::CheckShop(files);
  // Findings that are not errors give an empty string too, so the callers can take empty as
  // passed. Once there is one error, the whole list is formatted.
  return store::HasErrors(findings) ? store::FormatFindings(findings) : std::string();
}

// The policies counted together in the figures by step.
std::string PolicyGroup(const CutPolicy& policy) {
  // Every seed falls into one group: one cut judged under three seeds adds three disks to the same
  // pair of counts.
  return policy.kind == CutPolicy::Kind::kRandomSectors ? "random sectors" : policy.Name();
}

// The first failure of each step is told in detail, up to this many.
constexpr int kExamplesKept = 12;

// "  all kept 0/40  all lost 3/40 ...": the unsound disks of those simulated, by policy.
std::string Unsound(const std::map<std::string, std::pair<int, int>>& groups) {
  std::string line;
  for (const auto& [group, counts] : groups) {
    line += "  " + group + " " + std::to_string(counts.first) + "/" + std::to_string(counts.second);
  }
  return line + "\n";
}

}  // namespace

// The bytes are taken as they lie, without opening the store. Callers dump the shop first, because
// that open writes the log back into the files.
SixFiles SixFilesOf(MemoryFileSystem& disk) {
  SixFiles six;
  for (size_t i = 0; i < kSixFileNames.size(); ++i) {
    const char* name = kSixFileNames[i];
    const std::optional<std::string> bytes = disk.Contents(name);
    // A create cut short holds nothing and is made anew by the next start: as if not there (as
    // the dump takes it).
    const bool data =
        name == records::kCustomerDataFileName || name == records::kInventoryDataFileName;
    // The config file counts as absent only when it is not there. For the others the size passed
    // on is the data file header, or two blocks for an index.
    if (!bytes || (name != records::kConfigFileName &&
                   store::LeftByCreateCutShort(
                       disk, name, data ? store::kDataHeaderSize : 2 * store::kBlockSize))) {
      six[i] = "absent";
    } else {
      // With the size in front, files of different length mostly differ within the first line:
      // sizes 512 and 1024 already part at byte 0.
      six[i] = std::to_string(bytes->size()) + "\n" + *bytes;
    }
  }
  return six;
}

namespace {

// Where the bytes of one file differ from the nearest the day left there.
std::string ByteDifference(const char* name, const std::set<std::string>& expected,
                           const std::string& found) {
  // The set must not be empty. The reference day puts an entry for each file into every state it
  // makes, so its sets never are.
  const std::string& nearest = *expected.begin();
  size_t at = 0;
  while (at < nearest.size() && at < found.size() && nearest[at] == found[at]) ++at;
  // The offset counts the size line too: for a file of 1024 bytes "1024" and its line end take
  // five places, so byte 5 here is byte 0 of the file.
  return std::string(name) + " at byte " + std::to_string(at) + " of its size line and bytes (" +
         std::to_string(expected.size()) + " versions in the day)";
}

}  // namespace

// Works in two passes: the run collects a dump, the six files and the counters at each moment,
// then the loop at the end folds equal neighbouring dumps into states and gives each moment its
// state.
ReferenceDay::ReferenceDay(uint64_t checkpoint_bytes) : checkpoint_bytes_(checkpoint_bytes) {
  for (const DayStep& step : ScriptedDay()) {
    // One entry for each key, not for each step, so that a key's number finds its step directly.
    key_steps_.insert(key_steps_.end(), NamedKeys(step.keys).size(), step.what);
  }
  PowerCutFileSystem files;
  PutSetUpShop(files);
  std::vector<std::string> dumps;
  std::vector<SixFiles> bytes;
  // Opening the store can change the disk, so each moment is judged on a fresh copy and the
  // running day stays untouched. The dump comes before the bytes for the same reason: they are
  // wanted as they are after recovery. The state is 0 until the last loop fills it in.
  auto note = [&] {
    MemoryFileSystem disk;
    files.Materialize(CutPolicy::AllKept(), &disk);
    dumps.push_back(DumpShop(disk));
    bytes.push_back(SixFilesOf(disk));
    moments_.push_back({0, files.writes(), files.syncs()});
  };
  note();
  {
    HeadlessProgram program(files);
    program.clock().Set(DayDate());
    program.SetCheckpointBytes(checkpoint_bytes_);
    program.OnKeyWait([&] {
      note();
      // The count is read at the waits, while the program still lives, so a checkpoint made after
      // the last wait is not in it.
      checkpoints_ = std::max(checkpoints_, program.checkpoints());
    });
    exit_status_ = program.Run(DayKeys());
    keys_read_ = program.keys_read();
  }
  // The program is gone by now, so whatever it wrote up to its end belongs to this last moment.
  note();

  for (size_t i = 0; i < dumps.size(); ++i) {
    // Only neighbours are compared. Dumps A, A, B, A give three states, A, B, A, first seen at
    // moments 0, 2 and 3: a state that comes back gets a new number, and numbers never fall as the
    // day goes on.
    if (states_.empty() || states_.back() != dumps[i]) {
      states_.push_back(dumps[i]);
      state_bytes_.emplace_back();
      first_moment_.push_back(static_cast<int>(i));
    }
    // The same records can lie in different bytes at different moments of one state, so every
    // version seen is kept.
    for (size_t f = 0; f < kSixFileNames.size(); ++f) state_bytes_.back()[f].insert(bytes[i][f]);
    moments_[i].state = static_cast<int>(states_.size()) - 1;
  }
}

// Both are needed: a quit that leaves keys unread would also end with the right status.
bool ReferenceDay::RanToTheQuit() const {
  return exit_status_ == shell::kExitQuit && keys_read_ == key_steps_.size();
}

// After three waits the key with index 2 is in flight. The reference stays good as long as the day
// does, or for the whole run in the case of start-up.
const std::string& ReferenceDay::StepInFlight(int waits) const {
  static const std::string kStartUp = "start-up";
  if (waits <= 0 || static_cast<size_t>(waits) > key_steps_.size()) return kStartUp;
  return key_steps_[waits - 1];
}

std::string ReferenceDay::StateName(int state) const {
  if (state < 0 || state >= static_cast<int>(states_.size())) return "no state";
  const int moment = first_moment_[state];
  if (moment == 0) return "the morning's shop";
  // A state first seen at moment 4 came from the key handed out at moment 3. One first seen at
  // moment 1 came before any key and is put down to start-up.
  return "as left by '" + StepInFlight(moment - 1) + "'";
}

std::map<int, std::string> ReferenceDay::PostingWrites() const {
  std::map<int, std::string> writes;
  size_t key = 0;
  for (const DayStep& step : ScriptedDay()) {
    key += NamedKeys(step.keys).size();
    if (!step.posts) continue;
    // The step's last key (key - 1) is handed out at moment `key` and is in flight until the
    // next moment.
    const size_t at = key;
    // A reference that stopped early has no moment after this key, and so no range of writes.
    if (at + 1 >= moments_.size()) continue;
    // The counters hold the writes made before a moment: with 40 at this one and 43 at the next,
    // writes 41, 42 and 43 belong to the key.
    for (int n = moments_[at].writes + 1; n <= moments_[at + 1].writes; ++n) writes[n] = step.what;
  }
  return writes;
}

std::string CutPoint::Name() const {
  return (kind == Kind::kWrite ? "write " : "sync ") + std::to_string(n);
}

// Shop, date, keys and checkpoint size must be those of the reference, or the n-th write here is
// not the n-th write there.
CutDay WorkTheDayCutAt(const CutPoint& point, uint64_t checkpoint_bytes) {
  CutDay day;
  // Held by pointer, so the file system keeps its address when the result is handed to the caller.
  day.files = std::make_unique<PowerCutFileSystem>();
  PutSetUpShop(*day.files);
  if (point.kind == CutPoint::Kind::kWrite) {
    day.files->CutBeforeWrite(point.n);
  } else {
    day.files->CutBeforeSync(point.n);
  }
  HeadlessProgram program(*day.files);
  program.clock().Set(DayDate());
  program.SetCheckpointBytes(checkpoint_bytes);
  // Nothing the program does after the cut reaches the disk: the run ends at the next wait.
  program.OnKeyWait([&] {
    // Tested before the count goes up, so the wait that discovers the cut is left out. A cut while
    // the third wait's key is worked leaves waits at 3.
    if (day.files->cut()) throw platform::InputEnded(platform::InputEnded::Reason::kScriptUsedUp);
    ++day.waits;
  });
  program.Run(DayKeys());
  day.cut = day.files->cut();
  return day;
}

// Everything happens on one private copy of the disk, in an order that matters: check as found,
// dump, bytes, check again, second dump, next start, check again. The cut day itself is left for
// the next policy.
Verdict Judge(const ReferenceDay& day, const CutDay& cut, const CutPolicy& policy) {
  Verdict verdict;
  MemoryFileSystem disk;
  cut.files->Materialize(policy, &disk);

  // The check as quillmark-check makes it on the disk as found, then once the store recovered.
  std::string errors = CheckErrors(disk);
  const std::string found = DumpShop(disk);
  const SixFiles found_bytes = SixFilesOf(disk);
  // A later check runs only while none has failed, so the detail tells the earliest errors.
  if (errors.empty()) errors = CheckErrors(disk);
  // A second open, and the next start of the program, find the same.
  if (DumpShop(disk) != found) {
    verdict.unstable = true;
    verdict.detail += "  a second open finds other data\n";
  }
  {
    HeadlessProgram next(disk);
    next.clock().Set(DayDate());
    const int status = next.Run(NamedKeysOf({"Esc", "Alt-Q", "Esc", "Alt-Q", "Esc", "Alt-Q"}));
    if (status != shell::kExitQuit) {
      verdict.unstable = true;
      verdict.detail += "  the next start does not reach the quit\n";
    }
  }
  if (const std::string after = DumpShop(disk); !SameButANewBusinessDay(found, after)) {
    verdict.unstable = true;
    verdict.detail += "  after the next start: " + FirstDifference(found, after) + "\n";
  }
  if (errors.empty()) errors = CheckErrors(disk);
  if (!errors.empty()) {
    verdict.check_errors = true;
    verdict.detail += "  check: " + errors.substr(0, errors.find('\n')) + "\n";
  }

  // The state found against the states of the day.
  const std::vector<Moment>& moments = day.moments();
  const std::vector<std::string>& states = day.states();
  // With three waits, keys 0 and 1 are finished and key 2 is in flight, so the states of moments 3
  // and 4 are both right. The second index is held to the last moment.
  const int at = moments[cut.waits].state;
  const int next = moments[std::min<size_t>(cut.waits + 1, moments.size() - 1)].state;
  if (found == states[at] || found == states[next]) {
    // The files themselves, not only the records they give, are as the day left them.
    const int state = found == states[at] ? at : next;
    for (size_t f = 0; f < kSixFileNames.size(); ++f) {
      const std::set<std::string>& seen = day.StateBytes(state)[f];
      if (seen.count(found_bytes[f]) != 0) continue;
      verdict.kind = Verdict::Kind::kInPart;
      verdict.detail += "  the records of " + day.StateName(state) + ", but other bytes: " +
                        ByteDifference(kSixFileNames[f], seen, found_bytes[f]) + "\n";
    }
    return verdict;
  }
  int equal = -1;
  // Takes the earliest equal state. If the found dump matches states 2 and 9 while 5 was expected,
  // the verdict is lost, not ahead.
  for (size_t i = 0; i < states.size() && equal < 0; ++i) {
    if (states[i] == found) equal = static_cast<int>(i);
  }
  if (equal < 0) {
    verdict.kind = Verdict::Kind::kInPart;
    verdict.detail += "  in part: " + FirstDifference(states[at], found) + "\n";
  } else {
    verdict.kind = equal < at ? Verdict::Kind::kLost : Verdict::Kind::kAhead;
    verdict.detail += std::string(equal < at ? "  lost" : "  ahead") + ": found the state " +
                      day.StateName(equal) + ", expected " + day.StateName(at) +
                      (next != at ? " or " + day.StateName(next) : std::string()) + "\n    " +
                      FirstDifference(states[at], found) + "\n";
  }
  return verdict;
}

// One disk can count under several figures, say lost and check errors, but only once as a failure,
// so the separate figures may add up to more than the unsound total.
void CutTally::Add(const std::string& step, const CutPoint& point, const CutPolicy& policy,
                   const Verdict& verdict) {
  ++disks_;
  lost_ += verdict.kind == Verdict::Kind::kLost;
  in_part_ += verdict.kind == Verdict::Kind::kInPart;
  ahead_ += verdict.kind == Verdict::Kind::kAhead;
  check_errors_ += verdict.check_errors;
  unstable_ += verdict.unstable;
  // Must come before the next line, whose lookup creates the step's entry.
  if (by_step_.count(step) == 0) step_order_.push_back(step);
  std::pair<int, int>& counts = by_step_[step][PolicyGroup(policy)];
  std::pair<int, int>& overall = by_policy_[PolicyGroup(policy)];
  ++counts.second;
  ++overall.second;
  if (verdict.sound()) return;
  ++failures_;
  ++counts.first;
  ++overall.first;
  // The limit is tested first, so a step is marked as told only when its example is really kept.
  if (examples_kept_ < kExamplesKept && told_.insert(step).second) {
    ++examples_kept_;
    examples_ += "cut before " + point.Name() + " in '" + step + "', " + policy.Name() + ":\n" +
                 verdict.detail;
  }
}

std::string CutTally::Figures(const std::string& title) const {
  return title + ": " + std::to_string(points_) + " cut points, " + std::to_string(disks_) +
         " power cuts simulated; " + std::to_string(failures_) +
         " unsound: " + std::to_string(lost_) + " with changes lost, " + std::to_string(in_part_) +
         " with a change in part, " + std::to_string(ahead_) + " ahead of the keys, " +
         std::to_string(check_errors_) + " with check errors, " + std::to_string(unstable_) +
         " unstable on reopening\nunsound/simulated by policy:" + Unsound(by_policy_);
}

// Steps come in the order they were first judged, and those without a failure are left out, so the
// text is empty when all disks were sound.
std::string CutTally::ByStep() const {
  std::string table;
  for (const std::string& step : step_order_) {
    const auto& groups = by_step_.at(step);
    const bool failed = std::any_of(groups.begin(), groups.end(),
                                    [](const auto& group) { return group.second.first > 0; });
    if (failed) table += "  " + step + ":" + Unsound(groups);
  }
  return table.empty() ? table : "unsound/simulated by step:\n" + table;
}

void CutAndJudge(const ReferenceDay& day, const std::vector<CutPoint>& points,
                 const std::vector<CutPolicy>& policies, CutTally& tally) {
  for (const CutPoint& point : points) {
    // The day is worked once for each point and its disk taken under every policy: 40 points and 5
    // policies make 40 runs and 200 verdicts.
    const CutDay cut = WorkTheDayCutAt(point, day.checkpoint_bytes());
    tally.CountCutPoint();
    if (!cut.cut) {
      // Such a point adds no verdict, so a caller must look at the unreached count as well as the
      // failures.
      tally.CountUnreached();
      continue;
    }
    const std::string& step = day.StepInFlight(cut.waits);
    for (const CutPolicy& policy : policies)
      tally.Add(step, point, policy, Judge(day, cut, policy));
  }
}

}  // namespace qm::reliability
