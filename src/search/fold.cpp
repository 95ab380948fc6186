// Folding code page 437 texts to plain upper-case letters, and matching words in them.
#include "search/fold.h"

#include <array>
#include <cstdint>

namespace qm::search {

namespace {

// The plain letter of each byte from 0x80 up, or 0 for a byte that stays as it is. "æ", "Æ" and
// "ß" fold to two letters and are handled apart.
constexpr std::array<char, 128> kHighLetters = [] {
  std::array<char, 128> letters{};
  const auto put = [&letters](unsigned byte, char letter) { letters.at(byte - 0x80) = letter; };
  put(0x80, 'C');  // Ç
  put(0x81, 'U');  // ü
  put(0x82, 'E');  // é
  put(0x83, 'A');  // â
  put(0x84, 'A');  // ä
  put(0x85, 'A');  // à
  put(0x86, 'A');  // å
  put(0x87, 'C');  // ç
  put(0x88, 'E');  // ê
  put(0x89, 'E');  // ë
  put(0x8A, 'E');  // è
  put(0x8B, 'I');  // ï
  put(0x8C, 'I');  // î
  put(0x8D, 'I');  // ì
  put(0x8E, 'A');  // Ä
  put(0x8F, 'A');  // Å
  put(0x90, 'E');  // É
  put(0x93, 'O');  // ô
  put(0x94, 'O');  // ö
  put(0x95, 'O');  // ò
  put(0x96, 'U');  // û
  put(0x97, 'U');  // ù
  put(0x98, 'Y');  // ÿ
  put(0x99, 'O');  // Ö
  put(0x9A, 'U');  // Ü
  put(0xA0, 'A');  // á
  put(0xA1, 'I');  // í
  put(0xA2, 'O');  // ó
  put(0xA3, 'U');  // ú
  put(0xA4, 'N');  // ñ
  put(0xA5, 'N');  // Ñ
  return letters;
}();

constexpr uint8_t kSmallAe = 0x91;    // æ
constexpr uint8_t kCapitalAe = 0x92;  // Æ
constexpr uint8_t kSharpS = 0xE1;     // ß

}  // namespace

std::string Fold(std::string_view cp437) {
  std::string folded;
  folded.reserve(cp437.size());
  for (const char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') {
      folded.push_back(static_cast<char>(byte - 'a' + 'A'));
    } else if (byte < 0x80) {
      folded.push_back(c);
    } else if (byte == kSmallAe || byte == kCapitalAe) {
      folded += "AE";
    } else if (byte == kSharpS) {
      folded += "SS";
    } else if (const char letter = kHighLetters.at(byte - 0x80); letter != 0) {
      folded.push_back(letter);
    } else {
      folded.push_back(c);
    }
  }
  return folded;
}

std::vector<std::string> FoldedWords(std::string_view typed) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = typed.find_first_not_of(' ', at)) != std::string_view::npos) {
    size_t end = typed.find(' ', at);
    if (end == std::string_view::npos) end = typed.size();
    words.push_back(Fold(typed.substr(at, end - at)));
    at = end;
  }
  return words;
}

bool HoldsAll(std::string_view folded, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (folded.find(word) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace qm::search
