// A menu of numbered options on the general page, as the utilities and the stock menus show
// theirs: the options on text lines 3, 5, ..., a prompt on the bottom line and a one-cell choice.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace qm::shell {

class Program;

struct OptionMenu {
  std::span<const char* const> options;  // "1. ...", "2. ...", at most nine
  std::string prompt;                    // the bottom line
  const char* title = nullptr;           // text line 1, when the menu has one
};

// Shows the menu and reads choices until one is an option's digit: its number from 0. Nothing
// when the menu ends: the key classifier took a key (it is pending), or Esc (the pending key
// stays as it is). H, h and Alt-H show the help screen and then the menu again.
std::optional<int> ChooseOption(Program& program, const OptionMenu& menu);

}  // namespace qm::shell
