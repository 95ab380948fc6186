// A keyboard for tests: it hands out keys from a script and ends the run when they are used up.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace qm::doubles {

// The test doubles stand in for the platform's interfaces and speak its types.
using namespace platform;  // NOLINT(google-build-using-namespace)

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  // Each entry is a key name (KeyFromName: "F1", "Enter", "Alt-Q", "a"); an entry that is no key
  // name is typed as text, one character after the other ("0306406152").
  ScriptedKeyboard(std::initializer_list<std::string_view> names) { Type(names); }

  // Appends keys to the script, named as in the constructor.
  void Type(std::initializer_list<std::string_view> names);
  void Type(const std::vector<std::string>& names);
  template <typename... Names>
  void Type(const Names&... names) {
    (TypeOne(std::string_view(names)), ...);
  }
  // Appends every character of the text as its own key (no name lookup).
  void TypeText(std::string_view text);
  // Appends one key as it is (for example Key::Scan(99), which no name gives).
  void TypeKey(Key key) { script_.push_back(key); }

  // Keys left in the script, and keys read so far.
  size_t Remaining() const { return script_.size(); }
  size_t Consumed() const { return consumed_; }

  // Called with each key just before it is handed out (a harness can take a snapshot there).
  void SetOnRead(std::function<void(Key)> hook) { on_read_ = std::move(hook); }

  bool KeyPressed() override { return !script_.empty(); }

 protected:
  // The next key of the script; throws InputEnded(kScriptUsedUp) when none is left.
  Key Read() override;

 private:
  void TypeOne(std::string_view name);

  std::deque<Key> script_;
  size_t consumed_ = 0;
  std::function<void(Key)> on_read_;
};

}  // namespace qm::doubles
