// The real console and keyboard: the terminal, driven through ncursesw. It shows the console's
// cells when the program waits for a key, and decodes the terminal's keys into Key values.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace qm::platform {

class Terminal : public Keyboard {
 public:
  // Takes over the terminal on standard input and output. Nothing (and the reason in *error)
  // when there is no terminal to take. Only one Terminal may exist at a time.
  static std::unique_ptr<Terminal> Open(Console& console, std::string* error);

  // Gives the terminal back as it was found.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Shows the console now: changed cells, the cursor, pending bells. ReadKey and KeyPressed do
  // this themselves.
  void Show();

  // True when a key is waiting (or a termination signal arrived, so that the next ReadKey ends
  // the input). Waits at most a few milliseconds, so that a wait loop does not spin.
  bool KeyPressed() override;

 protected:
  // Blocks until a key arrives. Throws InputEnded on SIGINT, SIGTERM, SIGHUP or when the
  // terminal goes away.
  Key Read() override;

 private:
  struct State;
  explicit Terminal(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace qm::platform
