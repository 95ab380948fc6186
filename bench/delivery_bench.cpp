// The deliveries file on a real disk: what one scan costs (an entry appended as a store
// transaction of its own, its commit one sync of the log), and what the receiving screen's start
// costs on a file grown for years (the walk to the delivery under way). Run from build-bench:
//   delivery_bench [--dir=FOLDER]     (default: a new folder under /tmp)
// Each figure is min / median / max over its rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "deliveries/apply_delivery.h"
#include "deliveries/delivery_file.h"
#include "platform/file_system.h"
#include "store/record_store.h"

namespace {

using Clock = std::chrono::steady_clock;
using qm::deliveries::DeliveryEntry;
using qm::deliveries::EntryKind;

constexpr int kScans = 2000;
constexpr int kWalkEntries = 100000;
constexpr int kWalkRounds = 15;

std::string Figures(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.3f / %.3f / %.3f ms", ms.front(), ms[ms.size() / 2],
                ms.back());
  return text;
}

DeliveryEntry Scan(int32_t delivery, int n) {
  DeliveryEntry e;
  e.delivery = delivery;
  e.kind = EntryKind::kLine;
  e.date = "12-23-2026";
  e.time = "09:30:15";
  e.line = {std::to_string(1000000000 + n % 40), "A TITLE OF THE DELIVERY", 1 + n / 40, 650};
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--dir=", 0) == 0) {
      dir = arg.substr(6);
    } else {
      std::fprintf(stderr, "delivery_bench: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (dir.empty()) {
    char name[] = "/tmp/qm-delivery-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) qm::bench::SetUpFailed("mkdtemp", 0);
    dir = name;
  }
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) qm::bench::SetUpFailed("mkdir", 0);
  auto files = qm::platform::MakePosixFileSystem(dir);
  {
    qm::store::RecordStore store(*files);
    QM_BENCH_REQUIRE(store.Recover());
    DeliveryEntry begun;
    begun.kind = EntryKind::kBegun;
    begun.supplier = "ACME";
    std::vector<double> scans;
    for (int n = 0; n <= kScans; ++n) {
      const Clock::time_point start = Clock::now();
      qm::deliveries::DeliveryFile file;
      QM_BENCH_REQUIRE(file.Open(store.files()));
      QM_BENCH_REQUIRE(store.BeginTransaction());
      if (!qm::deliveries::AppendEntry(file, n == 0 ? begun : Scan(1, n)).empty()) {
        qm::bench::SetUpFailed("append", 0);
      }
      QM_BENCH_REQUIRE(store.CommitTransaction());
      if (n > 0) {
        scans.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
    std::printf("one scan kept (append + commit, one sync), %d scans: %s\n", kScans,
                Figures(scans).c_str());
  }

  // A file of many finished deliveries and their scans, read as the receiving screen starts.
  std::string bytes = qm::deliveries::DeliveriesHeader();
  int32_t delivery = 1;
  int entries = 0;
  while (entries < kWalkEntries) {
    DeliveryEntry begun;
    begun.delivery = delivery;
    begun.kind = EntryKind::kBegun;
    bytes += qm::deliveries::EncodeEntry(begun);
    std::vector<qm::deliveries::DeliveryLine> lines;
    for (int n = 0; n < 40; ++n) {
      const DeliveryEntry scan = Scan(delivery, n);
      bytes += qm::deliveries::EncodeEntry(scan);
      qm::deliveries::ApplyLine(&lines, scan.line);
    }
    qm::deliveries::DeliveryUnderWay under_way;
    under_way.delivery = delivery++;
    under_way.lines = lines;
    bytes += qm::deliveries::EncodeEntry(qm::deliveries::FinishedEntry(under_way, "", ""));
    entries += 42;
  }
  std::unique_ptr<qm::platform::File> out;
  qm::platform::RemoveLeftover(*files, qm::deliveries::kDeliveriesFileName);
  QM_BENCH_REQUIRE(files->Create(qm::deliveries::kDeliveriesFileName, &out));
  QM_BENCH_REQUIRE(out->WriteAt(0, bytes.data(), bytes.size()));
  out.reset();
  std::vector<double> walks;
  for (int r = 0; r < kWalkRounds; ++r) {
    const Clock::time_point start = Clock::now();
    const qm::deliveries::DeliveriesState state = qm::deliveries::ReadDeliveries(*files);
    walks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (state.finished != delivery - 1) qm::bench::SetUpFailed("walk", state.finished);
  }
  std::printf("the delivery under way found in %d entries (%d deliveries, %.1f MiB): %s\n", entries,
              delivery - 1, static_cast<double>(bytes.size()) / (1 << 20), Figures(walks).c_str());
  return 0;
}
