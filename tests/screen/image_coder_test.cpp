// The stored screen format: decoding run-length data, walking an image table, and coding
// pictures so that they decode back exactly.
#include "shell/screen/image_coder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "doubles/scripted_keyboard.h"
#include "shell/screen/screen_engine.h"

namespace qm::screen {
namespace {

using Bytes = std::vector<uint8_t>;

// Data that paints `count` cells of character c in runs of at most 255.
Bytes Runs(int count, uint8_t c) {
  Bytes data;
  while (count > 0) {
    // 2000 cells come out as seven runs of 255 and one of 215, which is 24 bytes of data.
    int run = std::min(count, 255);
    data.insert(data.end(), {kRunCode, static_cast<uint8_t>(run), c});
    count -= run;
  }
  return data;
}

// The left operand is a copy, so both arguments stay as they were and pieces can be chained, as in
// first + second + kEnd.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One image around the given data, with the given fields.
Bytes Image(const Bytes& data, const std::vector<ScreenField>& fields = {}) {
  // The field count goes in low byte first, followed by four bytes for each field: row, column,
  // length, attribute.
  Bytes image = {static_cast<uint8_t>(fields.size()), static_cast<uint8_t>(fields.size() >> 8)};
  for (const ScreenField& f : fields)
    image.insert(image.end(), {f.row, f.column, f.length, f.attribute});
  // The length word counts its own two bytes along with the data, so 24 bytes of runs are stored
  // as length 26.
  uint16_t length = static_cast<uint16_t>(data.size() + 2);
  image.push_back(static_cast<uint8_t>(length));
  image.push_back(static_cast<uint8_t>(length >> 8));
  return image + data;
}

// The end mark stands where the next image's field count would be, and the walk stops there.
const Bytes kEnd = {0xFF, 0xFF};

// Decoding cases: the data, the cells it paints, and a cell to look at afterwards.
struct DecodeCase {
  const char* name;
  Bytes data;
  // The expected return value of DecodeImageData. It counts cells beyond the screen too: data for
  // 2002 cells expects 2002, although only 2000 are written.
  int painted;
  // Index into the picture, row * 80 + column, so 1999 is the bottom right cell.
  int cell;
  PictureCell expected;
};

// Names the case instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, PaintsTheCellsTheDataSays) {
  PictureCells cells;
  // Prefilled with a character and attribute that no case paints, so a cell the decoder left alone
  // can be told from a painted one.
  cells.fill(PictureCell{'?', 0x11});
  EXPECT_EQ(DecodeImageData(GetParam().data, cells), GetParam().painted);
  EXPECT_EQ(cells[GetParam().cell], GetParam().expected);
}

// Cells painted before any attribute code are expected in 0x07. In AttributeAppliesToWhatFollows,
// A is painted in 0x07, B in 0x70 and C in 0x0F, and the codes themselves count no cell. The cases
// with a code cut short expect 1, for the A before the code.
INSTANTIATE_TEST_SUITE_P(
    Data, DecodeTest,
    ::testing::Values(
        DecodeCase{"Empty", {}, 0, 0, {'?', 0x11}},
        DecodeCase{"SingleBytesInTheStartAttribute", {'A', 'B'}, 2, 1, {'B', 0x07}},
        DecodeCase{
            "RunOfZeroPaintsNothing", Bytes{kRunCode, 0, 'x'} + Bytes{'A'}, 1, 0, {'A', 0x07}},
        DecodeCase{"AttributeChangeAtTheEndPaintsNothing",
                   Bytes{'A', kAttributeCode, 0x70},
                   1,
                   1,
                   {'?', 0x11}},
        DecodeCase{"AttributeAppliesToWhatFollows",
                   Bytes{'A', kAttributeCode, 0x70, 'B', kAttributeCode, 0x0F, 'C'},
                   3,
                   1,
                   {'B', 0x70}},
        DecodeCase{"ZeroAndFFCellsAsRuns",
                   Bytes{kRunCode, 1, 0x00, kRunCode, 1, 0xFF},
                   2,
                   1,
                   {0xFF, 0x07}},
        DecodeCase{"RunOf255", Runs(255, '-') + Bytes{'|'}, 256, 255, {'|', 0x07}},
        DecodeCase{"EndsExactlyAtCell2000", Runs(1999, ' ') + Bytes{'Z'}, 2000, 1999, {'Z', 0x07}},
        // Damaged data can never write past the screen or read past its end.
        DecodeCase{"CellsBeyond2000AreNotWritten",
                   Runs(2000, ' ') + Bytes{'Z', 'Z'},
                   2002,
                   1999,
                   {' ', 0x07}},
        DecodeCase{"RunCutShort", Bytes{'A', kRunCode, 5}, 1, 1, {'?', 0x11}},
        DecodeCase{"AttributeCutShort", Bytes{'A', kAttributeCode}, 1, 0, {'A', 0x07}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkImageTableTest, FindsEachImageWithItsFieldsAndData) {
  ScreenField field{3, 4, 5, 0x0F};
  // The same field twice shows that duplicates are kept. The image takes 2 + 8 + 2 + 24 = 36
  // bytes, which is the offset expected of the second one.
  Bytes first = Image(Runs(2000, 'a'), {field, field});
  Bytes second = Image(Runs(2000, 'b'));
  Bytes table = first + second + kEnd;
  std::vector<ImageView> images = WalkImageTable(table);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].offset, 0u);
  EXPECT_EQ(images[0].fields, (std::vector<ScreenField>{field, field}));
  // The view's data holds the runs alone, without the length word, and is copied into a vector
  // because the view itself has no comparison used here.
  EXPECT_EQ(Bytes(images[0].data.begin(), images[0].data.end()), Runs(2000, 'a'));
  EXPECT_EQ(images[1].offset, first.size());
  EXPECT_TRUE(images[1].fields.empty());
  EXPECT_EQ(Bytes(images[1].data.begin(), images[1].data.end()), Runs(2000, 'b'));
}

TEST(WalkImageTableTest, IgnoresTheReservedBitOfTheLength) {
  Bytes image = Image(Runs(2000, 'a'));
  // Without fields, byte 3 is the high byte of the length word. Length 26 becomes 0x801A, and
  // taken literally that would run far past the 58 bytes of the table, so no image would be found.
  image[3] |= 0x80;
  Bytes table = image + Image(Runs(2000, 'b')) + kEnd;
  std::vector<ImageView> images = WalkImageTable(table);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].data.size(), Runs(2000, 'a').size());
}

TEST(WalkImageTableTest, KeepsAtMostTwentyImages) {
  Bytes table;
  // All 25 images are complete and the end mark comes after the last, so a result of 20 can only
  // come from the limit.
  for (int i = 0; i < 25; ++i) table = table + Image(Runs(2000, static_cast<uint8_t>('a' + i)));
  EXPECT_EQ(WalkImageTable(table + kEnd).size(), 20u);
}

TEST(WalkImageTableTest, StopsWhereAnImageWouldRunPastTheTable) {
  Bytes good = Image(Runs(2000, 'a'));
  Bytes cut = Image(Runs(2000, 'b'));
  // One byte less than its length word promises; the walk has to drop the whole image and keep the
  // one before it.
  cut.resize(cut.size() - 1);
  EXPECT_EQ(WalkImageTable(good + cut).size(), 1u);
  // Five fields would need 20 bytes, but two follow. In the next case a length of 1 could not even
  // cover the length word.
  EXPECT_EQ(WalkImageTable(good + Bytes{5, 0, 1, 2}).size(), 1u);  // field table cut short
  EXPECT_EQ(WalkImageTable(good + Bytes{0, 0, 1, 0}).size(), 1u);  // length below 2
  EXPECT_EQ(WalkImageTable(Bytes{}).size(), 0u);
  // An end mark at the front hides the complete image behind it.
  EXPECT_EQ(WalkImageTable(kEnd + good).size(), 0u);
}

TEST(EncodeImageTest, DecodesBackToThePicture) {
  Picture picture;
  for (int i = 0; i < kScreenCells; ++i) {
    // Every kind of cell: runs of all lengths, the two code bytes, attribute changes.
    uint8_t character = static_cast<uint8_t>((i / 7) % 256);
    // The character changes every 7 cells and the attribute every 300. As 300 is no multiple of 7,
    // attribute changes also fall inside a run of one character: cells 294 to 300 share a
    // character, but cell 300 has the new attribute.
    uint8_t attribute = (i / 300) % 2 ? 0x70 : 0x07;
    picture.cells[i] = PictureCell{character, attribute};
  }
  // 300 equal cells are more than one run can hold, so the encoder has to split them.
  for (int i = 0; i < 300; ++i) picture.cells[1000 + i] = PictureCell{'=', 0x0F};
  picture.fields = {{1, 2, 3, 0x0F}, {24, 0, 80, 0x70}};
  Bytes table = EncodeImage(picture) + kEnd;
  std::vector<ImageView> images = WalkImageTable(table);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].fields, picture.fields);
  PictureCells cells;
  EXPECT_EQ(DecodeImageData(images[0].data, cells), kScreenCells);
  EXPECT_EQ(cells, picture.cells);
}

TEST(EncodeImageTest, BlankScreenIsShort) {
  Picture blank;
  // A default picture has no fields, and its blanks are in the attribute decoding starts with, so
  // no attribute code is needed.
  Bytes image = EncodeImage(blank);
  // Field count, length word, and eight runs of at most 255 blanks.
  EXPECT_EQ(image.size(), 2u + 2u + 8u * 3u);
  EXPECT_EQ(EncodeTable({blank, blank}), image + image + kEnd);
}

// The engine over a hand-made table: the decoder's edges as the console sees them.
class EngineOverTableTest : public ::testing::Test {
 protected:
  // Each test builds its own engine, because the table is handed over in the constructor.
  platform::Console console_;
  doubles::ScriptedKeyboard keyboard_;
};

TEST_F(EngineOverTableTest, ImageEndingAtCell2000ReadsNothingOfTheNext) {
  // The first image fills the screen with its last byte, E at cell 24 * 80 + 79 = 1999. Reading on
  // would run into the second image, which has a field and another attribute.
  Bytes table = Image(Runs(1999, '1') + Bytes{'E'}) +
                Image(Bytes{kAttributeCode, 0x4F} + Runs(2000, '2'), {{0, 0, 1, 0x0F}}) + kEnd;
  ScreenEngine engine(console_, keyboard_, table);
  engine.ShowScreen(1);
  EXPECT_EQ(console_.At(24, 79), (platform::Cell{'E', 0x07}));
  EXPECT_EQ(console_.At(0, 0), (platform::Cell{'1', 0x07}));
  EXPECT_EQ(engine.FieldCount(), 0);
  engine.ShowScreen(2);
  EXPECT_EQ(console_.At(24, 79), (platform::Cell{'2', 0x4F}));
  EXPECT_EQ(engine.FieldCount(), 1);
  engine.ShowScreen(3);  // past the end mark
  EXPECT_EQ(engine.CurrentScreen(), 2);
}

TEST_F(EngineOverTableTest, AttributeStartsAt07ForEveryImage) {
  Bytes table =
      Image(Bytes{kAttributeCode, 0x70} + Runs(2000, 'a')) + Image(Runs(2000, 'b')) + kEnd;
  ScreenEngine engine(console_, keyboard_, table);
  engine.ShowScreen(1);
  // The first image ends with 0x70 in force and the second holds no attribute code, so 0x07
  // appears only if decoding starts afresh for each image.
  engine.ShowScreen(2);
  EXPECT_EQ(console_.At(10, 10), (platform::Cell{'b', 0x07}));
}

}  // namespace
}  // namespace qm::screen
