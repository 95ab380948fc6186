// Longer sentences for the general page: wrapped into its 54-character text lines, and shown
// there with a prompt that waits for a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace qm::shell {

class Program;

// The width of a text line of the general page.
constexpr size_t kPageLineWidth = 54;

// `sentence` wrapped at blanks into lines of at most 54 characters, each beginning with one
// blank as the page's messages do; a word longer than a line is cut.
std::vector<std::string> PageLines(std::string_view sentence);

// The general page with its text lines blank, `lines` from text line 4 on (as many as fit), and
// "Press Any Key  to Continue" on the prompt line, with a bell; waits for a key and answers it.
platform::Key ShowNotice(Program& program, const std::vector<std::string>& lines);

}  // namespace qm::shell
