// The stored form of the configuration password.
#include "closing/password.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::closing {
namespace {

// The range 33 to 126 leaves out the blank (32) as well, so a hash filled up with blanks would
// fail here.
bool Printable(const std::string& text) {
  for (char c : text) {
    if (c < 33 || c > 126) return false;
  }
  return true;
}

TEST(Password, TheStoredFormIsTenPrintableCharactersThatNeverHoldThePassword) {
  const std::string stored = HashPassword("opensesame");
  EXPECT_EQ(stored.size(), kPasswordWidth);
  EXPECT_TRUE(Printable(stored)) << stored;
  EXPECT_EQ(stored.find("open"), std::string::npos);
}

TEST(Password, EachHashHasItsOwnSalt) {
  // The same text is hashed twice and must differ, yet both results must match it: the salt has to
  // be recoverable from the ten stored characters.
  const std::string first = HashPassword("**********");
  const std::string second = HashPassword("**********");
  EXPECT_NE(first, second);
  EXPECT_TRUE(PasswordMatches(first, "**********"));
  EXPECT_TRUE(PasswordMatches(second, "**********"));
}

TEST(Password, MatchesOnlyTheTextTypedExactly) {
  const std::string stored = HashPassword("secret    ");
  EXPECT_TRUE(PasswordMatches(stored, "secret    "));
  // "secret" differs from the stored text only in its four closing blanks and still fails, so a
  // caller has to fill the text to the width before comparing.
  for (const char* other : {"secret", "Secret    ", "secret   x", "", "**********"}) {
    EXPECT_FALSE(PasswordMatches(stored, other)) << other;
  }
}

TEST(Password, ATextThatIsNoHashNeverMatches) {
  // Each text is compared with itself, so falling back to a plain comparison of stored and typed
  // text would be caught.
  for (const std::string& stored :
       {std::string(10, ' '), std::string(10, '\0'), std::string("short"), std::string(11, 'a')}) {
    EXPECT_FALSE(PasswordMatches(stored, stored)) << stored;
    EXPECT_FALSE(PasswordMatches(stored, "")) << stored;
  }
}

}  // namespace
}  // namespace qm::closing
