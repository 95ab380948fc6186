// Our record store against SQLite on the same machine, in one run: random inserts, exact finds,
// a full walk in key order and random deletes at 1,000 to 1,000,000 records of the inventory's
// and the customers' shape, in two durability classes:
//   (a) every change handed to the operating system at once, no fsync (ours as the program runs
//       between flushes; SQLite autocommit with synchronous=OFF);
//   (b) every add and delete on the disk before the next (ours with the flush and commit of the
//       entry screens; SQLite autocommit with synchronous=FULL).
// Prints a Markdown table of operations per second, the ratios and the calls that reached the
// operating system per operation.
//
// Options: --sizes=1000,100000,1000000  --durable-ops=200  --dir=FOLDER (default: a new folder
// under /tmp, removed at the end).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "compare_engines.h"
#include "compare_items.h"
#include "platform/file_system.h"
#include "store/redo_log.h"

namespace qm::bench {
namespace {

struct Options {
  std::vector<int> sizes{1000, 100000, 1000000};
  int durable_ops = 200;
  std::string dir;
};

struct Measure {
  double per_second = 0;
  double calls_per_op = 0;
  double syncs_per_op = 0;
  int64_t ops = 0;
};

// Runs work (which answers how many operations it did) and measures it.
Measure Time(const Engine& engine, const std::function<int64_t()>& work) {
  doubles::FileCalls before = engine.Calls();
  auto start = std::chrono::steady_clock::now();
  int64_t ops = work();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  doubles::FileCalls after = engine.Calls();
  Measure m;
  m.ops = ops;
  if (ops > 0) {
    m.per_second = ops / seconds;
    m.calls_per_op = static_cast<double>(after.total() - before.total()) / ops;
    m.syncs_per_op = static_cast<double>(after.syncs - before.syncs) / ops;
  }
  return m;
}

// The operations of one engine at one size. The first engine run decides how many records fit
// (our key files hold at most 65,534 nodes); the others get the same number.
struct Results {
  Measure insert, find, walk, remove, durable_insert, durable_remove;
};

Results Run(Engine& engine, const std::vector<Item>& items, int* count, int durable_ops) {
  Results r;
  engine.Create();
  r.insert = Time(engine, [&] {
    int64_t n = 0;
    for (int i = 0; i < *count && engine.Insert(items[i], false); ++i) ++n;
    return n;
  });
  *count = static_cast<int>(r.insert.ops);
  int n = *count;

  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(n));

  engine.Reopen();
  r.find = Time(engine, [&] {
    int64_t done = 0;
    for (int i : order) done += engine.Find(items[i]) ? 1 : 0;
    if (done != n) std::fprintf(stderr, "find: %lld of %d\n", static_cast<long long>(done), n);
    return done;
  });

  engine.Reopen();
  r.walk = Time(engine, [&] { return engine.Walk(); });
  if (r.walk.ops != n) std::fprintf(stderr, "walk: %lld of %d\n", (long long)r.walk.ops, n);

  // (b) Deletes first, then the same items back, so that a full key file can take them again.
  // What the inserts left unwritten goes to the disk first, so that the first commit does not
  // carry it.
  int durable = std::min(durable_ops, n);
  engine.Reopen();
  ::sync();
  r.durable_remove = Time(engine, [&] {
    int64_t done = 0;
    for (int i = 0; i < durable; ++i) done += engine.Delete(items[order[i]], true) ? 1 : 0;
    return done;
  });
  r.durable_insert = Time(engine, [&] {
    int64_t done = 0;
    for (int i = 0; i < durable; ++i) done += engine.Insert(items[order[i]], true) ? 1 : 0;
    return done;
  });

  // (a) Random deletes: all of them, up to 100,000.
  int deletes = std::min(n, 100000);
  std::shuffle(order.begin(), order.end(), std::mt19937(n + 1));
  engine.Reopen();
  r.remove = Time(engine, [&] {
    int64_t done = 0;
    for (int i = 0; i < deletes; ++i) done += engine.Delete(items[order[i]], false) ? 1 : 0;
    return done;
  });
  engine.Close();
  return r;
}

// Writes of one block, each forced to disk: what one fsync costs in this folder.
double DiskSyncsPerSecond(const std::string& folder) {
  auto files = platform::MakePosixFileSystem(folder);
  platform::RemoveLeftover(*files, "SYNC.TMP");
  std::unique_ptr<platform::File> file;
  QM_BENCH_REQUIRE(files->Create("SYNC.TMP", &file));
  char block[512] = {};
  constexpr int kSyncs = 200;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSyncs; ++i) {
    block[0] = static_cast<char>(i);
    QM_BENCH_REQUIRE(file->WriteAt(0, block, sizeof block));
    QM_BENCH_REQUIRE(file->Sync());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  file.reset();
  platform::RemoveLeftover(*files, "SYNC.TMP");
  return kSyncs / seconds;
}

std::string Rate(double per_second) {
  char text[32];
  if (per_second >= 1e6) {
    std::snprintf(text, sizeof text, "%.2fM", per_second / 1e6);
  } else if (per_second >= 1e3) {
    std::snprintf(text, sizeof text, "%.1fk", per_second / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", per_second);
  }
  return text;
}

void Row(const char* shape, int n, const char* op, const char* durability, const Measure& ours,
         const Measure& rollback, const Measure& wal) {
  auto ratio = [&](const Measure& other) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  other.per_second > 0 ? ours.per_second / other.per_second : 0);
    return std::string(text);
  };
  std::printf("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %.1f | %.1f | %.1f |\n", shape, n, op,
              durability, Rate(ours.per_second).c_str(), Rate(rollback.per_second).c_str(),
              ratio(rollback).c_str(), Rate(wal.per_second).c_str(), ratio(wal).c_str(),
              ours.calls_per_op, rollback.calls_per_op, wal.calls_per_op);
  std::fflush(stdout);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--sizes=", 0) == 0) {
      o.sizes.clear();
      for (const char* p = arg.c_str() + 8; *p != 0;) {
        o.sizes.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
      }
    } else if (arg.rfind("--durable-ops=", 0) == 0) {
      o.durable_ops = std::atoi(arg.c_str() + 14);
    } else if (arg.rfind("--dir=", 0) == 0) {
      o.dir = arg.substr(6);
    } else {
      std::fprintf(stderr, "usage: %s [--sizes=N,N..] [--durable-ops=N] [--dir=FOLDER]\n", argv[0]);
      std::exit(2);
    }
  }
  return o;
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  using namespace qm::bench;
  Options options = Parse(argc, argv);
  bool temporary = options.dir.empty();
  if (temporary) {
    char name[] = "/tmp/qm_compareXXXXXX";
    options.dir = mkdtemp(name);
  }
  std::printf("Store against SQLite, folder %s, %ld cores; one fsync of a block: %.0f/s\n\n",
              options.dir.c_str(), sysconf(_SC_NPROCESSORS_ONLN), DiskSyncsPerSecond(options.dir));
  std::printf(
      "| shape | N | operation | class | ours ops/s | SQLite ops/s | ours/SQLite | SQLite WAL "
      "ops/s | ours/WAL | ours calls/op | SQLite calls/op | WAL calls/op |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Shape* shape : {&kInventory, &kCustomers}) {
    for (int size : options.sizes) {
      std::vector<Item> items = MakeItems(*shape, size, static_cast<uint32_t>(size) * 7 + 1);
      int count = size;
      auto ours = MakeOurStore(*shape, options.dir);
      Results o = Run(*ours, items, &count, options.durable_ops);
      ours.reset();
      auto rollback = MakeSqlite(*shape, options.dir, "DELETE");
      Results r = Run(*rollback, items, &count, options.durable_ops);
      rollback.reset();
      auto wal = MakeSqlite(*shape, options.dir, "WAL");
      Results w = Run(*wal, items, &count, options.durable_ops);
      wal.reset();
      const char* s = shape->name;
      if (count < size)
        std::printf("| %s | %d | (of %d asked: the key file is full) |||||||||\n", s, count, size);
      Row(s, count, "insert", "a", o.insert, r.insert, w.insert);
      Row(s, count, "find", "a", o.find, r.find, w.find);
      Row(s, count, "walk", "a", o.walk, r.walk, w.walk);
      Row(s, count, "delete", "a", o.remove, r.remove, w.remove);
      Row(s, count, "insert", "b", o.durable_insert, r.durable_insert, w.durable_insert);
      Row(s, count, "delete", "b", o.durable_remove, r.durable_remove, w.durable_remove);
      std::printf("| | | fsyncs/op (b) | | ours %.3f | SQLite %.2f | | WAL %.2f |||||\n",
                  (o.durable_insert.syncs_per_op + o.durable_remove.syncs_per_op) / 2,
                  (r.durable_insert.syncs_per_op + r.durable_remove.syncs_per_op) / 2,
                  (w.durable_insert.syncs_per_op + w.durable_remove.syncs_per_op) / 2);
    }
  }
  for (const char* name :
       {"BENCH.DAT", "BENCH1.KEY", "BENCH2.KEY", qm::store::kLogFileName, "bench.sqlite",
        "bench.sqlite-wal", "bench.sqlite-shm", "bench.sqlite-journal"}) {
    std::filesystem::remove(options.dir + "/" + name);
  }
  if (temporary) std::filesystem::remove(options.dir);
  return 0;
}
