// The message of a record-store status on the general page.
#include "shell/show_store_status.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/program.h"
#include "shop.h"
#include "store/store_status.h"

namespace qm::shell {
namespace {

using harness::Shop;
using store::StoreStatus;

// Shows `status` with `current_screen` as CurrentScreen; `check` looks at the message while it
// waits for its key.
void Show(Shop& shop, StoreStatus status, int current_screen, std::function<void()> check) {
  shop.Then(std::move(check)).Type("Enter");
  shop.RunActivity([&](Program& program) {
    program.CurrentScreen = current_screen;
    program.status = status;
    ShowStoreStatus(program);
  });
}

TEST(ShowStoreStatus, TextBehindItsLeadingBlanksAndTheNumberAtRow10Column38) {
  struct Case {
    StoreStatus status;
    const char* number;
    std::string line;  // text line 7 as shown
  };
  const Case cases[] = {
      {StoreStatus::kKeyNotFound, " 200 ", std::string(19, ' ') + "Key not found"},
      {StoreStatus::kKeyExists, " 201 ", std::string(17, ' ') + "Key already exists"},
      {StoreStatus::kEndOfFile, " 202 ", std::string(21, ' ') + "End of file"},
      {StoreStatus::kDiskFull, " 205 ", std::string(22, ' ') + "Disk  full"},
      {StoreStatus::kNotImplemented, " 211 ", std::string(15, ' ') + "Function not  Implemented"},
      {StoreStatus::kInvalidNullKey, " 223 ", std::string(13, ' ') + "Invalid null key assignment"},
      {StoreStatus::kInvalidRecordNumber, " 224 ", std::string(16, ' ') + "Invalid record number"},
      {StoreStatus::kWrongSignature, " 228 ", std::string(19, ' ') + "File not NODEX"},
      {StoreStatus::kFileNotFound, " 231 ", std::string(19, ' ') + "File not  Found"},
      {static_cast<StoreStatus>(207), " 207 ", ""},  // no text: an empty message line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Shop shop;
    Show(shop, c.status, 0, [&] {
      EXPECT_EQ(shop.ScreenNumber(), 5);
      // Row 10, column 38 counted from 1 is the cell at 9, 37 counted from 0.
      EXPECT_EQ(shop.Text(9, 37, 5), c.number);
      EXPECT_EQ(shop.Attribute(9, 38), 0x07);
      EXPECT_EQ(shop.Field(7), c.line + std::string(54 - c.line.size(), ' '));
      EXPECT_EQ(shop.Text(12, 13, 54), shop.Field(7));  // text line 7 is row 12
    });
    EXPECT_EQ(shop.KeysLeft(), 0u);
  }
}

TEST(ShowStoreStatus, TheOtherTextLinesAreBlankButForTheNumber) {
  Shop shop;
  Show(shop, StoreStatus::kKeyExists, 0, [&] {
    // The number stands on row 9 (0-based), which is text line 4, at column 37.
    EXPECT_EQ(shop.Field(4), std::string(24, ' ') + " 201 " + std::string(25, ' '));
    for (int line = 1; line <= 15; ++line) {
      if (line != 7 && line != 4) {
        EXPECT_EQ(shop.Field(line), std::string(54, ' ')) << line;
      }
    }
  });
}

TEST(ShowStoreStatus, AfterTheKeyTheCurrentScreenComesBack) {
  for (int screen : {2, 3, 4}) {
    SCOPED_TRACE(screen);
    Shop shop;
    Show(shop, StoreStatus::kKeyNotFound, screen, [] {});
    EXPECT_EQ(shop.ScreenNumber(), screen);
  }
}

TEST(ShowStoreStatus, WithNoCurrentScreenTheGeneralPageStays) {
  Shop shop;
  Show(shop, StoreStatus::kKeyNotFound, 0, [] {});
  EXPECT_EQ(shop.ScreenNumber(), 5);
  EXPECT_TRUE(shop.ScreenHas("Key not found"));
}

}  // namespace
}  // namespace qm::shell
