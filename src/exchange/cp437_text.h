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

}  // namespace qm::exchange
