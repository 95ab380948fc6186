// The field editor through InputField and EditField: tables of keystroke scripts with the text
// returned, the key that ended the edit, the bells and what the field shows afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/scripted_keyboard.h"
#include "platform/keys.h"
#include "screen_test_util.h"
#include "shell/screen/screen_engine.h"

namespace qm::screen {
namespace {

using testing::FieldHasAttribute;
using testing::FieldText;
using testing::Padded;

// On the inventory screen field 10 (Qty On Hand) has 5 cells, field 1 (ISBN) 10.
constexpr int k5Cells = 10;
constexpr int k10Cells = 1;
// Field 26 is the whole-width prompt line.
constexpr int kPromptLine = 26;

class FieldEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.ShowScreen(kInventoryScreen); }

  // A script of key names separated by blanks ("ab Left Enter"): a key name is that key, a
  // single character is itself, a longer word is typed character by character.
  void Type(std::string_view script) {
    size_t at = 0;
    while ((at = script.find_first_not_of(' ', at)) != std::string_view::npos) {
      size_t end = std::min(script.find(' ', at), script.size());
      std::string word(script.substr(at, end - at));
      if (word.size() == 1) {
        keyboard_.TypeKey(platform::Key::Character(word[0]));
      } else {
        keyboard_.Type(std::vector<std::string>{word});
      }
      at = end;
    }
  }

  platform::Console console_;
  doubles::ScriptedKeyboard keyboard_;
  ScreenEngine engine_{console_, keyboard_};
};

// Each case: name, field, keys, destination length, what the destination then holds (without
// trailing blanks), the ending key, the bells rung and what the field shows (without trailing
// blanks). The destination starts as question marks, so that every character must be written.
struct InputCase {
  const char* name;
  int field;
  const char* keys;
  size_t length;
  std::string returned;
  const char* key;  // the name of the key that ends the edit
  int bells;
  std::string shown;
};

// Names the case instead of dumping its bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
using In = InputCase;

class InputFieldTest : public FieldEditorTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputFieldTest, ReturnsWhatTheFieldShows) {
  const InputCase& c = GetParam();
  const ScreenField& field = engine_.Field(c.field);
  // Something in the field beforehand: the edit starts on a blank field.
  engine_.PutField("old text in it", c.field);
  Type(c.keys);
  std::string destination(c.length, '?');
  EXPECT_EQ(engine_.InputField(destination, c.field).Name(), c.key);
  EXPECT_EQ(destination, Padded(c.returned, c.length));
  EXPECT_EQ(console_.Bells(), c.bells);
  EXPECT_EQ(FieldText(console_, field), Padded(c.shown, field.length));
  EXPECT_TRUE(FieldHasAttribute(console_, field, field.attribute));
  EXPECT_EQ(keyboard_.Remaining(), 0u) << "the edit ended before its last key";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, InputFieldTest,
    ::testing::Values(
        In{"EnterAtOnce", k5Cells, "Enter", 5, "", "Enter", 0, ""},
        In{"ThreeCharacters", k10Cells, "abc Enter", 10, "abc", "Enter", 0, "abc"},
        In{"SixIntoFive", k5Cells, "abcdef Enter", 8, "abcde", "Enter", 1, "abcde"},
        In{"ErasedCharacterIsGone", k5Cells, "ab Backspace End Enter", 5, "a", "Enter", 0, "a"},
        In{"LeftAtFirstCell", k5Cells, "Left x Enter", 5, "x", "Enter", 1, "x"},
        In{"RightAfterLastCell", k5Cells, "abcde Right Enter", 5, "abcde", "Enter", 1, "abcde"},
        In{"EndThenRight", k5Cells, "End Right Enter", 5, "", "Enter", 1, ""},
        In{"HomeReturnsTheField", k10Cells, "abc Home Enter", 10, "abc", "Enter", 0, "abc"},
        In{"TypedOverAfterHome", k10Cells, "100 Home 2 Enter", 8, "200", "Enter", 0, "200"},
        In{"EndReturnsTheWholeWidth", k10Cells, "abc End Enter", 12, "abc", "Enter", 0, "abc"},
        In{"RightOfTheCursorIsKept", k10Cells, "abcd Left Left Enter", 10, "abcd", "Enter", 0,
           "abcd"},
        In{"RightPassesOver", k10Cells, "abc Home Right Right Right Right Enter", 10, "abc",
           "Enter", 0, "abc"},
        In{"TypingOverwrites", k10Cells, "abc Home X End Enter", 10, "Xbc", "Enter", 0, "Xbc"},
        In{"BlankTyped", k5Cells, "a Space b Enter", 5, "a b", "Enter", 0, "a b"},
        In{"BackspaceAtFirstCell", k5Cells, "Backspace Enter", 5, "", "Enter", 1, ""},
        In{"DelAtFirstCell", k5Cells, "Del Enter", 5, "", "Enter", 1, ""},
        In{"DeleteCharacterAtFirstCell", k5Cells, "\x7f Enter", 5, "", "Enter", 1, ""},
        In{"DelErasesBackwards", k5Cells, "abc Del Enter", 5, "ab", "Enter", 0, "ab"},
        In{"DeleteCharacterErasesBackwards", k5Cells, "abc \x7f \x7f End Enter", 5, "a", "Enter", 0,
           "a"},
        In{"BackspaceInTheMiddle", k10Cells, "abcd Left Backspace End Enter", 10, "ab d", "Enter",
           0, "ab d"},
        In{"CtrlEndBlanksToTheEnd", k10Cells, "abcdef Home Right Right Ctrl-End Enter", 10, "ab",
           "Enter", 0, "ab"},
        In{"ControlCharactersIgnored", k5Cells, "a \x01 \x1f \x0a b Enter", 5, "ab", "Enter", 0,
           "ab"},
        In{"HighCharactersTyped", k5Cells, "\x80 \xff Enter", 5, "\x80\xff", "Enter", 0,
           "\x80\xff"},
        In{"EscEnds", k5Cells, "ab Esc", 5, "ab", "Esc", 0, "ab"},
        In{"TabEnds", k5Cells, "ab Tab", 5, "ab", "Tab", 0, "ab"},
        In{"F3Ends", k10Cells, "abc F3", 10, "abc", "F3", 0, "abc"},
        In{"UpEnds", k10Cells, "abc Left Up", 10, "abc", "Up", 0, "abc"},
        In{"PgUpEnds", k10Cells, "PgUp", 10, "", "PgUp", 0, ""},
        In{"AltQEnds", k10Cells, "x Alt-Q", 10, "x", "Alt-Q", 0, "x"},
        // Typing stops where the destination ends, with a bell for each character more.
        In{"ShortDestination", k10Cells, "abcdef Enter", 3, "abc", "Enter", 3, "abc"},
        In{"EmptyDestination", k10Cells, "abc Enter", 0, "", "Enter", 3, ""},
        In{"WholeScreenWidth", kPromptLine, "End Backspace z Enter", 80, std::string(79, ' ') + "z",
           "Enter", 0, std::string(79, ' ') + "z"}),
    [](const auto& info) { return std::string(info.param.name); });

// EditField on the 10-cell field: as InputCase, with the initial text in place of the field.
struct EditCase {
  const char* name;
  std::string initial;
  const char* keys;
  size_t length;
  std::string returned;
  const char* key;  // the name of the key that ends the edit
  int bells;
  std::string shown;
  FirstKey first = FirstKey::kOvertypes;
  // Edited with EditPastField: the text may run on to the destination's length.
  bool past_field = false;
};

// Names the case instead of dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
using Ed = EditCase;

class EditFieldTest : public FieldEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditFieldTest, ReturnsTheInitialTextAsEdited) {
  const EditCase& c = GetParam();
  const ScreenField& field = engine_.Field(k10Cells);
  Type(c.keys);
  std::string destination(c.length, '?');
  const platform::Key key = c.past_field
                                ? engine_.EditPastField(destination, c.initial, k10Cells)
                                : engine_.EditField(destination, c.initial, k10Cells, c.first);
  EXPECT_EQ(key.Name(), c.key);
  EXPECT_EQ(destination, Padded(c.returned, c.length));
  EXPECT_EQ(console_.Bells(), c.bells);
  EXPECT_EQ(FieldText(console_, field), Padded(c.shown, field.length));
  EXPECT_TRUE(FieldHasAttribute(console_, field, 0x0F));
  EXPECT_EQ(keyboard_.Remaining(), 0u) << "the edit ended before its last key";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, EditFieldTest,
    ::testing::Values(
        Ed{"EnterAtOnce", "HELLO", "Enter", 10, "HELLO", "Enter", 0, "HELLO"},
        Ed{"TypingOverwritesTheStart", "HELLO", "ab Enter", 10, "abLLO", "Enter", 0, "abLLO"},
        Ed{"CtrlEndShortens", "HELLO", "ab Ctrl-End Enter", 10, "ab", "Enter", 0, "ab"},
        Ed{"TypingPastTheInitialText", "HE", "abcd Enter", 10, "abcd", "Enter", 0, "abcd"},
        Ed{"EndReturnsTheWholeWidth", "HELLO", "End Enter", 12, "HELLO     ", "Enter", 0, "HELLO"},
        Ed{"HomeKeepsTheInitialText", "HELLO", "End Home Enter", 10, "HELLO", "Enter", 0, "HELLO"},
        Ed{"ShortDestination", "HELLO", "Enter", 3, "HEL", "Enter", 0, "HELLO"},
        Ed{"TypingStopsAtAShortDestination", "HELLO", "abcd Enter", 3, "abc", "Enter", 1, "abcLO"},
        Ed{"BackspaceAtFirstCell", "HELLO", "Backspace Enter", 10, "HELLO", "Enter", 1, "HELLO"},
        Ed{"BackspaceBlanksInside", "HELLO", "Right Right Backspace Enter", 10, "H LLO", "Enter", 0,
           "H LLO"},
        Ed{"FullField", "0306406152", "X End y Enter", 10, "X306406152", "Enter", 1, "X306406152"},
        Ed{"F3AfterTyping", "HELLO", "x F3", 10, "xELLO", "F3", 0, "xELLO"},
        Ed{"EscKeepsTheEdits", "HELLO", "x Esc", 10, "xELLO", "Esc", 0, "xELLO"},
        Ed{"TabEnds", "HELLO", "Tab", 10, "HELLO", "Tab", 0, "HELLO"},
        Ed{"InitialWiderThanTheField", "ABCDEFGHIJKLMNO", "x Enter", 20, "xBCDEFGHIJKLMNO", "Enter",
           0, "xBCDEFGHIJ"},
        Ed{"InitialWithZero", std::string("AB\0CD", 5), "Enter", 6, std::string("AB\0CD", 5),
           "Enter", 0, "AB"},
        Ed{"EmptyInitial", "", "Enter", 4, "", "Enter", 0, ""},
        // Callers pass at most 80 characters; more are cut at the edit buffer's width.
        Ed{"InitialOver80", std::string(100, 'z'), "Enter", 90, std::string(80, 'z'), "Enter", 0,
           std::string(10, 'z')}),
    [](const auto& info) { return std::string(info.param.name); });

// The fields of amounts and quantities: a character typed first replaces the whole preset; a
// moving or erasing key first keeps the editing above.
constexpr FirstKey kReplaces = FirstKey::kReplaces;
INSTANTIATE_TEST_SUITE_P(
    ReplaceOnFirstKey, EditFieldTest,
    ::testing::Values(Ed{"TypedFirstReplaces", "   13.95", "20 Enter", 8, "20", "Enter", 0, "20",
                         kReplaces},
                      Ed{"EnterAtOnceKeeps", "   13.95", "Enter", 8, "   13.95", "Enter", 0,
                         "   13.95", kReplaces},
                      Ed{"OnlyTheFirstCharacterBlanks", "HELLO", "ab Left c Enter", 10, "ac",
                         "Enter", 0, "ac", kReplaces},
                      Ed{"RightFirstOvertypes", "HELLO", "Right ab Enter", 10, "HabLO", "Enter", 0,
                         "HabLO", kReplaces},
                      Ed{"HomeFirstOvertypes", "HELLO", "Home ab Enter", 10, "abLLO", "Enter", 0,
                         "abLLO", kReplaces},
                      Ed{"BackspaceFirstOvertypes", "HELLO", "Backspace ab Enter", 10, "abLLO",
                         "Enter", 1, "abLLO", kReplaces},
                      Ed{"CtrlEndFirstBlanks", "HELLO", "Ctrl-End Home ab Enter", 10, "ab", "Enter",
                         0, "ab", kReplaces},
                      Ed{"F3FirstKeeps", "HELLO", "F3", 10, "HELLO", "F3", 0, "HELLO", kReplaces},
                      Ed{"FullFieldAfterReplacing", "0306406152", "abcdefghijk Enter", 10,
                         "abcdefghij", "Enter", 1, "abcdefghij", kReplaces},
                      // What stood beyond the field's width goes too.
                      Ed{"InitialWiderThanTheField", "ABCDEFGHIJKLMNO", "x Enter", 20, "x", "Enter",
                         0, "x", kReplaces}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr FirstKey kOvertypes = FirstKey::kOvertypes;
constexpr bool kPastField = true;
// A text that may run past its field (an ISBN prompt takes a scanned barcode on its 10 cells):
// the field scrolls to show the characters before the cursor; the limits are the text's.
INSTANTIATE_TEST_SUITE_P(
    PastField, EditFieldTest,
    ::testing::Values(Ed{"ShortTextAsEditField", "", "abc Enter", 24, "abc", "Enter", 0, "abc",
                         kOvertypes, kPastField},
                      Ed{"ThirteenDigits", "", "9780140449136 Enter", 24, "9780140449136", "Enter",
                         0, "0140449136", kOvertypes, kPastField},
                      Ed{"TabEndsAScan", "", "9780140449136 Tab", 24, "9780140449136", "Tab", 0,
                         "0140449136", kOvertypes, kPastField},
                      Ed{"BackToTheStartScrollsBack", "", "9780140449136 Home Enter", 24, "",
                         "Enter", 0, "9780140449", kOvertypes, kPastField},
                      Ed{"BackspaceScrollsBack", "",
                         "9780140449136 Backspace Backspace Backspace Backspace "
                         "Enter",
                         24, "978014044", "Enter", 0, "978014044", kOvertypes, kPastField},
                      Ed{"FullText", "", "123456789012345678901234 5 Enter", 24,
                         "123456789012345678901234", "Enter", 1, "5678901234", kOvertypes,
                         kPastField},
                      Ed{"EndAfterTheLastTyped", "", "978014044913690000 Home End Enter", 24,
                         "978014044913690000", "Enter", 0, "4913690000", kOvertypes, kPastField},
                      Ed{"EndOnAShortTextIsTheFieldsEnd", "", "abc Home End Enter", 24, "abc",
                         "Enter", 0, "abc", kOvertypes, kPastField},
                      Ed{"CtrlEndBlanksTheRest", "",
                         "9780140449136 Home Right Right Ctrl-End Enter", 24, "97", "Enter", 0,
                         "97", kOvertypes, kPastField},
                      Ed{"PresetKeptAndOvertyped", "0140449132", "978 Enter", 24, "9780449132",
                         "Enter", 0, "9780449132", kOvertypes, kPastField},
                      Ed{"PresetRunOn", "0140449132", "9780140449136 Enter", 24, "9780140449136",
                         "Enter", 0, "0140449136", kOvertypes, kPastField},
                      Ed{"NarrowDestination", "", "abcdefghijk Enter", 4, "abcd", "Enter", 7,
                         "abcd", kOvertypes, kPastField}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldEditorTest, CursorSitsOnTheEditPositionInTheEditShape) {
  console_.SetCursorShape(0, 7);
  std::vector<std::pair<int, int>> seen;  // cursor column and first scan line before each key
  keyboard_.SetOnRead([&](platform::Key) {
    seen.emplace_back(console_.CursorColumn(), console_.CursorFirstLine());
    EXPECT_EQ(console_.CursorRow(), 9);
    EXPECT_EQ(console_.CursorLastLine(), 7);
  });
  keyboard_.Type("ab", "End", "Left", "Home", "Enter");
  std::string destination(5, ' ');
  engine_.InputField(destination, k5Cells);  // row 9, column 16
  std::vector<std::pair<int, int>> expected = {{16, 6}, {17, 6}, {18, 6},
                                               {21, 6}, {20, 6}, {16, 6}};
  EXPECT_EQ(seen, expected);
}

TEST_F(FieldEditorTest, EachEditStartsOnAFreshBuffer) {
  keyboard_.Type("abcde", "Enter", "End", "Enter");
  std::string first(5, ' ');
  std::string second(5, ' ');
  engine_.InputField(first, k5Cells);
  engine_.InputField(second, k5Cells);
  EXPECT_EQ(first, "abcde");
  EXPECT_EQ(second, "     ");
}

TEST_F(FieldEditorTest, UsedUpScriptEndsTheRun) {
  keyboard_.Type("ab");
  std::string destination(5, ' ');
  EXPECT_THROW(engine_.InputField(destination, k5Cells), platform::InputEnded);
}

}  // namespace
}  // namespace qm::screen
