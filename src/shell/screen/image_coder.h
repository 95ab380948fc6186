// The stored screen format: coding a picture into a ScreenImage, finding the images in a table
// and decoding an image's picture.
//
// A table is a run of images followed by the 16-bit word 0xFFFF where the next image's field
// count would stand. All words are little-endian.
//
//   offset     size    meaning
//   0          2       field count N
//   2          4 x N   the ScreenFields: row, column, length, attribute (one byte each)
//   2 + 4N     2       image length: bits 0-14 count the bytes from this word to the end of the
//                      image data (the word itself included); bit 15 is reserved and ignored
//   4 + 4N     len-2   the picture, run-length coded:
//                        0xFF a     the current attribute becomes a (paints nothing)
//                        0x00 n c   n cells (0..255) of character c
//                        other b    one cell of character b
//                      The attribute starts at 0x07; the picture paints the 2000 cells in
//                      reading order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shell/screen/picture_source.h"
#include "shell/screen/screen_field.h"

namespace qm::screen {

constexpr uint16_t kEndOfImages = 0xFFFF;
constexpr uint8_t kAttributeCode = 0xFF;
constexpr uint8_t kRunCode = 0x00;
constexpr uint8_t kStartAttribute = 0x07;
// The most images a table is searched for.
constexpr int kMaxImages = 20;

// One image of a table, as views into the table's bytes.
struct ImageView {
  size_t offset = 0;                // where the image starts in the table
  std::vector<ScreenField> fields;  // its field table
  std::span<const uint8_t> data;    // its run-length coded picture
};

// Codes one picture with its fields as a ScreenImage (field count to the end of the data).
// The caller ensures the fields are few enough and lie on the screen (ParsePicture checks).
std::vector<uint8_t> EncodeImage(const Picture& picture);

// Appends the end mark to images coded one after another.
std::vector<uint8_t> EncodeTable(const std::vector<Picture>& pictures);

// Walks a table from its start and returns its images, at most kMaxImages. The walk ends at the
// end mark, and also (so that a damaged table can never make the engine read past it) where an
// image would run past the end of the table: that image and any after it are left out.
std::vector<ImageView> WalkImageTable(std::span<const uint8_t> table);

// Decodes picture data into cells, the attribute starting at 0x07. Returns the number of cells
// the data paints; cells after the 2000th are counted but not written. A code cut short by the
// end of the data (0xFF or 0x00 n without its bytes) paints nothing.
int DecodeImageData(std::span<const uint8_t> data, PictureCells& cells);

}  // namespace qm::screen
