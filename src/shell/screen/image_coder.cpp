// Run-length coding of the stored screens.
#include "shell/screen/image_coder.h"

#include "platform/coding.h"

namespace qm::screen {
namespace {

// A run this long or longer is shorter as "0x00 n c" than as single bytes.
constexpr int kShortestRun = 4;
// The run count is stored in one byte, so a longer run is split: 2000 equal cells become seven
// runs of 255 and one of 215, 24 bytes in all.
constexpr int kLongestRun = 255;
constexpr uint16_t kLengthMask = 0x7FFF;

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  uint8_t bytes[2];
  platform::Put16(bytes, value);
  out.insert(out.end(), bytes, bytes + 2);
}

uint16_t Get16(std::span<const uint8_t> bytes, size_t at) {
  return platform::Get16(bytes.data() + at);
}

// Goes through the cells in reading order, so a run may continue from one row into the next. The
// attribute starts as DecodeImageData starts it; the two must agree, or cells before the first
// attribute code would decode wrongly.
std::vector<uint8_t> EncodeCells(const PictureCells& cells) {
  std::vector<uint8_t> data;
  uint8_t attribute = kStartAttribute;
  size_t at = 0;
  while (at < cells.size()) {
    const PictureCell& cell = cells[at];
    if (cell.attribute != attribute) {
      data.push_back(kAttributeCode);
      data.push_back(cell.attribute);
      attribute = cell.attribute;
    }
    size_t run = 1;
    while (at + run < cells.size() && run < kLongestRun && cells[at + run] == cell) ++run;
    // 0x00 and 0xFF are codes themselves, so a cell holding either is always a run.
    bool must_run = cell.character == kRunCode || cell.character == kAttributeCode;
    // A run code takes three bytes whatever its count, so four equal cells save one byte and three
    // would save none.
    if (run >= kShortestRun || must_run) {
      data.push_back(kRunCode);
      data.push_back(static_cast<uint8_t>(run));
      data.push_back(cell.character);
    } else {
      data.insert(data.end(), run, cell.character);
    }
    at += run;
  }
  return data;
}

}  // namespace

std::vector<uint8_t> EncodeImage(const Picture& picture) {
  std::vector<uint8_t> image;
  Put16(image, static_cast<uint16_t>(picture.fields.size()));
  for (const ScreenField& field : picture.fields) {
    image.push_back(field.row);
    image.push_back(field.column);
    image.push_back(field.length);
    image.push_back(field.attribute);
  }
  std::vector<uint8_t> data = EncodeCells(picture.cells);
  // The length word counts itself, hence the 2: 24 bytes of data give 26. A cell costs at most
  // five bytes (attribute code plus run), so 2000 cells stay far below the 15-bit limit.
  Put16(image, static_cast<uint16_t>((data.size() + 2) & kLengthMask));
  image.insert(image.end(), data.begin(), data.end());
  return image;
}

std::vector<uint8_t> EncodeTable(const std::vector<Picture>& pictures) {
  std::vector<uint8_t> table;
  for (const Picture& picture : pictures) {
    std::vector<uint8_t> image = EncodeImage(picture);
    table.insert(table.end(), image.begin(), image.end());
  }
  Put16(table, kEndOfImages);
  return table;
}

std::vector<ImageView> WalkImageTable(std::span<const uint8_t> table) {
  std::vector<ImageView> images;
  size_t at = 0;
  while (images.size() < kMaxImages && at + 2 <= table.size()) {
    uint16_t count = Get16(table, at);
    if (count == kEndOfImages) break;
    size_t length_at = at + 2 + 4 * static_cast<size_t>(count);
    // The length word lies after the field table, so this check also covers the field reads below.
    if (length_at + 2 > table.size()) break;
    size_t length = Get16(table, length_at) & kLengthMask;
    // The length word counts itself, so anything below 2 is damage.
    if (length < 2 || length_at + length > table.size()) break;
    ImageView image;
    image.offset = at;
    for (size_t i = 0; i < count; ++i) {
      size_t field_at = at + 2 + 4 * i;
      image.fields.push_back(ScreenField{table[field_at], table[field_at + 1], table[field_at + 2],
                                         table[field_at + 3]});
    }
    // The view points into the caller's table, which must outlive it. A length of 2 gives empty
    // data.
    image.data = table.subspan(length_at + 2, length - 2);
    images.push_back(std::move(image));
    at = length_at + length;
  }
  return images;
}

int DecodeImageData(std::span<const uint8_t> data, PictureCells& cells) {
  uint8_t attribute = kStartAttribute;
  int painted = 0;
  auto paint = [&](uint8_t character) {
    // Counting goes on past the last cell while writing stops, so the result shows a caller that
    // the data is too long or too short for a screen.
    if (painted < kScreenCells) cells[painted] = PictureCell{character, attribute};
    ++painted;
  };
  size_t at = 0;
  while (at < data.size()) {
    uint8_t code = data[at];
    if (code == kAttributeCode) {
      if (at + 2 > data.size()) break;
      attribute = data[at + 1];
      at += 2;
    } else if (code == kRunCode) {
      if (at + 3 > data.size()) break;
      // A count of 0 paints nothing, yet its three bytes are still consumed.
      for (int i = 0; i < data[at + 1]; ++i) paint(data[at + 2]);
      at += 3;
    } else {
      paint(code);
      at += 1;
    }
  }
  return painted;
}

}  // namespace qm::screen
