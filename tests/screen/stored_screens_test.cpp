// The six stored screens: the table holds them in order, each paints the whole screen exactly
// as its source file draws it, and every field lies where the screen's layout puts it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/scripted_keyboard.h"
#include "platform/cp437.h"
#include "screen_test_util.h"
#include "shell/screen/image_coder.h"
#include "shell/screen/picture_source.h"
#include "shell/screen/screen_engine.h"
#include "shell/screen/screen_images.h"

namespace qm::screen {
namespace {

using testing::Padded;

// In order of screen number; screen 1 is at index 0. A change of order would compare screens with
// the wrong pictures.
const char* const kSourceFiles[] = {"screen1_help.txt",      "screen2_register.txt",
                                    "screen3_inventory.txt", "screen4_customer.txt",
                                    "screen5_general.txt",   "screen6_config.txt"};

Picture LoadSource(int screen) {
  std::string path = std::string(QM_SCREEN_PICTURE_DIR) + "/" + kSourceFiles[screen - 1];
  // Opened in binary so that the parser gets the bytes as they are in the file, line ends
  // included.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<Picture> picture = ParsePicture(text.str(), &error);
  // A source that does not parse is recorded as a failure with the parser's message. The default
  // picture is then returned, so the test can go on without touching an empty optional.
  if (!picture) ADD_FAILURE() << path << ": " << error;
  return picture.value_or(Picture{});
}

// A UTF-8 text as the code page 437 bytes the screen holds.
std::string Cp437(std::string_view utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    // The lead byte gives the length of the sequence: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. The text has to be well-formed UTF-8, as the following bytes are
    // taken without a check.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the lead byte's value bits, and each following byte adds six more. For E2 95 91 the
    // mask is 0x0F, leaving 2; then 0x15 gives 0x95 and 0x11 gives 0x2551, the double vertical
    // line.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) value = (value << 6) | (utf8[i + k] & 0x3F);
    // A character outside the code page becomes a question mark, which then shows up as a
    // difference in the row comparison.
    bytes += static_cast<char>(platform::Cp437FromUnicode(value).value_or('?'));
    i += length;
  }
  return bytes;
}

using Fields = std::vector<ScreenField>;

// The field tables of the screens, written the way the layout describes them.
Fields ExpectedFields(int screen) {
  // The order of the add calls is the field numbering: the first call makes field 1. Moving a call
  // renumbers the fields after it, even if no position changes.
  Fields fields;
  auto add = [&](int row, int column, int length, int attribute) {
    // The casts are needed because brace initialization does not accept an int variable for a
    // uint8_t member.
    fields.push_back(ScreenField{static_cast<uint8_t>(row), static_cast<uint8_t>(column),
                                 static_cast<uint8_t>(length), static_cast<uint8_t>(attribute)});
  };
  switch (screen) {
    case kRegisterScreen: {
      // Six fields per item line A) to N) on rows 5 to 18: ISBN, name, mark, price, qty, cost.
      const int columns[] = {5, 16, 51, 54, 63, 69};
      const int lengths[] = {10, 33, 1, 7, 3, 8};
      for (int kind = 0; kind < 6; ++kind) {
        for (int line = 1; line <= 14; ++line) add(4 + line, columns[kind], lengths[kind], 0x0F);
      }
      add(20, 69, 8, 0x0F);  // 85 Sub-Total
      add(21, 69, 8, 0x0F);  // 86 Tax
      add(22, 69, 8, 0x0F);  // 87 Total
      add(20, 12, 8, 0x0F);  // 88 Type
      add(21, 26, 8, 0x0F);  // 89 Discount/Credit
      add(21, 46, 8, 0x0F);  // 90 AmtDue
      add(22, 26, 8, 0x0F);  // 91 Amount Tendered
      add(22, 46, 8, 0x0F);  // 92 Change
      add(24, 0, 80, 0x0F);  // 93 the prompt line
      add(1, 12, 8, 0x0F);   // 94 Invoice #
      add(1, 47, 30, 0x0F);  // 95 Customer
      add(1, 26, 10, 0x0F);  // 96 Date
      break;
    }
    case kInventoryScreen:
      // The first entry names std::tuple so that the plain braces after it are taken as tuples of
      // the same type. These 13 entries are fields 1 to 13.
      for (auto [row, column, length] : {std::tuple{5, 9, 10},
                                         {5, 28, 50},
                                         {6, 11, 37},
                                         {6, 62, 16},
                                         {7, 12, 10},
                                         {7, 32, 6},
                                         {7, 52, 6},
                                         {7, 72, 6},
                                         {8, 9, 69},
                                         {9, 16, 5},
                                         {9, 32, 3},
                                         {9, 46, 6},
                                         {9, 70, 8}}) {
        add(row, column, length, 0x0F);
      }
      // Fields 14 to 25, one for each row. The prompt line is then 26, and the two fields in the
      // title box are 27 and 28.
      for (int row = 11; row <= 22; ++row) add(row, 4, 74, 0x0F);
      add(24, 0, 80, 0x78);
      add(2, 2, 8, 0x70);
      add(2, 70, 8, 0x70);
      break;
    case kCustomerScreen:
      for (auto [row, column, length] : {std::tuple{5, 31, 30},
                                         {6, 12, 36},
                                         {6, 60, 16},
                                         {7, 10, 2},
                                         {7, 28, 5},
                                         {7, 34, 4},
                                         {7, 58, 3},
                                         {7, 63, 3},
                                         {7, 67, 4},
                                         {8, 9, 69},
                                         {9, 22, 8},
                                         {9, 52, 8},
                                         {9, 71, 7},
                                         {5, 8, 7}}) {
        add(row, column, length, 0x0F);
      }
      // Fields 15 to 26. The last entry above, at row 5, column 8, is field 14 although it stands
      // left of field 1 on the same row.
      for (int row = 11; row <= 22; ++row) add(row, 2, 76, 0x0F);
      add(24, 0, 80, 0x78);
      // Fields 28 and 29 lie inside field 23, which covers columns 2 to 77 of row 19. Overlapping
      // fields are part of the layout, so writing to one can change what another shows.
      add(19, 19, 31, 0x0F);
      add(19, 51, 10, 0x78);
      add(2, 2, 8, 0x70);
      add(2, 70, 8, 0x70);
      break;
    case kGeneralPage:
      for (int row = 6; row <= 20; ++row) add(row, 13, 54, 0x0F);
      add(24, 0, 80, 0x70);
      // Field 17 is a single cell within field 16, the whole bottom line, so writing field 16 also
      // overwrites it.
      add(24, 66, 1, 0x70);
      add(22, 11, 21, 0x0F);
      add(22, 33, 8, 0x0F);
      add(22, 45, 18, 0x0F);
      add(22, 64, 5, 0x0F);
      break;
    case kConfigScreen:
      for (auto [row, column, length] : {std::tuple{5, 21, 40},
                                         {6, 15, 36},
                                         {6, 60, 10},
                                         {7, 12, 13},
                                         {7, 37, 2},
                                         {7, 49, 5},
                                         {7, 66, 12},
                                         {8, 23, 4},
                                         {8, 52, 10},
                                         {5, 67, 10},
                                         {10, 22, 6}}) {
        add(row, column, length, 0x0F);
      }
      // Three columns of twelve, numbered down each column: fields 12 to 23, 24 to 35 and 36 to
      // 47. The third total in the middle column is field 26, at row 13, column 48.
      for (int column : {34, 48, 62}) {
        for (int total = 1; total <= 12; ++total) add(10 + total, column, 9, 0x0F);
      }
      // Field 48 is the one dot between the brackets of the prompt "Enter Line Number To Change
      // [.]".
      add(24, 33, 1, 0x70);
      break;
    // The help screen comes here and has no fields, so the empty list is its expected table.
    default:
      break;
  }
  return fields;
}

TEST(StoredScreensTest, TableHoldsSixImagesThenTheEndMark) {
  std::span<const uint8_t> table = StoredScreenImages();
  std::vector<ImageView> images = WalkImageTable(table);
  ASSERT_EQ(images.size(), 6u);
  const ImageView& last = images.back();
  // The views point into the table itself, so the difference of the pointers is the offset just
  // behind the last image's data.
  size_t end_of_last = static_cast<size_t>(last.data.data() + last.data.size() - table.data());
  // Exactly the two bytes of the mark may follow. This is an ASSERT because the next two lines
  // index the table at these positions.
  ASSERT_EQ(end_of_last + 2, table.size());
  EXPECT_EQ(table[end_of_last], 0xFF);
  EXPECT_EQ(table[end_of_last + 1], 0xFF);
}

TEST(StoredScreensTest, EachImagePaintsExactly2000Cells) {
  std::vector<ImageView> images = WalkImageTable(StoredScreenImages());
  for (size_t i = 0; i < images.size(); ++i) {
    PictureCells cells;
    // Fewer than 2000 would leave cells of the screen shown before. More is caught as well, since
    // the decoder's count includes cells it does not write.
    EXPECT_EQ(DecodeImageData(images[i].data, cells), 2000) << "screen " << i + 1;
  }
}

class StoredScreenTest : public ::testing::TestWithParam<int> {
 protected:
  // Loads the source picture and shows the stored screen of the same number, so every test of this
  // fixture starts with both sides ready to compare.
  void SetUp() override {
    source_ = LoadSource(GetParam());
    engine_.ShowScreen(GetParam());
  }
  uint8_t Char(int row, int column) const { return console_.At(row, column).character; }
  uint8_t Attr(int row, int column) const { return console_.At(row, column).attribute; }

  Picture source_;
  platform::Console console_;
  doubles::ScriptedKeyboard keyboard_;
  ScreenEngine engine_{console_, keyboard_};
};

TEST_P(StoredScreenTest, PaintsItsSourcePictureCellForCell) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const PictureCell& want = source_.cells[row * kScreenColumns + column];
      // An ASSERT, so a shifted picture is reported once at its first wrong cell instead of up to
      // 2000 times.
      ASSERT_EQ(console_.At(row, column), (platform::Cell{want.character, want.attribute}))
          << "row " << row << " column " << column;
    }
  }
}

TEST_P(StoredScreenTest, FieldTableIsTheLayouts) {
  Fields stored;
  // Field numbers start at 1, while the vectors compared below start at 0; the message adds the 1
  // back.
  for (int field = 1; field <= engine_.FieldCount(); ++field)
    stored.push_back(engine_.Field(field));
  Fields expected = ExpectedFields(GetParam());
  // Has to hold before the loop, which uses the index of one list for both.
  ASSERT_EQ(stored.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ScreenField& s = stored[i];
    const ScreenField& e = expected[i];
    // The unary plus turns each uint8_t into an int, so the message shows numbers and not
    // characters.
    EXPECT_EQ(s, e) << "field " << i + 1 << ": stored (" << +s.row << ", " << +s.column << ", "
                    << +s.length << ", " << +s.attribute << ")";
  }
  // The stored table is also held against the fields in the source file. A change to a field thus
  // has to be made in the source, the stored table and ExpectedFields.
  EXPECT_EQ(stored, source_.fields);
}

// Each field lies over its dots (a phone number's dashes between them), or over blanks, or it
// is a whole-width prompt line over the command line's text.
TEST_P(StoredScreenTest, FieldsLieOverTheirDotsOrBlanks) {
  for (int number = 1; number <= engine_.FieldCount(); ++number) {
    const ScreenField& field = engine_.Field(number);
    // A field has to end on its own row. This is asserted before the text is read, because
    // FieldText steps through columns without a limit.
    ASSERT_LE(field.column + field.length, kScreenColumns);
    std::string under = testing::FieldText(console_, field);
    bool blank = under == std::string(field.length, ' ');
    // The first cell has to be a dot, so a field over dashes alone does not count as dotted.
    bool dotted = under[0] == '.' && under.find_first_not_of(".-") == std::string::npos;
    bool prompt_line = field.row == 24 && field.length == 80;
    EXPECT_TRUE(blank || dotted || prompt_line)
        << "field " << number << " lies over \"" << under << "\"";
    if (dotted) {
      // The dots are exactly the field's: none run on before or after it.
      EXPECT_FALSE(field.column + field.length < kScreenColumns &&
                   Char(field.row, field.column + field.length) == '.')
          << "field " << number << " ends before its dots do";
      // In column 0 there is no cell to the left, so a blank stands in. A sign such as $ or an
      // opening bracket before the field is accepted; only a letter or digit fails.
      uint8_t before = field.column > 0 ? Char(field.row, field.column - 1) : ' ';
      EXPECT_FALSE(std::isalnum(before)) << "field " << number << " starts inside a word";
    }
  }
}

// A dot outside every field is punctuation in the text ("1.2", "Rec.#", "0.", "i.e").
TEST_P(StoredScreenTest, DotsOutsideFieldsFollowALetterOrDigit) {
  // One flag for each cell of the screen, at row * 80 + column. Cells shared by overlapping fields
  // are simply marked twice.
  std::vector<bool> in_field(kScreenCells, false);
  for (int number = 1; number <= engine_.FieldCount(); ++number) {
    const ScreenField& field = engine_.Field(number);
    for (int i = 0; i < field.length; ++i) in_field[field.row * 80 + field.column + i] = true;
  }
  for (int row = 0; row < kScreenRows; ++row) {
    // Starts at column 1 because the check looks at the cell to the left.
    for (int column = 1; column < kScreenColumns; ++column) {
      // On screen 6 the tax rate is drawn as "0.....", with the zero in column 21. Its field
      // starts in column 23, so the dot in column 22 is outside and passes because a digit
      // precedes it.
      if (Char(row, column) != '.' || in_field[row * 80 + column]) continue;
      EXPECT_TRUE(std::isalnum(Char(row, column - 1)))
          << "a dot outside the fields at row " << row << " column " << column;
    }
  }
}

TEST_P(StoredScreenTest, AttributesFollowTheScreenRules) {
  const int screen = GetParam();
  const std::string box_lines = "\xC9\xCD\xBB\xBA\xC8\xBC";  // the double-line title box
  // The register has no title box, so its body rules hold from row 0. On the other screens rows 0
  // to 3 are the title.
  int first_body_row = screen == kRegisterScreen ? 0 : 4;
  for (int row = 0; row < first_body_row; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // The cast matches the string's element type; the box characters are above 0x7F and are held
      // there as char.
      bool line = box_lines.find(static_cast<char>(Char(row, column))) != std::string::npos;
      EXPECT_EQ(Attr(row, column), line ? 0x78 : 0x70) << "title row " << row << " col " << column;
    }
  }
  for (int row = first_body_row; row < 24; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      uint8_t c = Char(row, column);
      // The conditional applies to the whole condition before it: the help screen is 0x0F
      // throughout, and on the others only the $ and % signs are.
      uint8_t want = screen == kHelpScreen || c == '$' || c == '%' ? 0x0F : 0x07;
      EXPECT_EQ(Attr(row, column), want) << "row " << row << " column " << column;
    }
  }
  // Both counters are filled on the register only, and the pair of flags on the customer screen
  // only. The remaining screens are checked cell by cell in the loop.
  int bright = 0;
  int text = 0;
  bool grey_and_black[2] = {false, false};
  for (int column = 0; column < kScreenColumns; ++column) {
    uint8_t a = Attr(24, column);
    if (screen == kRegisterScreen) {
      if (Char(24, column) != ' ') ++text;
      if (Char(24, column) != ' ' && a == 0x0F) ++bright;
    } else if (screen == kCustomerScreen) {
      EXPECT_TRUE(a == 0x70 || a == 0x78) << "bottom line column " << column;
      // The comparison serves as the index: element 0 records that 0x70 occurred and element 1
      // that 0x78 did. Both are required at the end, so a bottom line in one attribute fails.
      grey_and_black[a == 0x78] = true;
    } else {
      EXPECT_EQ(a, 0x70) << "bottom line column " << column;
    }
  }
  if (screen == kRegisterScreen) {
    // More than three quarters of the characters that are not blank must be 0x0F, written without
    // division. With 40 characters, 30 bright ones fail (120 > 120) and 31 pass. An empty line
    // fails too.
    EXPECT_GT(bright * 4, text * 3);
  }
  if (screen == kCustomerScreen) {
    EXPECT_TRUE(grey_and_black[0] && grey_and_black[1]);
  }
}

// Range leaves out its upper end, so this runs screens 1 to 6. A further stored screen needs a
// higher limit here, a source file name and a case in ExpectedFields.
INSTANTIATE_TEST_SUITE_P(Screens, StoredScreenTest, ::testing::Range(1, 7),
                         [](const auto& info) { return "Screen" + std::to_string(info.param); });

// A few lines of each picture, character for character as the screens are drawn.
struct RowCase {
  int screen;
  int row;
  // UTF-8, without the blanks at the end of the line.
  const char* text;
};

// Names the case instead of dumping its bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << "screen " << c.screen << " row " << c.row;
}

class StoredRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(StoredRowTest, ShowsTheLineAsDrawn) {
  platform::Console console;
  doubles::ScriptedKeyboard keyboard;
  ScreenEngine engine(console, keyboard);
  engine.ShowScreen(GetParam().screen);
  // Conversion has to come before padding: a box character is three bytes in UTF-8 but one cell on
  // the screen, so padding the raw text to 80 would count bytes and cut the line short.
  EXPECT_EQ(console.RowText(GetParam().row), Padded(Cp437(GetParam().text), 80));
}

// Long lines are split into adjacent literals, which the compiler joins with nothing in between.
// The empty text for screen 5, row 24 expects 80 blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, StoredRowTest,
    ::testing::Values(
        RowCase{1, 0,
                "╔══════════════════════════════════════════════════════════════════════"
                "════════╗"},
        RowCase{1, 1,
                "║      QMK Version  1.2             QUILLMARK                            "
                "      ║"},
        RowCase{1, 4, "                                  HELP  SCREEN"},
        RowCase{1, 21,
                "   [F10]  Quit (Exit to DOS)              you can leave it and go to the "
                "inven-"},
        RowCase{1, 24, "                           Press Any Key to Exit Help"},
        RowCase{2, 1,
                "│ Invoice #:........ Date .......... Customer: ............................"
                "..  │"},
        RowCase{2, 5,
                "│ A) .......... .................................  .  .......  ...  $......"
                "..  │"},
        RowCase{2, 22,
                "│      Amount Tendered = $........  Change = $........      Total = $...."
                "....  │"},
        RowCase{2, 24, "       Enter Customer Name & Press Enter Key        Help    [F1] to [F10]"},
        RowCase{3, 2,
                "║                               Inventory  Screen                          "
                "    ║"},
        RowCase{3, 9,
                "│  Qty On Hand: .....  ReOrder: ... Qty Sold: ......  Last Sale Date: ...."
                ".... │"},
        RowCase{3, 24, "            Add  Change  Delete  Find  Get  ↑↓  Help   [F1] to [F10]"},
        RowCase{4, 5,
                "│  Rec.#....... Customer Name: ..............................             "
                "     │"},
        RowCase{4, 7,
                "│  State: ..      Zip Code: .....-....          Phone #: (...) ...-....   "
                "     │"},
        RowCase{4, 24, "              Add  Change  Delete  Find  ↑↓  Help     [F1] to [F10]"},
        RowCase{5, 1,
                "║    QMK  Version 1.2               QUILLMARK                              "
                "    ║"},
        RowCase{5, 23,
                "└──────────────────────────────────────────────────────────────────────"
                "────────┘"},
        RowCase{5, 24, ""},
        RowCase{6, 8,
                "│  8. Sale Tax Rate: 0.....  9. Value Inv On Hand: $..........            "
                "     │"},
        RowCase{6, 13,
                "│       Gross Margin Percentage:  .........%    .........%    .........%  "
                "     │"},
        RowCase{6, 24,
                "   Enter Line Number To Change  [.]    [Alt] [S] to Save  Help  [F1] to "
                "[F10]"}),
    [](const auto& info) {
      // Gives names such as Screen1Row0. GoogleTest requires them to be unique, so a screen and
      // row may be listed only once.
      return "Screen" + std::to_string(info.param.screen) + "Row" + std::to_string(info.param.row);
    });

}  // namespace
}  // namespace qm::screen
