// Folding code page 437 texts to plain upper-case letters, and the words of a typed text.
#include "search/fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::search {
namespace {

struct FoldCase {
  const char* name;
  std::string text;  // code page 437 bytes
  std::string folded;
};
// GoogleTest finds this by argument-dependent lookup and would otherwise print the struct as raw
// bytes. The suite is instantiated without a name generator, so this is how a failing row shows
// its name.
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, GivesThePlainUpperCaseLetters) {
  EXPECT_EQ(Fold(GetParam().text), GetParam().folded);
}

// A hex escape takes in every hex digit that follows it, so a literal is split where the next
// letter is one: "\x90cole" would be read as the escape \x90c. Ligatures and the sharp s give two
// letters each, so a folded text can be longer than its source: the 6 bytes of "Stra\xE1e" become
// the 7 of STRASSE. Bytes that are no letters, such as \x9C and \xC4, come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldTest,
    ::testing::Values(
        FoldCase{"LowerCase", "les miserables", "LES MISERABLES"},
        FoldCase{"AcuteE", "Les Mis\x82rables", "LES MISERABLES"},
        FoldCase{"CapitalAcuteE",
                 "\x90"
                 "cole",
                 "ECOLE"},
        FoldCase{"GraveCircumflexDiaeresis", "\x85\x83\x84\x8A\x88\x89\x8D\x8C\x8B", "AAAEEEIII"},
        FoldCase{"RingAndCapitals", "\x86\x8F\x8E\x99\x9A", "AAAOU"},
        FoldCase{"OAndU", "\x93\x94\x95\xA2\x96\x97\xA3\x81", "OOOOUUUU"},
        FoldCase{"Cedilla",
                 "\x80"
                 "a et \x87"
                 "a",
                 "CA ET CA"},
        FoldCase{"Tilde",
                 "\xA5"
                 "and\xA3"
                 " y ni\xA4"
                 "o",
                 "NANDU Y NINO"},
        FoldCase{"AcuteAAndI", "M\xA0laga y Par\xA1s", "MALAGA Y PARIS"},
        FoldCase{"YDiaeresis", "Ha\x98", "HAY"},
        FoldCase{"Ligatures", "\x92sop and \x91on", "AESOP AND AEON"},
        FoldCase{"SharpS",
                 "Stra\xE1"
                 "e",
                 "STRASSE"},
        FoldCase{"DigitsAndPunctuationStay", "O'Brien: 1984, vol. 2!", "O'BRIEN: 1984, VOL. 2!"},
        FoldCase{"SignsAndLinesStay",
                 "\x9C"
                 "5 \xC4\xCD \xE3",
                 "\x9C"
                 "5 \xC4\xCD \xE3"},
        FoldCase{"Empty", "", ""}));

TEST(FoldedWords, AreTheRunsBetweenBlanksEachFolded) {
  // Leading, trailing and repeated blanks must not yield empty words.
  EXPECT_EQ(FoldedWords("  victor   Hugo "), (std::vector<std::string>{"VICTOR", "HUGO"}));
  EXPECT_EQ(FoldedWords("mis\x82r"), (std::vector<std::string>{"MISER"}));
  EXPECT_TRUE(FoldedWords("     ").empty());
  EXPECT_TRUE(FoldedWords("").empty());
}

struct MatchCase {
  const char* name;
  std::string typed;
  bool holds;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class HoldsAllTest : public ::testing::TestWithParam<MatchCase> {};

// "Les Misérables" by Victor Hugo, as the index holds it: title, a blank, author.
TEST_P(HoldsAllTest, EveryWordAnywhere) {
  // Gives "LES MISERABLES VICTOR HUGO". Typed words never contain a blank, so the one in the
  // middle keeps RABLESVICTOR from matching across the two fields.
  const std::string folded = Fold("Les Mis\x82rables") + " " + Fold("Victor Hugo");
  EXPECT_EQ(HoldsAll(folded, FoldedWords(GetParam().typed)), GetParam().holds);
}

// Words match as substrings, in whatever order they were typed, and one missing word is enough to
// fail. With no words there is nothing to fail, hence true for blanks alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoldsAllTest,
    ::testing::Values(MatchCase{"AWordInsideAWord", "miser", true},
                      MatchCase{"TypedWithTheAccent", "MIS\x82R", true},
                      MatchCase{"TypedWithACapitalAccent", "mis\x90rables", true},
                      MatchCase{"TheAuthor", "Victor Hugo", true},
                      MatchCase{"TitleAndAuthorWords", "hugo les", true},
                      MatchCase{"AnyCase", "vIcToR", true},
                      MatchCase{"OneWordMissing", "victor dumas", false},
                      MatchCase{"NoWordAcrossTitleAndAuthor", "rablesvictor", false},
                      MatchCase{"NoMatch", "zauberberg", false},
                      MatchCase{"NoWordsHoldsEverything", "  ", true}));

}  // namespace
}  // namespace qm::search
