// The keyboard: a blocking read of one key without echo, a non-blocking check, and (in
// line_input.h) a line read at the cursor with echo.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/keys.h"

namespace qm::platform {

// Thrown by ReadKey when no key can ever come: the test script is used up, the terminal went
// away, or a termination signal arrived. The program ends from its main loop as on Alt-Q.
struct InputEnded : std::runtime_error {
  enum class Reason { kScriptUsedUp, kHangUp, kTerminate, kInterrupt };
  explicit InputEnded(Reason why) : std::runtime_error("input ended"), reason(why) {}
  Reason reason;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Blocks until a key arrives and returns it. Before it waits it runs the hook set with
  // SetBeforeWait (the printer ends its job there) and the backend shows the console.
  Key ReadKey() {
    if (before_wait_) before_wait_();
    return Read();
  }
  // True when a key is waiting; never blocks.
  virtual bool KeyPressed() = 0;

  void SetBeforeWait(std::function<void()> hook) { before_wait_ = std::move(hook); }

 protected:
  virtual Key Read() = 0;

 private:
  std::function<void()> before_wait_;
};

}  // namespace qm::platform
