// Fault injection: the scripted day is worked again and again, each time with one operation of
// the file layer failing (the Nth read, write, short write, fsync or free-space query, once or
// from then on). The program must not crash; after the fault it must have told the clerk; when
// the fault is lifted the files must pass quillmark-check (warnings allowed) and open again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "check/shop_check.h"
#include "doubles/faulty_file_system.h"
#include "headless_program.h"
#include "platform/memory_file_system.h"
#include "scripted_day.h"
#include "shell/run.h"
#include "store/store_status.h"
#include "stored_counts.h"

namespace qm::reliability {
namespace {

using doubles::FaultKind;
using doubles::FaultPlan;
using platform::IoStatus;

const char* KindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kRead:
      return "read";
    case FaultKind::kWrite:
      return "write";
    case FaultKind::kShortWrite:
      return "short write";
    case FaultKind::kSync:
      return "fsync";
    case FaultKind::kFreeSpace:
      return "free-space query";
  }
  return "?";
}

// True when a screen tells the clerk that something failed: a store status message, a sentence
// naming one of the shop's files, or the register's word that a transaction was not recorded.
bool ShowsFailure(const std::string& screen) {
  static const store::StoreStatus kFailures[] = {
      store::StoreStatus::kDiskFull,     store::StoreStatus::kIoFailed,
      store::StoreStatus::kSyncFailed,   store::StoreStatus::kVolumeNotFound,
      store::StoreStatus::kFileNotFound, store::StoreStatus::kWrongSignature,
      store::StoreStatus::kFileNotOpen,  store::StoreStatus::kDataPointerInvalid};
  for (store::StoreStatus status : kFailures) {
    if (screen.find(std::string(store::StatusText(status))) != std::string::npos) return true;
  }
  for (const char* file : {"QMKCNFG", "QMKCUST", "QMKINVN", "QMKRCPT", "QMKSALES"}) {
    if (screen.find(file) != std::string::npos) return true;
  }
  return screen.find(" NOT recorded: ") != std::string::npos;
}

// Every Nth point in the short run of make test; every point with QMK_SOAK set.
int Stride() { return std::getenv("QMK_SOAK") ? 1 : 7; }

struct Outcome {
  bool fired = false;
  bool told = false;
  std::string findings;   // errors found after the fault was lifted (empty: none)
  bool reopened = false;  // the next start opened every file and reached the quit
  int warnings = 0;
  std::string first_told;  // the first screen that told of a failure
};

Outcome WorkTheDay(const FaultPlan& plan) {
  platform::MemoryFileSystem memory;
  WriteSetUpConfig(memory);
  doubles::FaultyFileSystem files(memory);
  Outcome outcome;
  {
    HeadlessProgram program(files);
    program.clock().Set(DayDate());
    program.CollectScreens(true);
    files.Plan(plan);
    program.Run(DayKeys());
    files.Heal();
    outcome.fired = files.Fired();
    for (const std::string& screen : program.screens_seen()) {
      if (!outcome.told && ShowsFailure(screen)) outcome.first_told = screen;
      outcome.told |= ShowsFailure(screen);
    }
    outcome.told |= ShowsFailure(program.Screen());
  }
  std::vector<store::Finding> findings = check::CheckShop(memory);
  for (const store::Finding& f : findings) {
    if (f.severity == store::Severity::kWarning) ++outcome.warnings;
  }
  if (store::HasErrors(findings)) outcome.findings = store::FormatFindings(findings);

  // The next start on the same files, the fault lifted.
  HeadlessProgram next(memory);
  next.clock().Set(DayDate());
  const int status = next.Run(NamedKeysOf({"Esc", "Alt-Q", "Esc", "Alt-Q", "Esc", "Alt-Q"}));
  outcome.reopened = ReadStoredShop(memory).opened && status == shell::kExitQuit;
  if (!store::HasErrors(findings) && store::HasErrors(check::CheckShop(memory))) {
    outcome.findings = "after the next start:\n" + store::FormatFindings(check::CheckShop(memory));
  }
  return outcome;
}

TEST(FaultInjection, TheDayWithoutFaultsShowsNoFailure) {
  Outcome outcome = WorkTheDay(FaultPlan{});
  EXPECT_FALSE(outcome.fired);
  EXPECT_FALSE(outcome.told) << outcome.first_told;
  EXPECT_EQ(outcome.findings, "");
  EXPECT_TRUE(outcome.reopened);
}

// How many operations of each kind the day makes.
std::map<FaultKind, int> CountOperations() {
  platform::MemoryFileSystem memory;
  WriteSetUpConfig(memory);
  doubles::FaultyFileSystem files(memory);
  HeadlessProgram program(files);
  program.clock().Set(DayDate());
  program.Run(DayKeys());
  return {{FaultKind::kRead, files.Seen(FaultKind::kRead)},
          {FaultKind::kWrite, files.Seen(FaultKind::kWrite)},
          {FaultKind::kShortWrite, files.Seen(FaultKind::kWrite)},
          {FaultKind::kSync, files.Seen(FaultKind::kSync)},
          {FaultKind::kFreeSpace, files.Seen(FaultKind::kFreeSpace)}};
}

TEST(FaultInjection, EveryPointOfTheDay) {
  const std::map<FaultKind, int> counts = CountOperations();
  int points = 0, fired = 0, untold = 0, damaged = 0, not_reopened = 0, warned = 0;
  std::string report;
  for (const auto& [kind, count] : counts) {
    for (bool lasting : {false, true}) {
      for (int at = 1; at <= count; at += Stride()) {
        const IoStatus status =
            (kind == FaultKind::kWrite && at % 2 == 0) ? IoStatus::kNoSpace : IoStatus::kError;
        const Outcome outcome = WorkTheDay({kind, at, status, lasting});
        ++points;
        fired += outcome.fired;
        warned += outcome.warnings > 0;
        const std::string where =
            std::string(KindName(kind)) + " " + std::to_string(at) + (lasting ? " and after" : "");
        if (outcome.fired && !outcome.told) {
          ++untold;
          report += "no message: " + where + "\n";
        }
        if (!outcome.findings.empty()) {
          ++damaged;
          report += "damage after " + where + ":\n" + outcome.findings;
        }
        if (!outcome.reopened) {
          ++not_reopened;
          report += "no clean restart after " + where + "\n";
        }
      }
    }
  }
  std::printf(
      "fault injection: %d points tried (reads %d, writes %d, fsyncs %d, free-space %d "
      "in the day), %d fired, %d left warnings only, %d untold, %d damaged, %d not "
      "reopened\n",
      points, counts.at(FaultKind::kRead), counts.at(FaultKind::kWrite),
      counts.at(FaultKind::kSync), counts.at(FaultKind::kFreeSpace), fired, warned, untold, damaged,
      not_reopened);
  EXPECT_EQ(damaged, 0) << report;
  EXPECT_EQ(not_reopened, 0) << report;
  EXPECT_EQ(untold, 0) << report;
}

}  // namespace
}  // namespace qm::reliability
