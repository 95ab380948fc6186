// The daily sales report in the text print format: the screen print as UTF-8 lines, its frame of
// printer control bytes gone, the screen's box characters converted.
#include <gtest/gtest.h>

#include <string>

#include "closing_shop.h"
#include "platform/cp437.h"
#include "platform/text_printer.h"

namespace qm::closing::testing {
namespace {

TEST(ReportTextFormat, TheScreenPrintIsUtf8LinesWithoutTheFrame) {
  ClosingShop shop;
  shop.config().DailyTotalSales = "  200.00";
  shop.StoreConfig();
  platform::TextPrinter text(shop.printer());
  shop.UsePrinter(text);
  std::string expected;
  shop.Type("F6", "Y");
  shop.Then([&] {
    // The rows above the paper prompt; the prompt's row prints blank.
    for (int row = 0; row < platform::kRows - 1; ++row) {
      for (int column = 0; column < platform::kColumns; ++column) {
        const uint8_t c = shop.Cell(row, column).character;
        expected += platform::EncodeUtf8(platform::UnicodeFromCp437(c == 0 ? ' ' : c));
      }
      expected += '\n';
    }
    expected += std::string(platform::kColumns, ' ') + '\n';
  });
  shop.Type("p");
  shop.Run();
  EXPECT_EQ(shop.Printed(), expected);
  EXPECT_EQ(shop.Printed().find('\x1b'), std::string::npos);
  EXPECT_EQ(shop.Printed().find('\r'), std::string::npos);
  // The frame of the totals screen: code page 437's box lines as Unicode box drawing.
  EXPECT_NE(shop.Printed().find("\u2550"), std::string::npos);
  EXPECT_NE(shop.Printed().find("Quill Books"), std::string::npos);
}

}  // namespace
}  // namespace qm::closing::testing
