// The byte coding: each width's numbers as bytes, low byte first, and back; the CRC-32 against
// its published check values.
#include "platform/coding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace qm::platform {
namespace {

// Takes ints so that values above 0x7F need no casts in the tables, and adds byte by byte so that
// zeros inside the list are kept.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// Writes value at every width through the named helpers: in place, then appended.
std::string PutAt(size_t width, uint64_t value) {
  // The filler is not zero, so a high byte that a helper failed to write would show up even for
  // small values.
  std::string bytes(width, '\x55');
  switch (width) {
    case 2:
      Put16(bytes.data(), static_cast<uint16_t>(value));
      break;
    case 3:
      Put24(bytes.data(), static_cast<uint32_t>(value));
      break;
    case 4:
      Put32(bytes.data(), static_cast<uint32_t>(value));
      break;
    default:
      Put64(bytes.data(), value);
  }
  return bytes;
}

std::string AppendAt(size_t width, uint64_t value) {
  // Appending starts behind existing text, so a helper that wrote at the front of the string would
  // be caught. The first four characters are then cut off to leave only the new bytes.
  std::string bytes = "head";
  switch (width) {
    case 2:
      Append16(&bytes, static_cast<uint16_t>(value));
      break;
    case 3:
      Append24(&bytes, static_cast<uint32_t>(value));
      break;
    case 4:
      Append32(&bytes, static_cast<uint32_t>(value));
      break;
    default:
      Append64(&bytes, value);
  }
  return bytes.substr(4);
}

uint64_t GetAt(size_t width, const std::string& bytes) {
  switch (width) {
    case 2:
      return Get16(bytes.data());
    case 3:
      return Get24(bytes.data());
    case 4:
      return Get32(bytes.data());
    default:
      return Get64(bytes.data());
  }
}

TEST(CodingTest, NumbersAreStoredLowByteFirstAtEveryWidth) {
  struct Case {
    size_t width;
    uint64_t value;
    std::string bytes;
  };
  // Each width gets zero, a value with distinct bytes that shows their order, the top bit alone
  // and all bits set. The last two catch sign extension: a byte of 0x80 read through a signed char
  // would fill the higher bits with ones.
  const Case cases[] = {
      {2, 0, Bytes({0, 0})},
      {2, 1, Bytes({1, 0})},
      {2, 0x1234, Bytes({0x34, 0x12})},
      {2, 0x8000, Bytes({0, 0x80})},
      {2, 0xFFFF, Bytes({0xFF, 0xFF})},
      {3, 0, Bytes({0, 0, 0})},
      {3, 0x123456, Bytes({0x56, 0x34, 0x12})},
      {3, 0x800000, Bytes({0, 0, 0x80})},
      {3, kMax24, Bytes({0xFF, 0xFF, 0xFF})},
      {4, 0, Bytes({0, 0, 0, 0})},
      {4, 0x12345678, Bytes({0x78, 0x56, 0x34, 0x12})},
      {4, 0x80000000, Bytes({0, 0, 0, 0x80})},
      {4, 0xFFFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {8, 0, Bytes({0, 0, 0, 0, 0, 0, 0, 0})},
      {8, 0x0123456789ABCDEF, Bytes({0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01})},
      {8, 0x8000000000000000, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80})},
      {8, 0xFFFFFFFFFFFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " bytes, " << std::hex << c.value);
    EXPECT_EQ(PutAt(c.width, c.value), c.bytes);
    EXPECT_EQ(AppendAt(c.width, c.value), c.bytes);
    EXPECT_EQ(GetAt(c.width, c.bytes), c.value);
    std::string fixed(c.width, '\0');
    // The general functions take the width as an argument and must agree with the named helpers at
    // every width in the table.
    PutFixed(fixed.data(), c.value, c.width);
    EXPECT_EQ(fixed, c.bytes);
    EXPECT_EQ(GetFixed(c.bytes.data(), c.width), c.value);
  }
}

TEST(CodingTest, ANumberTouchesOnlyItsOwnBytes) {
  std::string bytes(8, '\x55');
  Put24(bytes.data() + 2, 0xABCDEF);
  EXPECT_EQ(bytes, Bytes({0x55, 0x55, 0xEF, 0xCD, 0xAB, 0x55, 0x55, 0x55}));
  // Reads from an odd offset inside the number just written: CD and AB, low byte first, give
  // 0xABCD.
  EXPECT_EQ(Get16(bytes.data() + 3), 0xABCD);
  // A value wider than its field keeps its low bytes.
  Put24(bytes.data(), 0x01FFFFFF);
  EXPECT_EQ(Get24(bytes.data()), kMax24);
  // Byte 3 still holds CD from the earlier write, so the surplus high byte 01 was dropped and did
  // not spill into it.
  EXPECT_EQ(bytes.substr(3, 1), Bytes({0xCD}));
  std::string one;
  AppendFixed(&one, 0x1FF, 1);
  EXPECT_EQ(one, Bytes({0xFF}));
  // A width of zero reads as 0.
  EXPECT_EQ(GetFixed(one.data(), 0), 0u);
}

TEST(CodingTest, Crc32GivesTheCheckValues) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  };
  // Both overloads must give these values. The runs of 32 equal bytes check that zeros are counted
  // by length and that bytes of 0xFF are taken as unsigned.
  const Case cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {std::string(32, '\0'), 0x190A55AD},
      {std::string(32, '\xFF'), 0xFF6CAB0B},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Crc32(c.bytes), c.crc) << c.bytes;
    EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes;
  }
}

TEST(CodingTest, Crc32ContinuesAcrossPieces) {
  const std::string text = "123456789";
  // Both ends are included. At cut 0 the first piece is empty and gives 0, which must act as a
  // fresh start; at cut 9 the second piece is empty and must hand back the CRC it was given.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    const uint32_t first = Crc32(text.data(), cut);
    EXPECT_EQ(Crc32(text.data() + cut, text.size() - cut, first), 0xCBF43926u) << cut;
  }
}

}  // namespace
}  // namespace qm::platform
