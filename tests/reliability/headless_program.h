// The whole program run headless over any file system: a scripted keyboard, a manual clock and a
// capturing printer. Lighter than the harness's Shop (no folder of its own), so that the monkey
// session, the fault injection and the fuzz targets can run it many thousands of times over
// files held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/activities.h"
#include "doubles/doubles.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/keys.h"

namespace qm::reliability {

class HeadlessProgram {
 public:
  explicit HeadlessProgram(platform::FileSystem& files);

  // One run from start-up with these keys, until Alt-Q on the quit page or until the keys are
  // used up (the stored data is then closed, as on a termination signal). Returns the exit
  // status; keys_read() tells how many keys the run took.
  int Run(const std::vector<platform::Key>& keys);
  size_t keys_read() const { return keys_read_; }

  // The screen after the last run: 25 rows, one a line.
  std::string Screen() const;
  // Every row the program showed when it waited for a key during the last run, so that a test
  // can look for a message the clerk saw (collected only when set).
  void CollectScreens(bool on) { collect_ = on; }
  // Called each time the program waits for a key, before the key is handed out (after the
  // screens are collected). It may throw platform::InputEnded to end the run there.
  void OnKeyWait(std::function<void()> hook) { on_key_wait_ = std::move(hook); }
  const std::vector<std::string>& screens_seen() const { return screens_seen_; }

  // The store's log begins its checkpoint at this size (0: the program's own), so that a short
  // day runs checkpoints in slices.
  void SetCheckpointBytes(uint64_t bytes) { checkpoint_bytes_ = bytes; }
  // The checkpoints the store's log made so far in the run under way (or the last run).
  int64_t checkpoints() const;

  doubles::ManualClock& clock() { return clock_; }
  doubles::CapturingPrinter& printer() { return printer_; }
  shell::Activities& activities() { return activities_; }

 private:
  platform::FileSystem& files_;
  platform::Console console_;
  doubles::ManualClock clock_;
  doubles::CapturingPrinter printer_;
  shell::Activities activities_;
  size_t keys_read_ = 0;
  uint64_t checkpoint_bytes_ = 0;
  const shell::Program* running_ = nullptr;
  int64_t checkpoints_ = 0;
  bool collect_ = false;
  std::function<void()> on_key_wait_;
  std::vector<std::string> screens_seen_;
};

}  // namespace qm::reliability
