// The stored form of the configuration password.
#include "closing/password.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qm::closing {
namespace {

// Printable in code page 437 and in any terminal.
bool Printable(std::string_view text) {
  for (char c : text) {
    if (c < 33 || c > 126) return false;
  }
  return true;
}

TEST(Password, TheStoredFormIsTheMarkAndNinePrintableCharactersThatNeverHoldThePassword) {
  const std::string stored = HashPassword("opensesame");
  EXPECT_EQ(stored.size(), kPasswordWidth);
  EXPECT_EQ(stored[0], '\x7f');  // the mark: no typed password holds it
  EXPECT_TRUE(Printable(std::string_view(stored).substr(1))) << stored;
  EXPECT_TRUE(IsMarkedHash(stored));
  EXPECT_EQ(stored.find("open"), std::string::npos);
}

// Hashes stored before the mark: four characters of salt and six of digest, all ten printable.
const std::string kUnmarkedHeron = "79mGUukMN.";      // of "Heron42   "
const std::string kUnmarkedAsterisks = "P2rFqu6z7A";  // of ten asterisks, no password

TEST(Password, HashesStoredBeforeTheMarkAreStillRead) {
  EXPECT_FALSE(IsMarkedHash(kUnmarkedHeron));
  EXPECT_TRUE(PasswordMatches(kUnmarkedHeron, "Heron42   "));
  EXPECT_FALSE(PasswordMatches(kUnmarkedHeron, "heron42   "));
  EXPECT_TRUE(PasswordIsSet(kUnmarkedHeron));
  EXPECT_TRUE(PasswordMatches(kUnmarkedAsterisks, "**********"));
  EXPECT_FALSE(PasswordIsSet(kUnmarkedAsterisks));
}

TEST(Password, APasswordStoredInTheClearMatchesAsStored) {
  struct Case {
    std::string stored;
    std::string typed;
    bool matches;
  };
  const Case cases[] = {
      {"OWNER2024X", "OWNER2024X", true},   // ten characters that look like a hash
      {"OWNER2024X", "owner2024x", false},  // letters count as typed
      {"OWNER2024X", "OWNER2024 ", false},
      {"Secret1***", "Secret1***", true},  // the asterisks not typed over, as stored
      {"Secret1***", "Secret1   ", false},
      {"pass word ", "pass word ", true},
      {std::string("pin\0\0\0\0\0\0\0", 10), "pin       ", true},  // zero bytes read as blanks
      {"OWNER2024X", "OWNER2024X ", false},                        // another length
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.matches) << c.stored << " / " << c.typed;
    EXPECT_TRUE(PasswordIsSet(c.stored)) << c.stored;
  }
}

TEST(Password, EachHashHasItsOwnSalt) {
  const std::string first = HashPassword("**********");
  const std::string second = HashPassword("**********");
  EXPECT_NE(first, second);
  EXPECT_TRUE(PasswordMatches(first, "**********"));
  EXPECT_TRUE(PasswordMatches(second, "**********"));
}

TEST(Password, MatchesOnlyTheTextTypedExactly) {
  const std::string stored = HashPassword("secret    ");
  EXPECT_TRUE(PasswordMatches(stored, "secret    "));
  for (const char* other : {"secret", "Secret    ", "secret   x", "", "**********"}) {
    EXPECT_FALSE(PasswordMatches(stored, other)) << other;
  }
}

TEST(Password, ABlankTextADamagedHashOrAnotherLengthNeverMatches) {
  std::string damaged = HashPassword("opensesame");
  damaged[5] = ' ';
  for (const std::string& stored : {std::string(10, ' '), std::string(10, '\0'),
                                    std::string("short"), std::string(11, 'a'), damaged}) {
    EXPECT_FALSE(PasswordMatches(stored, stored)) << stored;
    EXPECT_FALSE(PasswordMatches(stored, "")) << stored;
  }
}

}  // namespace
}  // namespace qm::closing
