// The stored form of the configuration password.
#include "password/password.h"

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
  const std::string stored = password::HashPassword("opensesame");
  EXPECT_EQ(stored.size(), password::kPasswordWidth);
  EXPECT_EQ(stored[0], '\x7f');  // the mark: no typed password holds it
  EXPECT_TRUE(Printable(std::string_view(stored).substr(1))) << stored;
  EXPECT_TRUE(password::IsMarkedHash(stored));
  EXPECT_EQ(stored.find("open"), std::string::npos);
}

// Hashes stored before the mark: four characters of salt and six of digest, all ten printable.
const std::string kUnmarkedHeron = "79mGUukMN.";      // of "Heron42   "
const std::string kUnmarkedAsterisks = "P2rFqu6z7A";  // of ten asterisks, no password

TEST(Password, HashesStoredBeforeTheMarkAreStillRead) {
  EXPECT_FALSE(password::IsMarkedHash(kUnmarkedHeron));
  EXPECT_TRUE(password::PasswordMatches(kUnmarkedHeron, "Heron42   "));
  EXPECT_FALSE(password::PasswordMatches(kUnmarkedHeron, "heron42   "));
  EXPECT_TRUE(password::PasswordIsSet(kUnmarkedHeron));
  EXPECT_TRUE(password::PasswordMatches(kUnmarkedAsterisks, "**********"));
  EXPECT_FALSE(password::PasswordIsSet(kUnmarkedAsterisks));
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
    EXPECT_EQ(password::PasswordMatches(c.stored, c.typed), c.matches)
        << c.stored << " / " << c.typed;
    EXPECT_TRUE(password::PasswordIsSet(c.stored)) << c.stored;
  }
}

TEST(Password, EachHashHasItsOwnSalt) {
  const std::string first = password::HashPassword("**********");
  const std::string second = password::HashPassword("**********");
  EXPECT_NE(first, second);
  EXPECT_TRUE(password::PasswordMatches(first, "**********"));
  EXPECT_TRUE(password::PasswordMatches(second, "**********"));
}

TEST(Password, MatchesOnlyTheTextTypedExactly) {
  const std::string stored = password::HashPassword("secret    ");
  EXPECT_TRUE(password::PasswordMatches(stored, "secret    "));
  for (const char* other : {"secret", "Secret    ", "secret   x", "", "**********"}) {
    EXPECT_FALSE(password::PasswordMatches(stored, other)) << other;
  }
}

TEST(Password, ABlankTextADamagedHashOrAnotherLengthNeverMatches) {
  std::string damaged = password::HashPassword("opensesame");
  damaged[5] = ' ';
  for (const std::string& stored : {std::string(10, ' '), std::string(10, '\0'),
                                    std::string("short"), std::string(11, 'a'), damaged}) {
    EXPECT_FALSE(password::PasswordMatches(stored, stored)) << stored;
    EXPECT_FALSE(password::PasswordMatches(stored, "")) << stored;
  }
}

}  // namespace
}  // namespace qm::closing
