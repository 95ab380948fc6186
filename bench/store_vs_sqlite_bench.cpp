// Our record store against SQLite and against the disk itself, on the same machine in one run:
// random inserts, exact finds, a full walk in key order and random deletes at 1,000 records to
// the key files' limit, of the inventory's and the customers' shape, in two durability classes:
//   (a) every change handed to the operating system at once, no fsync (ours as the program runs
//       between flushes; SQLite autocommit with synchronous=OFF);
//   (b) every add and delete on the disk before the next (ours with the flush and commit of the
//       entry screens; SQLite autocommit with synchronous=FULL; the disk's limit: one 4 KiB
//       pwrite and one fdatasync).
// The engines run interleaved: every phase is cut into rounds, and in each round every engine
// does its share of the phase in turn, the first of the round moving on by one each round. Each
// round gives a rate per engine and a ratio between engines taken in the same round; the tables
// give the median of the rounds with their minimum and maximum.
//
// Options: --sizes=1000,100000,1000000 (a size past the key files' limit stops at what fits)
// --durable-ops=2000 --rounds=10 --engines=disk,ours,sqlite,wal,tuned
// --shapes=inventory,customers --dir=FOLDER (default: a new folder under /tmp, removed at the end).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "compare_engines.h"
#include "compare_items.h"
#include "compare_rounds.h"

namespace qm::bench {
namespace {

struct Options {
  std::vector<int> sizes{1000, 100000, 1000000};
  int durable_ops = 2000;
  int rounds = 10;
  std::vector<std::string> engines{"disk", "ours", "sqlite", "wal", "tuned"};
  std::vector<std::string> shapes{"inventory", "customers"};
  std::string dir;
};

std::unique_ptr<Engine> Make(const std::string& name, const Shape& shape,
                             const std::string& folder) {
  if (name == "disk") return MakeDiskLimit(folder);
  if (name == "ours") return MakeOurStore(shape, folder);
  if (name == "sqlite") return MakeSqlite(shape, folder, kSqliteRollback);
  if (name == "wal") return MakeSqlite(shape, folder, kSqliteWal);
  if (name == "tuned") return MakeSqlite(shape, folder, kSqliteTunedWal);
  std::fprintf(stderr, "unknown engine %s (disk, ours, sqlite, wal, tuned)\n", name.c_str());
  std::exit(2);
}

// The slice of `total` operations that round r of `rounds` does.
int From(int total, int r, int rounds) { return static_cast<int>(int64_t{total} * r / rounds); }

// The phases of one shape at one size. Ours decides how many records fit (our key files hold at
// most 65,534 nodes): the engines that went before it in the round it filled up take theirs back
// out, untimed, and every later phase works on that many (less 2 %, see below).
void RunSize(Table& table, const Options& options, const Shape& shape, int size) {
  std::vector<Item> items = MakeItems(shape, size, static_cast<uint32_t>(size) * 7 + 1);
  Contenders engines;
  for (const std::string& name : options.engines) {
    std::string folder = options.dir + "/" + name;
    std::filesystem::create_directories(folder);
    engines.push_back({name, Make(name, shape, folder)});
  }
  for (auto& e : engines) e.engine->Create();
  const int rounds = options.rounds;
  auto reopen = [&](size_t e) { engines[e].engine->Reopen(); };
  auto reopen_all = [&] {
    for (size_t e = 0; e < engines.size(); ++e) reopen(e);
  };

  // (a) Inserts of every item, in random order, into empty files.
  int count = size;
  std::vector<int> inserted(engines.size(), 0);
  Results insert = RunRounds(engines, rounds, false, [&](size_t e, int r) -> int64_t {
    Engine& engine = *engines[e].engine;
    const int from = std::min(From(size, r, rounds), count);
    const int to = std::min(From(size, r + 1, rounds), count);
    int i = from;
    while (i < to && engine.Insert(items[i], false)) ++i;
    if (i < to) {
      if (engines[e].name != "ours") Fail(engines[e].name, "insert (a)", i);
      count = i;  // the key file is full
    }
    inserted[e] = std::max(inserted[e], i);
    return i - from;
  });
  for (size_t e = 0; e < engines.size(); ++e) {
    for (int i = count; i < inserted[e]; ++i) {
      if (!engines[e].engine->Delete(items[i], false)) Fail(engines[e].name, "delete", i);
    }
  }
  // At the limit a key file has no node left to split into: the last 2 % go back out, untimed,
  // so that the durable phases work on a full file whose adds are not refused.
  if (count < size) {
    const int margin = count / 50;
    for (size_t e = 0; e < engines.size(); ++e) {
      for (int i = count - margin; i < count; ++i) {
        if (!engines[e].engine->durable_only() && !engines[e].engine->Delete(items[i], false)) {
          Fail(engines[e].name, "delete below the limit", i);
        }
      }
    }
    count -= margin;
  }
  const int n = count;
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(n));

  // (a) Finds of every key in random order, from a fresh open.
  reopen_all();
  Results find = RunRounds(engines, rounds, false, [&](size_t e, int r) -> int64_t {
    const int from = From(n, r, rounds), to = From(n, r + 1, rounds);
    for (int i = from; i < to; ++i) {
      if (!engines[e].engine->Find(items[order[i]])) Fail(engines[e].name, "find", order[i]);
    }
    return to - from;
  });

  // (a) Walks of every record in key order, each from a fresh open.
  Results walk = RunRounds(
      engines, std::min(rounds, 5), false,
      [&](size_t e, int) -> int64_t {
        int64_t walked = engines[e].engine->Walk();
        if (walked != n) Fail(engines[e].name, "walk", walked);
        return walked;
      },
      reopen);

  // (b) Deletes first, then the same items back, so that a full key file can take them again.
  // What the inserts left unwritten goes to the disk first, so that the first commit does not
  // carry it.
  const int durable = std::min(options.durable_ops, n);
  reopen_all();
  ::sync();
  auto durable_work = [&](bool add) {
    return [&, add](size_t e, int r) -> int64_t {
      Engine& engine = *engines[e].engine;
      const int from = From(durable, r, rounds), to = From(durable, r + 1, rounds);
      for (int i = from; i < to; ++i) {
        const Item& item = items[order[i]];
        if (!(add ? engine.Insert(item, true) : engine.Delete(item, true))) {
          Fail(engines[e].name, add ? "insert (b)" : "delete (b)", order[i]);
        }
      }
      return to - from;
    };
  };
  Results durable_delete = RunRounds(engines, rounds, true, durable_work(false));
  Results durable_insert = RunRounds(engines, rounds, true, durable_work(true));

  // (a) Random deletes: all of them, up to 100,000.
  const int deletes = std::min(n, 100000);
  std::shuffle(order.begin(), order.end(), std::mt19937(n + 1));
  reopen_all();
  Results remove = RunRounds(engines, rounds, false, [&](size_t e, int r) -> int64_t {
    const int from = From(deletes, r, rounds), to = From(deletes, r + 1, rounds);
    for (int i = from; i < to; ++i) {
      if (!engines[e].engine->Delete(items[order[i]], false)) {
        Fail(engines[e].name, "delete (a)", order[i]);
      }
    }
    return to - from;
  });
  for (auto& e : engines) e.engine->Close();

  if (n < size)
    std::fprintf(stderr, "%s: %d of %d fit (the key file is full)\n", shape.name, n, size);
  table.Add(shape.name, n, "insert", false, insert);
  table.Add(shape.name, n, "find", false, find);
  table.Add(shape.name, n, "walk", false, walk);
  table.Add(shape.name, n, "delete", false, remove);
  table.Add(shape.name, n, "insert", true, durable_insert);
  table.Add(shape.name, n, "delete", true, durable_delete);
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    size_t comma = list.find(',', at);
    parts.push_back(list.substr(at, comma - at));
    if (comma == std::string::npos) return parts;
    at = comma + 1;
  }
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* option) {
      size_t length = std::strlen(option);
      return arg.compare(0, length, option) == 0 ? arg.substr(length) : std::string();
    };
    if (std::string v = value("--sizes="); !v.empty()) {
      o.sizes.clear();
      for (const std::string& part : Split(v)) o.sizes.push_back(std::atoi(part.c_str()));
    } else if (std::string v = value("--durable-ops="); !v.empty()) {
      o.durable_ops = std::atoi(v.c_str());
    } else if (std::string v = value("--rounds="); !v.empty()) {
      o.rounds = std::max(1, std::atoi(v.c_str()));
    } else if (std::string v = value("--engines="); !v.empty()) {
      o.engines = Split(v);
    } else if (std::string v = value("--shapes="); !v.empty()) {
      o.shapes = Split(v);
    } else if (std::string v = value("--dir="); !v.empty()) {
      o.dir = v;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--sizes=N,N..] [--durable-ops=N] [--rounds=N] "
                   "[--engines=disk,ours,sqlite,wal,tuned] [--shapes=inventory,customers] "
                   "[--dir=FOLDER]\n",
                   argv[0]);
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
  std::printf(
      "Store against SQLite and the disk, folder %s, %ld cores, %d rounds, %d durable operations "
      "per phase and engine\n\n",
      options.dir.c_str(), sysconf(_SC_NPROCESSORS_ONLN), options.rounds, options.durable_ops);
  std::fflush(stdout);
  Contenders names;
  for (const std::string& name : options.engines) names.push_back({name, nullptr});
  Table table(names);
  for (const Shape* shape : {&kInventory, &kCustomers}) {
    if (std::find(options.shapes.begin(), options.shapes.end(), shape->name) ==
        options.shapes.end())
      continue;
    for (int size : options.sizes) RunSize(table, options, *shape, size);
  }
  table.Print();
  for (const std::string& name : options.engines)
    std::filesystem::remove_all(options.dir + "/" + name);
  if (temporary) std::filesystem::remove(options.dir);
  return 0;
}
