// The monkey session: a seeded random session of keys weighted towards what a clerk presses,
// run headless through the whole program over files in memory. Whenever the monkey quits (Alt-Q
// on the quit page) the program starts again on the same files with the keys that are left.
// After every run the files must pass the check, and at the end the program must start again.
// make test runs 50,000 keys; make soak (QMK_SOAK set) runs 1,000,000.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check/shop_check.h"
#include "headless_program.h"
#include "monkey_keys.h"
#include "platform/memory_file_system.h"
#include "scripted_day.h"
#include "shell/run.h"
#include "stored_counts.h"

namespace qm::reliability {
namespace {

size_t SessionKeys() { return std::getenv("QMK_SOAK") ? 1000000 : 50000; }

TEST(Monkey, ALongSessionLeavesSoundFilesAndTheProgramStartsAgain) {
  constexpr uint64_t kSeed = 20261223;
  constexpr size_t kChunk = 5000;
  platform::MemoryFileSystem files;
  WriteSetUpConfig(files);
  Monkey monkey(kSeed);
  HeadlessProgram program(files);
  program.clock().Set(DayDate());

  size_t survived = 0;
  int runs = 0;
  int warned_runs = 0;
  while (survived < SessionKeys()) {
    std::vector<platform::Key> keys = monkey.Keys(kChunk);
    while (!keys.empty()) {
      const int status = program.Run(keys);
      ++runs;
      ASSERT_TRUE(status == shell::kExitQuit || status == shell::kExitScriptUsedUp) << status;
      ASSERT_GT(program.keys_read(), 0u) << "a run that took no key";
      survived += program.keys_read();
      keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(program.keys_read()));

      const std::vector<store::Finding> findings = check::CheckShop(files);
      ASSERT_FALSE(store::HasErrors(findings))
          << "after " << survived << " keys (seed " << kSeed << "):\n"
          << store::FormatFindings(findings) << program.Screen();
      warned_runs += !findings.empty();
    }
  }

  // The next start on the same files.
  HeadlessProgram next(files);
  next.clock().Set(DayDate());
  EXPECT_EQ(next.Run(NamedKeysOf({"Esc", "Esc", "Esc", "Alt-Q"})), shell::kExitQuit)
      << next.Screen();
  const StoredShop stored = ReadStoredShop(files);
  EXPECT_TRUE(stored.opened);
  EXPECT_FALSE(store::HasErrors(check::CheckShop(files)));
  std::printf(
      "monkey: %zu keys survived in %d runs (seed %llu); %zu items and %zu customers "
      "stored at the end; %d runs left warnings\n",
      survived, runs, static_cast<unsigned long long>(kSeed), stored.isbns.size(),
      stored.customers.size(), warned_runs);
}

}  // namespace
}  // namespace qm::reliability
