// The general page (screen 5): fifteen text lines, a prompt line and one entry row, shared by the
// menus, messages and prompts of several activities.
#pragma once

namespace qm::shell {

class Program;

constexpr int kGeneralPage = 5;
constexpr int kFirstTextLine = 1;  // fields 1..15 are the text lines, row 6 to row 20
constexpr int kLastTextLine = 15;
constexpr int kPromptLine = 16;  // the bottom row

// Blanks fields 1 to 15 of the current screen, one after the other; the frame, the title and
// the prompt line stay as they are.
void ClearPageLines(Program& program);

}  // namespace qm::shell
