// The receipt in the text print format, for office printers: the same receipt as the raw bytes
// with the double-width sequences, the carriage returns and the readiness test's backspace gone.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_printer.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

void RingCashSale(RegisterShop& shop) {
  shop.clock().Set({2026, 12, 23, 9, 30, 15});
  shop.AddItem(LongWinter());
  ChooseCash(shop);
  RingItem(shop, kIsbn);
  shop.Type("F10", "Enter", "Enter", "Enter", "F10");
}

// The raw bytes as an office printer should get them, worked out by hand: no ESC W n, no CR,
// no backspace, and no sale line without an item. The receipt is ASCII apart from those.
std::string WithoutControls(std::string raw) {
  for (const char* sequence : {"\x1bW1", "\x1bW0"}) {
    for (size_t at; (at = raw.find(sequence)) != std::string::npos;) raw.erase(at, 3);
  }
  const std::string empty_line =
      "\n" + std::string(50, ' ') + "$" + std::string(14, ' ') + "$" + std::string(8, ' ') + "\r";
  for (size_t at; (at = raw.find(empty_line)) != std::string::npos;) {
    raw.erase(at + 1, empty_line.size());
  }
  std::erase(raw, '\r');
  std::erase(raw, '\b');
  return raw;
}

TEST(ReceiptTextFormat, TheReceiptIsPlainTextWithLineFeedsOnly) {
  RegisterShop raw;
  RingCashSale(raw);
  raw.Run();
  ASSERT_NE(raw.Printed().find('\x1b'), std::string::npos);  // the raw receipt has its sequences

  RegisterShop office;
  platform::TextPrinter text(office.printer());
  office.UsePrinter(text);
  RingCashSale(office);
  office.Run();
  const std::string& printed = office.Printed();
  for (char c : printed) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n' || byte == '\f') << static_cast<int>(byte);
  }
  EXPECT_EQ(printed, WithoutControls(raw.Printed()));
  EXPECT_NE(printed.find("Invoice # 12"), std::string::npos);
  EXPECT_EQ(office.printer().Jobs(), 1);
}

}  // namespace
}  // namespace qm::cash_register::testing
