// Record store speed: random inserts, exact finds, a full forward walk and deletes of 1,000 to
// 1,000,000 keys at key lengths 10, 31 and 51, on the real file system in a temporary folder.
// Counters: operations per second and block reads and writes per operation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "doubles/counting_file_system.h"
#include "platform/file_system.h"
#include "store/record_store.h"
#include "store/redo_log.h"

namespace qm::store {
namespace {

namespace fs = std::filesystem;

using doubles::CountingFileSystem;

constexpr int kRecordLength = 100;

// A temporary folder for the run, removed at exit (the path is kept for the exit handler).
const std::string& Folder() {
  static const std::string* folder = [] {
    char name[] = "/tmp/qm_store_benchXXXXXX";
    auto* made = new std::string(mkdtemp(name));
    std::atexit([] { fs::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

// Distinct random keys of the given length.
std::vector<std::string> Keys(int n, int key_length) {
  std::mt19937_64 random(n * 131 + key_length);
  std::vector<std::string> keys;
  keys.reserve(n);
  std::map<std::string, bool> seen;
  while (static_cast<int>(keys.size()) < n) {
    std::string k = std::to_string(random() % 10000000000ULL);
    k = std::string(10 - k.size(), '0') + k;
    k.resize(static_cast<size_t>(key_length), 'x');
    if (seen.emplace(k, true).second) keys.push_back(k);
  }
  return keys;
}

std::string Name(int n, int key_length, const char* what) {
  std::string name = "B";
  name += std::to_string(key_length);
  name += '_';
  name += std::to_string(n);
  name += what;
  return name;
}

// Builds the files once per size and key length and copies them for each run.
void BuildOnce(int n, int key_length) {
  std::string base = Folder() + "/" + Name(n, key_length, "");
  if (fs::exists(base + ".KEY")) return;
  auto posix = platform::MakePosixFileSystem(Folder());
  RecordStore store(*posix);
  std::string data = Name(n, key_length, ".DAT"), key = Name(n, key_length, ".KEY");
  QM_BENCH_REQUIRE_CREATED(store.CreateDataFile(data, kRecordLength));
  QM_BENCH_REQUIRE_CREATED(store.CreateKeyFile(key, key_length));
  QM_BENCH_REQUIRE(store.OpenDataFile(data, 0));
  QM_BENCH_REQUIRE(store.OpenKeyFile(key, 0));
  std::string record(kRecordLength, 'r');
  for (std::string k : Keys(n, key_length)) QM_BENCH_REQUIRE(store.AddRecord(0, 0, k, record));
  QM_BENCH_REQUIRE(store.CloseKeyFile(0));
  QM_BENCH_REQUIRE(store.CloseDataFile(0));
}

struct Opened {
  std::unique_ptr<platform::FileSystem> posix;
  std::unique_ptr<doubles::CountingFileSystem> counting;
  std::unique_ptr<RecordStore> store;
};

// Fresh files (copies of the built ones when filled), opened in slot 0. A log left behind would
// describe the files of an earlier run, which the copies no longer match: it goes too.
Opened Open(int n, int key_length, bool filled) {
  for (const char* ext : {".DAT", ".KEY"}) fs::remove(Folder() + "/RUN" + ext);
  fs::remove(Folder() + "/" + kLogFileName);
  if (filled) {
    BuildOnce(n, key_length);
    for (const char* ext : {".DAT", ".KEY"}) {
      fs::copy_file(Folder() + "/" + Name(n, key_length, ext), Folder() + "/RUN" + ext);
    }
  }
  Opened o;
  o.posix = platform::MakePosixFileSystem(Folder());
  o.counting = std::make_unique<doubles::CountingFileSystem>(*o.posix);
  o.store = std::make_unique<RecordStore>(*o.counting);
  if (!filled) {
    QM_BENCH_REQUIRE_CREATED(o.store->CreateDataFile("RUN.DAT", kRecordLength));
    QM_BENCH_REQUIRE_CREATED(o.store->CreateKeyFile("RUN.KEY", key_length));
  }
  QM_BENCH_REQUIRE(o.store->OpenDataFile("RUN.DAT", 0));
  QM_BENCH_REQUIRE(o.store->OpenKeyFile("RUN.KEY", 0));
  return o;
}

// Closes the run's files: the last close writes the log back into them and starts it anew, so
// nothing of this run is left for the next one to find.
void Close(Opened& o) {
  QM_BENCH_REQUIRE(o.store->CloseKeyFile(0));
  QM_BENCH_REQUIRE(o.store->CloseDataFile(0));
}

void Report(benchmark::State& state, const Opened& o, int64_t ops) {
  state.counters["ops/s"] =
      benchmark::Counter(static_cast<double>(ops), benchmark::Counter::kIsRate);
  state.counters["reads/op"] = static_cast<double>(o.counting->counts.reads) / ops;
  state.counters["writes/op"] = static_cast<double>(o.counting->counts.writes) / ops;
}

void BM_Insert(benchmark::State& state) {
  int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  std::vector<std::string> keys = Keys(n, k);
  std::string record(kRecordLength, 'r');
  int64_t ops = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Opened o = Open(n, k, false);
    o.counting->counts = {};
    state.ResumeTiming();
    // 16-bit node numbers cap a key file: at K = 31 and 51 a million keys do not fit, and the
    // add answers kDiskFull when no node number is left. "stored" tells how many went in.
    ops = 0;
    for (std::string key : keys) {
      if (o.store->AddRecord(0, 0, key, record) != StoreStatus::kOk) break;
      ++ops;
    }
    state.PauseTiming();
    Report(state, o, ops);
    state.counters["stored"] = static_cast<double>(ops);
    Close(o);
    state.ResumeTiming();
  }
}

void BM_Find(benchmark::State& state) {
  int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  std::vector<std::string> keys = Keys(n, k);
  std::mt19937 random(7);
  std::shuffle(keys.begin(), keys.end(), random);
  for (auto _ : state) {
    state.PauseTiming();
    Opened o = Open(n, k, true);
    o.counting->counts = {};
    state.ResumeTiming();
    std::string record;
    for (std::string key : keys) {
      if (o.store->FindRecord(0, 0, key, record) != StoreStatus::kOk) state.SkipWithError("find");
    }
    Report(state, o, n);
    state.PauseTiming();
    Close(o);
    state.ResumeTiming();
  }
}

void BM_Walk(benchmark::State& state) {
  int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    Opened o = Open(n, k, true);
    o.counting->counts = {};
    state.ResumeTiming();
    std::string key, record;
    int64_t steps = 0;
    StoreStatus s = o.store->GetFirst(0, 0, key, record);
    while (s == StoreStatus::kOk) {
      ++steps;
      s = o.store->GetNext(0, 0, key, record);
    }
    if (steps != n) state.SkipWithError("walk");
    Report(state, o, n);
    state.PauseTiming();
    Close(o);
    state.ResumeTiming();
  }
}

void BM_Delete(benchmark::State& state) {
  int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
  std::vector<std::string> keys = Keys(n, k);
  std::mt19937 random(11);
  std::shuffle(keys.begin(), keys.end(), random);
  for (auto _ : state) {
    state.PauseTiming();
    Opened o = Open(n, k, true);
    o.counting->counts = {};
    state.ResumeTiming();
    for (std::string key : keys) {
      if (o.store->DeleteRecord(0, 0, key) != StoreStatus::kOk) state.SkipWithError("delete");
    }
    Report(state, o, n);
    state.PauseTiming();
    Close(o);
    state.ResumeTiming();
  }
}

void Sizes(benchmark::internal::Benchmark* b, bool all) {
  for (int k : {10, 31, 51}) {
    for (int n : {1000, 10000, 100000, 1000000}) {
      // A million keys fit only at K = 10 (see BM_Insert).
      if (all || n < 1000000 || k == 10) b->Args({n, k});
    }
  }
  b->Iterations(1)->Unit(benchmark::kMillisecond)->ArgNames({"keys", "K"});
}
void AllSizes(benchmark::internal::Benchmark* b) { Sizes(b, true); }
void FittingSizes(benchmark::internal::Benchmark* b) { Sizes(b, false); }

BENCHMARK(BM_Insert)->Apply(AllSizes);
BENCHMARK(BM_Find)->Apply(FittingSizes);
BENCHMARK(BM_Walk)->Apply(FittingSizes);
BENCHMARK(BM_Delete)->Apply(FittingSizes);

}  // namespace
}  // namespace qm::store
