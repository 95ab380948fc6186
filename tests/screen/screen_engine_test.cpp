// The screen engine's operations on the stored screens: showing, writing and blanking fields.
#include "shell/screen/screen_engine.h"

#include <gtest/gtest.h>

#include "doubles/scripted_keyboard.h"
#include "screen_test_util.h"

namespace qm::screen {
namespace {

using testing::FieldHasAttribute;
using testing::FieldText;
using testing::Padded;

class ScreenEngineTest : public ::testing::Test {
 protected:
  platform::Console console_;
  doubles::ScriptedKeyboard keyboard_;
  // Built without a table, the engine works on the stored screens. It is declared last because
  // members are initialized in order of declaration and it needs the console and keyboard.
  ScreenEngine engine_{console_, keyboard_};
};

TEST_F(ScreenEngineTest, NothingIsCurrentBeforeTheFirstScreen) {
  EXPECT_EQ(engine_.CurrentScreen(), 0);
  EXPECT_EQ(engine_.FieldCount(), 0);
  // Field operations then do nothing and read no key.
  keyboard_.Type("a", "Enter");
  engine_.PutField("text", 1);
  std::string destination(4, '?');
  // InputField has to return at once with no key: the two keys typed above are still waiting
  // afterwards and the destination is untouched.
  EXPECT_TRUE(engine_.InputField(destination, 1).none());
  EXPECT_EQ(destination, "????");
  EXPECT_EQ(keyboard_.Remaining(), 2u);
  EXPECT_EQ(console_.RowText(0), std::string(80, ' '));
}

TEST_F(ScreenEngineTest, ShowScreenMakesTheScreenCurrentWithItsFields) {
  // Indexed by screen number less one. The register's 96, for example, are 14 item lines of six
  // fields plus 12 single ones.
  const int expected_fields[] = {0, 96, 28, 31, 21, 48};
  for (int screen = kHelpScreen; screen <= kConfigScreen; ++screen) {
    engine_.ShowScreen(screen);
    EXPECT_EQ(engine_.CurrentScreen(), screen);
    EXPECT_EQ(engine_.FieldCount(), expected_fields[screen - 1]) << "screen " << screen;
  }
}

TEST_F(ScreenEngineTest, ShowScreenPaintsEveryCellAndLeavesTheCursor) {
  // Filling the screen with X first exposes a cell the picture skips. This works because the
  // general page has no X of its own.
  for (int row = 0; row < platform::kRows; ++row) {
    for (int column = 0; column < platform::kColumns; ++column)
      console_.Put(row, column, 'X', 0x4E);
  }
  console_.SetCursor(12, 34);
  engine_.ShowScreen(kGeneralPage);
  EXPECT_EQ(console_.CursorRow(), 12);
  EXPECT_EQ(console_.CursorColumn(), 34);
  for (int row = 0; row < platform::kRows; ++row) {
    EXPECT_EQ(console_.RowText(row).find('X'), std::string::npos) << "row " << row;
  }
  EXPECT_EQ(console_.At(24, 79), (platform::Cell{' ', 0x70}));
}

TEST_F(ScreenEngineTest, ShowScreenIgnoresANumberWithoutImage) {
  engine_.ShowScreen(kInventoryScreen);
  std::string before = console_.RowText(2);
  // Images exist for 1 to 6, so 0 and 7 are the nearest numbers outside; -1 checks a negative one
  // and 21 lies beyond the twenty images a table can hold.
  for (int screen : {0, 7, -1, 21}) {
    engine_.ShowScreen(screen);
    EXPECT_EQ(engine_.CurrentScreen(), kInventoryScreen);
    EXPECT_EQ(engine_.FieldCount(), 28);
  }
  EXPECT_EQ(console_.RowText(2), before);
}

TEST_F(ScreenEngineTest, FieldOutsideTheTableIsIgnored) {
  engine_.ShowScreen(kInventoryScreen);
  std::string row5 = console_.RowText(5);
  engine_.PutField("xyz", 0);
  // This screen has 28 fields, numbered from 1, so 0 and 29 are the first numbers outside on
  // either side.
  engine_.PutField("xyz", 29);
  engine_.ClearField(-3);
  std::string destination = "  ";
  keyboard_.Type("Enter");
  // EditField must neither copy the initial text to the destination nor read the waiting Enter.
  // Field, asked for a number outside the table, returns an empty ScreenField.
  EXPECT_TRUE(engine_.EditField(destination, "ab", 99).none());
  EXPECT_EQ(destination, "  ");
  EXPECT_EQ(keyboard_.Remaining(), 1u);
  EXPECT_EQ(console_.RowText(5), row5);
  EXPECT_EQ(engine_.Field(0), ScreenField{});
}

// PutField: what a field shows after writing a text into it (screen 3, field 1: 10 cells).
struct PutCase {
  const char* name;
  // A std::string rather than a character pointer, because some cases carry a zero byte inside the
  // text.
  std::string text;
  std::string shown;
};

// Names the case instead of dumping its bytes.
void PrintTo(const PutCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface instead of TestWithParam, since ScreenEngineTest already derives from
// ::testing::Test and a second such base would be ambiguous.
class PutFieldTest : public ScreenEngineTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutFieldTest, ShowsTheTextCutOrBlankFilled) {
  engine_.ShowScreen(kInventoryScreen);
  // Field 1 covers columns 9 to 18 of row 5, so columns 8 and 19 are its neighbours.
  const ScreenField& field = engine_.Field(1);
  engine_.PutField(GetParam().text, 1);
  EXPECT_EQ(FieldText(console_, field), GetParam().shown);
  EXPECT_TRUE(FieldHasAttribute(console_, field, 0x0F));
  // The cells around the field keep the picture.
  EXPECT_EQ(console_.At(5, 8).character, ' ');
  EXPECT_EQ(console_.At(5, 19).character, ' ');
  EXPECT_EQ(console_.At(5, 19).attribute, 0x07);
  // The cursor ends just after the field's last cell, 9 + 10 = 19, however short the text was,
  // because the blank fill moves it too.
  EXPECT_EQ(console_.CursorRow(), 5);
  EXPECT_EQ(console_.CursorColumn(), 19);
}

// Texts with a zero byte are built with an explicit length, since a plain literal would already
// end at the zero before PutField saw it. The engine then stops there itself: of "ab\0cd" only
// "ab" is shown, and the rest of the field is blank.
INSTANTIATE_TEST_SUITE_P(
    Texts, PutFieldTest,
    ::testing::Values(PutCase{"Empty", "", "          "}, PutCase{"Short", "abc", "abc       "},
                      PutCase{"Exact", "0306406152", "0306406152"},
                      PutCase{"Long", "0306406152XYZ", "0306406152"},
                      PutCase{"ZeroEndsIt", std::string("ab\0cd", 5), "ab        "},
                      PutCase{"ZeroFirst", std::string("\0abc", 4), "          "},
                      PutCase{"HighBytes", "\xC9\xFF\x01", "\xC9\xFF\x01       "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenEngineTest, PutFieldLeavesTheCursorAtColumn80AfterAFieldEndingAt79) {
  engine_.ShowScreen(kRegisterScreen);
  const ScreenField& prompt = engine_.Field(93);
  ASSERT_EQ(prompt.column + prompt.length, 80);
  engine_.PutField("Enter ISBN", 93);
  EXPECT_EQ(console_.CursorRow(), 24);
  // The cursor is neither wrapped nor held at 79: column 0 plus 80 cells gives 80, one past the
  // last column.
  EXPECT_EQ(console_.CursorColumn(), 80);
  EXPECT_EQ(console_.RowText(24), Padded("Enter ISBN", 80));
}

TEST_F(ScreenEngineTest, ClearFieldBlanksInTheFieldAttributeAndPutsTheCursorOnItsStart) {
  engine_.ShowScreen(kCustomerScreen);
  const ScreenField& amount = engine_.Field(29);  // 0x78, inside the lower box
  // Ten characters are written first so that there is something to blank and the cursor stands at
  // the field's end. ClearField then has to bring it back to the start, unlike PutField.
  engine_.PutField("1234567890", 29);
  engine_.ClearField(29);
  EXPECT_EQ(FieldText(console_, amount), std::string(10, ' '));
  EXPECT_TRUE(FieldHasAttribute(console_, amount, 0x78));
  EXPECT_EQ(console_.CursorRow(), 19);
  EXPECT_EQ(console_.CursorColumn(), 51);
}

TEST_F(ScreenEngineTest, ClearFieldReplacesTheDots) {
  engine_.ShowScreen(kConfigScreen);
  // The dots come from the picture, not from a PutField, so ClearField must work on cells the
  // engine has only painted.
  EXPECT_EQ(FieldText(console_, engine_.Field(1)), std::string(40, '.'));
  engine_.ClearField(1);
  EXPECT_EQ(FieldText(console_, engine_.Field(1)), std::string(40, ' '));
  EXPECT_EQ(console_.At(5, 20).character, ' ');  // the blank before the dots
  EXPECT_EQ(console_.At(5, 19).character, ':');
}

TEST_F(ScreenEngineTest, FieldsOfTheCurrentScreenOnly) {
  engine_.ShowScreen(kRegisterScreen);
  EXPECT_EQ(engine_.Field(96), (ScreenField{1, 26, 10, 0x0F}));
  engine_.ShowScreen(kGeneralPage);
  EXPECT_EQ(engine_.Field(17), (ScreenField{24, 66, 1, 0x70}));
  // Number 96 was valid on the register, but the general page has 21 fields, so the old table must
  // no longer be reachable.
  EXPECT_EQ(engine_.Field(96), ScreenField{});
}

}  // namespace
}  // namespace qm::screen
