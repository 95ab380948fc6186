// Fitting, upper-casing and right-aligning texts, the date texts and member spans.
#include "records/text.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::records {
namespace {

TEST(FitTextTest, CutsOrBlankFills) {
  struct Case {
    std::string text;
    size_t width;
    std::string fitted;
  };
  // Cutting takes bytes off the right and leading blanks count, so "  x" at width 2 keeps the
  // blanks and loses the x. The NUL cases give their lengths, since a string built from a plain
  // literal would end at the NUL.
  const Case cases[] = {
      {"", 3, "   "},      {"ab", 4, "ab  "},
      {"abcd", 4, "abcd"}, {"abcdef", 4, "abcd"},
      {"abc", 0, ""},      {std::string("a\0b", 3), 4, std::string("a\0b ", 4)},
      {"  x", 2, "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(FitText(c.text, c.width), c.fitted) << c.text;
}

TEST(UpperCaseTest, ChangesOnlyAToZ) {
  EXPECT_EQ(UpperCase("abc xyz"), "ABC XYZ");
  EXPECT_EQ(UpperCase("0306406152x"), "0306406152X");
  // The marks `, {, @ and [ are the direct neighbours of a, z, A and Z, so a range test that is
  // off by one fails here.
  EXPECT_EQ(UpperCase("Smith, J.-P. {a}`@[z]"), "SMITH, J.-P. {A}`@[Z]");
  // Code page 437 letters above 127 (a-umlaut 0x84, e-acute 0x82) and control bytes stay.
  const std::string high = "\x84\x82\x81\xA4\x7F\x01";
  EXPECT_EQ(UpperCase(high), high);
  EXPECT_EQ(UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(RightAlignTest, AlignsAndHoldsAtTheWidth) {
  struct Case {
    int64_t whole;
    size_t width;
    std::string text;
  };
  // A width of n holds at most n nines, or a minus sign and n-1 nines. Width 1 leaves no digit
  // beside the sign, so -5 is held at 0.
  const Case cases[] = {
      {12, 5, "   12"},
      {-3, 5, "   -3"},
      {0, 5, "    0"},
      {4, 5, "    4"},
      {99999, 5, "99999"},
      {-9999, 5, "-9999"},
      {123456, 6, "123456"},
      // Too wide for the member: held at the nearest number that fits.
      {100000, 5, "99999"},
      {-10000, 5, "-9999"},
      {-123456, 6, "-99999"},
      {1234, 3, "999"},
      {-5, 1, "0"},
      {7, 1, "7"},
      {12, 0, ""},
      {INT64_MIN, 21, " -9223372036854775808"},
      {INT64_MAX, 19, "9223372036854775807"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RightAlign(c.whole, c.width), c.text) << c.whole << " in " << c.width;
  }
}

TEST(DateTextTest, ShortDateAndYymmdd) {
  EXPECT_EQ(ShortDate("03-07-1994"), "03-07-94");
  EXPECT_EQ(ShortDate("12-31-2024"), "12-31-24");
  EXPECT_EQ(YymmddText("03-07-1994"), "940307");
  EXPECT_EQ(YymmddText("12-31-2024"), "241231");
  EXPECT_EQ(ShortDate(""), "        ");
  // A missing year becomes two blanks, which keeps month and day in their columns.
  EXPECT_EQ(YymmddText("01-02"), "  0102");
}

TEST(SpanTest, ReadsAndRewritesOneMember) {
  std::string text = "abcdefghij";
  EXPECT_EQ(SpanText(text, {2, 3}), "cde");
  EXPECT_EQ(SpanText(text, {8, 5}), "ij");
  EXPECT_EQ(SpanText(text, {12, 5}), "");
  PutSpan(text, {2, 3}, "X");
  EXPECT_EQ(text, "abX  fghij");
  PutSpan(text, {0, 2}, "12345");
  EXPECT_EQ(text, "12X  fghij");
  // The text is 10 bytes long, so writing at 12 first fills bytes 10 and 11 with blanks.
  PutSpan(text, {12, 2}, "zz");
  EXPECT_EQ(text, "12X  fghij  zz");
}

}  // namespace
}  // namespace qm::records
