// What the three counting screens share: the general page with a title, reading the count under
// way (a damaged QMKCOUNT.DAT stops them, told in words), a one-key answer on the prompt line,
// and a closing page of lines until a key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "stock_counts/stock_count.h"

namespace qm::shell {
class Program;
}

namespace qm::stock {

// The general page, its text lines blank, `title` in text line 1.
void ShowCountPage(shell::Program& program, std::string_view title);

// The count under way; nothing when QMKCOUNT.DAT cannot be read or is damaged, which the clerk
// has been told (with a bell, until a key): nothing can be added after damage without being lost
// behind it.
std::optional<stock_counts::CountUnderWay> ReadCountOrTell(shell::Program& program);

// `lines` from text line 4 of the page titled `title`, "Press Any Key  to Continue" on the
// prompt line (with a bell when `bell`), until a key; a function key (or Alt-Q) read there is
// classified, as everywhere.
void ShowCountNotice(shell::Program& program, std::string_view title,
                     const std::vector<std::string>& lines, bool bell);

// The answer to a question on the prompt line: the character typed in its one-cell entry,
// upper-cased, or 0 after Esc, or after a key the key classifier took (a function key, Alt-Q).
char AskOnPromptLine(shell::Program& program, std::string_view question);

}  // namespace qm::stock
