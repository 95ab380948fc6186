// Texts between the records' code page 437 bytes and the UTF-8 of files other programs read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::exchange {

// The UTF-8 text of code page 437 bytes, each byte as the character the screen shows for it.
std::string Utf8FromCp437(std::string_view bytes);

// The code page 437 bytes of a UTF-8 text. A line break (CR LF, LF or CR) or a tab becomes one
// blank, since a record member is one line. When a character has no code page 437 byte, or the
// text is not UTF-8, nothing is returned and *problem says which character (as the text shows
// it, or its U+ number) and where.
std::optional<std::string> Cp437FromUtf8(std::string_view text, std::string* problem);

// A text read from a file as a message may show it on a terminal: every control character (C0,
// DEL, C1, and the marks that turn the direction of text) and every byte that is not UTF-8 as
// \xNN or \uNNNN, so that nothing in the file can move the cursor or recolour the terminal, and
// the text cut after `most` characters, "..." marking the cut.
inline constexpr size_t kMostShownCharacters = 60;
std::string ShownFromFile(std::string_view text, size_t most = kMostShownCharacters);

}  // namespace qm::exchange
