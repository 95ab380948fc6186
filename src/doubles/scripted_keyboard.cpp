// The scripted keyboard of the tests.
#include "doubles/scripted_keyboard.h"

namespace qm::doubles {

void ScriptedKeyboard::Type(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) TypeOne(name);
}

void ScriptedKeyboard::Type(const std::vector<std::string>& names) {
  for (const std::string& name : names) TypeOne(name);
}

void ScriptedKeyboard::TypeText(std::string_view text) {
  for (char c : text) script_.push_back(Key::Character(c));
}

void ScriptedKeyboard::TypeOne(std::string_view name) {
  if (const Key key = Key::Named(name); !key.none()) {
    script_.push_back(key);
  } else {
    TypeText(name);
  }
}

Key ScriptedKeyboard::Read() {
  // An empty script throws before the count or the hook is touched.
  if (script_.empty()) throw InputEnded(InputEnded::Reason::kScriptUsedUp);
  const Key key = script_.front();
  script_.pop_front();
  // The key is off the script and counted before the hook runs: after the first of three keys, a
  // hook sees Remaining() as 2 and Consumed() as 1.
  ++consumed_;
  if (on_read_) on_read_(key);
  return key;
}

}  // namespace qm::doubles
