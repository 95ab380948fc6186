// Texts folded to plain letters for matching: the code page 437 bytes the records hold, with case
// and accents taken away, and the words a clerk types to find a book.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::search {

// The text with every letter in upper case and without its accent: a to z become A to Z, each
// accented letter of code page 437 its base letter in upper case ("é" and "É" both "E", "ñ" "N",
// "ÿ" "Y"), the ligatures "æ" and "Æ" become "AE", and "ß" becomes "SS". Every other byte
// (digits, punctuation, blanks, the signs and lines of the code page) stays as it is.
std::string Fold(std::string_view cp437);

// The words of a typed text, each folded: the runs of characters between blanks. Empty when the
// text holds nothing but blanks.
std::vector<std::string> FoldedWords(std::string_view typed);

// True when the folded text holds every one of the folded words, each anywhere (a word may be
// part of a longer one: "MISER" is in "LES MISERABLES"). True for no words at all.
bool HoldsAll(std::string_view folded, const std::vector<std::string>& words);

}  // namespace qm::search
