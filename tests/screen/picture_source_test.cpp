// Reading a screen's source file: what it gives for a good file, and the line it names for a
// faulty one.
#include "shell/screen/picture_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::screen {
namespace {

// The parts of a source file, each as its lines, joined into a file by Text().
struct Source {
  std::vector<std::string> legend = {"n 07 normal", "t 70 title"};
  // Empty lines are enough here, because the parser fills a short picture line with blanks.
  std::vector<std::string> picture = std::vector<std::string>(25, "");
  // Attribute lines get no such filling: each must have exactly 80 letters, all of them in the
  // legend.
  std::vector<std::string> attributes = std::vector<std::string>(25, std::string(80, 'n'));
  std::vector<std::string> fields;

  std::string Text() const {
    std::string text = "# a test screen\n\n[legend]\n";
    for (const std::string& line : legend) text += line + "\n";
    text += "[picture]\n";
    for (const std::string& line : picture) text += line + "\n";
    text += "[attributes]\n";
    for (const std::string& line : attributes) text += line + "\n";
    text += "\n[fields]\n";
    for (const std::string& line : fields) text += line + "\n";
    return text;
  }
};

// The first line of the picture block is line 7 of Text().
constexpr int kPictureLine = 7;
// Skips the 25 picture lines and the [attributes] heading: 7 + 26 = 33.
constexpr int kAttributeLine = kPictureLine + 26;
// Skips the 25 attribute lines, the empty line and the [fields] heading: 33 + 27 = 60.
constexpr int kFieldLine = kAttributeLine + 27;

TEST(ParsePictureTest, ReadsCharactersAttributesAndFields) {
  Source source;
  // Each box character and arrow takes three bytes in UTF-8 but one cell on the screen, so 'A'
  // lands in cell 7.
  source.picture[0] = "╔═╗ ↑↓ Ab";
  // 80 characters but 82 bytes: the limit of 80 columns counts characters, so this line just fits.
  source.picture[24] = std::string(79, ' ') + "│";
  source.attributes[0] = "tttt" + std::string(76, 'n');
  // A field line holds number, row, column, length and a hexadecimal attribute. The number only
  // fixes the order and is not stored, and the text from '#' on is dropped.
  source.fields = {"1 5 9 10 0F   # ISBN:", "2 24 0 80 78"};
  std::string error;
  std::optional<Picture> picture = ParsePicture(source.Text(), &error);
  ASSERT_TRUE(picture) << error;
  const PictureCells& cells = picture->cells;
  EXPECT_EQ(cells[0], (PictureCell{0xC9, 0x70}));
  EXPECT_EQ(cells[1], (PictureCell{0xCD, 0x70}));
  EXPECT_EQ(cells[2], (PictureCell{0xBB, 0x70}));
  EXPECT_EQ(cells[3], (PictureCell{' ', 0x70}));
  EXPECT_EQ(cells[4], (PictureCell{0x18, 0x07}));
  EXPECT_EQ(cells[5], (PictureCell{0x19, 0x07}));
  EXPECT_EQ(cells[7], (PictureCell{'A', 0x07}));
  EXPECT_EQ(cells[9], (PictureCell{' ', 0x07}));  // blank-filled
  EXPECT_EQ(cells[1999], (PictureCell{0xB3, 0x07}));
  EXPECT_EQ(picture->fields, (std::vector<ScreenField>{{5, 9, 10, 0x0F}, {24, 0, 80, 0x78}}));
}

TEST(ParsePictureTest, AcceptsWindowsLineEnds) {
  Source source;
  source.picture[3] = "x";
  std::string text = source.Text();
  std::string crlf;
  // Puts a carriage return before every line feed. If the parser kept it, each attribute line
  // would have 81 characters and be refused.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string error;
  std::optional<Picture> picture = ParsePicture(crlf, &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->cells[3 * 80].character, 'x');
}

TEST(ParsePictureTest, PictureLinesAreTakenAsTheyStand) {
  Source source;
  // Elsewhere in the file '#' starts a comment and '[' a section heading. Inside the picture block
  // the parser takes 25 lines by count, so both are drawn as text.
  source.picture[0] = "# not a comment";
  source.picture[1] = "[fields]";
  // The error pointer may be null; the result alone then tells whether parsing succeeded.
  std::optional<Picture> picture = ParsePicture(source.Text(), nullptr);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->cells[0].character, '#');
  EXPECT_EQ(picture->cells[80].character, '[');
}

struct FaultCase {
  const char* name;
  // Changes one thing in a valid source, so the expected error can come only from that change. A
  // plain function pointer is enough because the lambdas capture nothing.
  void (*spoil)(Source&);
  std::string error;
};

// Names the case instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ParsePictureFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ParsePictureFaultTest, NamesTheFaultyLine) {
  Source source;
  GetParam().spoil(source);
  std::string error;
  EXPECT_FALSE(ParsePicture(source.Text(), &error));
  // Compares the whole message, so a change to the parser's wording or to its line count shows up
  // here.
  EXPECT_EQ(error, GetParam().error);
}

// Builds the prefix the parser puts before its messages, with lines counted from 1.
std::string Line(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// The field cases sit just outside the limits: column 70 with length 11 ends at 81 of 80 columns,
// and row 25 is one past the last row, 24. In NotUtf8 the byte 0xC3 announces a second byte, but
// '(' cannot be one.
INSTANTIATE_TEST_SUITE_P(
    Faults, ParsePictureFaultTest,
    ::testing::Values(
        FaultCase{"LongPictureLine", [](Source& s) { s.picture[2] = std::string(81, 'x'); },
                  Line(kPictureLine + 2, "picture line longer than 80 columns")},
        FaultCase{"NotInCodePage", [](Source& s) { s.picture[1] = "price €"; },
                  Line(kPictureLine + 1, "character not in code page 437")},
        FaultCase{"NotUtf8", [](Source& s) { s.picture[0] = "\xC3("; },
                  Line(kPictureLine, "not UTF-8")},
        FaultCase{"ShortAttributeLine", [](Source& s) { s.attributes[4].pop_back(); },
                  Line(kAttributeLine + 4, "attribute line is not 80 letters")},
        FaultCase{"UnknownLetter", [](Source& s) { s.attributes[0][10] = 'q'; },
                  Line(kAttributeLine, "letter 'q' is not in the legend")},
        FaultCase{"BadLegend", [](Source& s) { s.legend[1] = "t 7"; },
                  Line(5, "legend line is not \"<letter> <hex attribute> ...\"")},
        FaultCase{"FieldOffTheRight", [](Source& s) { s.fields = {"1 0 70 11 0F"}; },
                  Line(kFieldLine, "field does not lie on the screen")},
        FaultCase{"FieldBelowTheScreen", [](Source& s) { s.fields = {"1 25 0 1 0F"}; },
                  Line(kFieldLine, "field does not lie on the screen")},
        FaultCase{"EmptyField", [](Source& s) { s.fields = {"1 2 3 0 0F"}; },
                  Line(kFieldLine, "field does not lie on the screen")},
        FaultCase{"FieldsOutOfOrder",
                  [](Source& s) {
                    // The first field is good and the second is numbered 3 where 2 is due, so the
                    // error names the second field line, 61.
                    s.fields = {"1 0 0 1 0F", "3 0 1 1 0F"};
                  },
                  Line(kFieldLine + 1, "fields must be numbered 1, 2, 3 ... in order")},
        FaultCase{"FieldWithoutAttribute", [](Source& s) { s.fields = {"1 0 0 1"}; },
                  Line(kFieldLine, "field line is not \"number row column length attribute\"")},
        FaultCase{"FieldNotANumber", [](Source& s) { s.fields = {"1 0 x 1 0F"}; },
                  Line(kFieldLine, "bad number in field")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParsePictureTest, PictureCutShort) {
  std::string error;
  // The file stops after one picture line, and the error names that last line, 4. The legend line
  // has no name after its attribute, which is accepted.
  EXPECT_FALSE(ParsePicture("[legend]\nn 07\n[picture]\nabc\n", &error));
  EXPECT_EQ(error, "line 4: the picture ends before its 25th line");
  EXPECT_FALSE(ParsePicture("stray text\n", &error));
  EXPECT_EQ(error, "line 1: text outside any section");
  EXPECT_FALSE(ParsePicture("", &error));
  EXPECT_EQ(error, "line 1: no [picture] section");
}

}  // namespace
}  // namespace qm::screen
