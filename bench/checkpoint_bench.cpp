// The log's checkpoint as the clerk feels it, at the largest shop the key files allow: the
// postings of fourteen-line sales through the log on real files, timed one by one while the log
// passes its checkpoint size (the posting that triggers or carries the checkpoint is the worst
// of them), and the quit (the tidy checkpoint of closing) with about 1,000 sales pending. Where
// the log writes back in slices, the same again with the slices run between the postings, as the
// program runs them while no key waits. Each figure is taken over several rounds:
// min/median/max.
//
//   checkpoint_bench [--rounds=N] [--dir=FOLDER]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "doubles/counting_file_system.h"
#include "platform/file_system.h"
#include "store/redo_log.h"

namespace qm::bench {
namespace {

using Clock = std::chrono::steady_clock;
using platform::IoStatus;

constexpr uint64_t kTitles = 262140;  // the key files' limit
constexpr int kInventoryRecord = 233;
constexpr int kCustomerRecord = 196;
constexpr uint64_t kCustomers = 20000;
constexpr int kLinesPerSale = 14;
constexpr int kPendingAtQuit = 1000;

struct ShopFile {
  const char* name;
  uint64_t size;
};
const ShopFile kShop[] = {
    {"QMKCNFG.DAT", 4096},       {"QMKCUST.DAT", 32 + kCustomers* kCustomerRecord},
    {"QMKCUST.KEY", 4u << 20},   {"QMKINVN.DAT", 32 + kTitles* kInventoryRecord},
    {"QMKINVN1.KEY", 16u << 20}, {"QMKINVN2.KEY", 24u << 20},
    {"QMKJRNL.DAT", 32},
};
enum ShopFileIndex {
  kConfigFile,
  kCustomerFile,
  kCustomerKeyFile,
  kInventoryFile,
  kIsbnKeyFile,
  kNameKeyFile,
  kJournalFile
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  std::string Text() {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    char line[96];
    std::snprintf(line, sizeof line, "%7.2f %7.2f %7.2f", values.front(), values[values.size() / 2],
                  values.back());
    return line;
  }
};

void MakeShop(platform::FileSystem& disk) {
  const std::string chunk(1u << 20, '\0');
  for (const ShopFile& f : kShop) {
    if (disk.Exists(f.name)) QM_BENCH_REQUIRE(disk.Remove(f.name));
    std::unique_ptr<platform::File> file;
    QM_BENCH_REQUIRE(disk.Create(f.name, &file));
    for (uint64_t at = 0; at < f.size; at += chunk.size()) {
      QM_BENCH_REQUIRE(
          file->WriteAt(at, chunk.data(), std::min<uint64_t>(chunk.size(), f.size - at)));
    }
    QM_BENCH_REQUIRE(file->Sync());
  }
  if (disk.Exists(store::kLogFileName)) QM_BENCH_REQUIRE(disk.Remove(store::kLogFileName));
}

// The shop's files opened through a log of their own, as a run of the program has them.
class Run {
 public:
  explicit Run(platform::FileSystem& disk) : log_(disk), files_(disk, log_), random_(7) {
    for (const ShopFile& f : kShop) {
      std::unique_ptr<platform::File> file;
      QM_BENCH_REQUIRE(files_.Open(f.name, &file));
      open_.push_back(std::move(file));
    }
  }
  ~Run() {
    if (log_.Checkpoint(/*tidy=*/true) != store::StoreStatus::kOk) SetUpFailed("the last close", 0);
  }

  // One fourteen-line sale as one durable transaction: the titles' quantities, the customer's
  // totals, the shop's counters and the journal's entry. Its time.
  double Post() {
    const Clock::time_point start = Clock::now();
    log_.Begin();
    char record[kInventoryRecord];
    for (int line = 0; line < kLinesPerSale; ++line) {
      std::memset(record, 'a' + line, sizeof record);
      const uint64_t n = random_() % kTitles;
      Write(kInventoryFile, 32 + n * kInventoryRecord, record, kInventoryRecord);
    }
    Write(kCustomerFile, 32 + (random_() % kCustomers) * kCustomerRecord, record, kCustomerRecord);
    Write(kConfigFile, 0, record, 64);
    const std::string entry(kLinesPerSale * 40 + 60, 'j');
    Write(kJournalFile, journal_end_, entry.data(), entry.size());
    journal_end_ += entry.size();
    if (log_.End(/*undo=*/false, /*sync=*/true) != store::RedoLog::Outcome::kDone) {
      SetUpFailed("a sale's commit", store::StatusNumber(log_.FailureStatus()));
    }
    return Ms(Clock::now() - start);
  }

  store::RedoLog& log() { return log_; }

 private:
  void Write(int file, uint64_t at, const void* bytes, size_t n) {
    QM_BENCH_REQUIRE(open_[file]->WriteAt(at, bytes, n));
  }

  store::RedoLog log_;
  store::LoggedFileSystem files_;
  std::vector<std::unique_ptr<platform::File>> open_;
  std::mt19937_64 random_;
  uint64_t journal_end_ = 32;
};

// What one step cost: its time and the writes and syncs that reached the files.
struct Cost {
  double ms = 0;
  int64_t writes = 0;
  int64_t syncs = 0;
  bool operator<(const Cost& other) const {
    return writes + syncs != other.writes + other.syncs
               ? writes + syncs < other.writes + other.syncs
               : ms < other.ms;
  }
};

template <typename Step>
Cost Measure(qm::doubles::CountingFileSystem& disk, Step step) {
  const qm::doubles::FileCalls before = disk.counts;
  const Clock::time_point start = Clock::now();
  step();
  return {Ms(Clock::now() - start), disk.counts.writes - before.writes,
          disk.counts.syncs - before.syncs};
}

// The program's idle time: slices while there is something to write back, each timed (a key
// that arrives waits for the slice under way). Nothing where the log has no slices.
template <typename Log>
void Idle(qm::doubles::CountingFileSystem& disk, Log& log, Cost* heaviest) {
  if constexpr (requires(Log & l) {
                  l.CheckpointSlice();
                  l.has_pending_write_back();
                }) {
    while (log.has_pending_write_back()) {
      const Cost slice = Measure(disk, [&] {
        if (log.CheckpointSlice() != store::StoreStatus::kOk) SetUpFailed("an idle slice", 0);
      });
      *heaviest = std::max(*heaviest, slice);
    }
  } else {
    static_cast<void>(disk);
    static_cast<void>(log);
    static_cast<void>(heaviest);
  }
}

template <typename Log>
constexpr bool kSlices = requires(Log& l) {
  l.CheckpointSlice();
};

struct Round {
  Cost heaviest;  // the posting with the most writes and syncs: the one carrying the checkpoint
  double slowest = 0;  // the slowest posting (a slow sync of the shared disk, as often as not)
  double typical = 0;  // the median posting
  int sales = 0;       // postings until the checkpoint had run
  Cost heaviest_idle;  // the idle slice with the most writes and syncs
};

// Sales from an empty log until a checkpoint has run (and, in slices, until the log has started
// anew), with or without idle time between them.
Round PastTheCheckpoint(qm::doubles::CountingFileSystem& disk, bool idle) {
  Run run(disk);
  Round round;
  std::vector<double> times;
  while (run.log().checkpoints() == 0 || (idle && times.size() < 2000)) {
    const Cost posting = Measure(disk, [&] { run.Post(); });
    times.push_back(posting.ms);
    round.heaviest = std::max(round.heaviest, posting);
    if (idle) Idle(disk, run.log(), &round.heaviest_idle);
    if (times.size() > 20000) SetUpFailed("the checkpoint never ran", 0);
  }
  round.sales = static_cast<int>(times.size());
  std::sort(times.begin(), times.end());
  round.slowest = times.back();
  round.typical = times[times.size() / 2];
  return round;
}

// The quit with 1,000 sales pending (or after 1,000 sales with idle time between them): the
// close's tidy checkpoint.
Cost Quit(qm::doubles::CountingFileSystem& disk, bool idle) {
  auto run = std::make_unique<Run>(disk);
  Cost slice;
  for (int i = 0; i < kPendingAtQuit; ++i) {
    run->Post();
    if (idle) Idle(disk, run->log(), &slice);
  }
  const Cost quit = Measure(disk, [&] {
    if (run->log().Checkpoint(/*tidy=*/true) != store::StoreStatus::kOk) SetUpFailed("the quit", 0);
  });
  run.reset();
  return quit;
}

// "ms min median max, writes w, syncs s" of the rounds' costs.
std::string Text(std::vector<Cost> costs) {
  Figures ms;
  for (const Cost& c : costs) ms.Add(c.ms);
  std::sort(costs.begin(), costs.end());
  const Cost& median = costs[costs.size() / 2];
  return ms.Text() + "   writes " + std::to_string(median.writes) + ", syncs " +
         std::to_string(median.syncs);
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  using namespace qm::bench;
  int rounds = 5;
  std::string dir = "/tmp/qm_checkpoint_bench";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::printf(
          "checkpoint_bench [--rounds=N] [--dir=FOLDER]: the postings that carry the "
          "log's checkpoint and the quit with %d sales pending, min/median/max in ms\n",
          kPendingAtQuit);
      return 0;
    }
    if (arg.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(arg.c_str() + 9);
    } else if (arg.rfind("--dir=", 0) == 0) {
      dir = arg.substr(6);
    } else {
      std::fprintf(stderr, "checkpoint_bench: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (rounds < 1) {
    std::fprintf(stderr, "checkpoint_bench: --rounds must be at least 1\n");
    return 2;
  }
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) SetUpFailed("mkdir", 0);
  auto real = qm::platform::MakePosixFileSystem(dir);
  qm::doubles::CountingFileSystem disk(*real);
  MakeShop(disk);
  const bool slices = kSlices<qm::store::RedoLog>;
  std::printf("%llu titles, %d-line sales, checkpoint at %llu MiB, %d rounds; ms min median max\n",
              static_cast<unsigned long long>(kTitles), kLinesPerSale,
              static_cast<unsigned long long>(qm::store::kCheckpointBytes >> 20), rounds);
  for (const bool idle : {false, true}) {
    if (idle && !slices) break;
    std::vector<Cost> heaviest, heaviest_idle, quit;
    Figures slowest, typical, sales;
    for (int r = 0; r < rounds; ++r) {
      const Round round = PastTheCheckpoint(disk, idle);
      heaviest.push_back(round.heaviest);
      heaviest_idle.push_back(round.heaviest_idle);
      slowest.Add(round.slowest);
      typical.Add(round.typical);
      sales.Add(round.sales);
      quit.push_back(Quit(disk, idle));
    }
    std::printf("%s\n", idle ? "with idle time between the sales (slices while no key waits)"
                             : "sales one after another (no idle time)");
    std::printf("  posting carrying the checkpoint  %s\n", Text(heaviest).c_str());
    std::printf("  slowest posting                  %s\n", slowest.Text().c_str());
    std::printf("  median posting                   %s\n", typical.Text().c_str());
    std::printf("  sales until the checkpoint ran   %s\n", sales.Text().c_str());
    if (idle) std::printf("  heaviest idle slice              %s\n", Text(heaviest_idle).c_str());
    std::printf("  quit after %d sales            %s\n", kPendingAtQuit, Text(quit).c_str());
  }
  return 0;
}
