// Alt-R at the customer prompt: the copy of the last receipt (also after a restart), the copy of
// whichever transaction printed last, no receipt on file, and a damaged file.
#include <gtest/gtest.h>

#include <string>

#include "damaged_receipts.h"
#include "journal/last_receipt.h"
#include "platform/printer.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

std::string Pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

const std::string kCopyLine = std::string(31, ' ') + "*** COPY ***\r\n";
const std::string kReadiness = " \b";  // the readiness test's blank and backspace

class ReprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.clock().Set({2026, 12, 23, 9, 30, 15});
    shop.AddItem(LongWinter());
  }
  void RingCashSale() {
    ChooseCash(shop);
    RingItem(shop, kIsbn);
    shop.Type("F10", "Enter", "Enter", "Enter", "F10");
  }
  RegisterShop shop;
};

TEST_F(ReprintTest, AltRPrintsTheCopyLineAndTheSameBytesAlsoAfterARestart) {
  RingCashSale();
  std::string receipt;
  shop.Then([&] {
        ASSERT_EQ(shop.Printed().substr(0, 2), kReadiness);
        receipt = shop.Printed().substr(2);
        shop.printer().ClearSent();
        shop.clock().Set({2026, 12, 23, 11, 0, 0});  // the copy keeps the sale's time
      })
      .Type("Alt-R", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Printed(), kReadiness + kCopyLine + receipt);
        EXPECT_EQ(shop.Field(93).substr(0, 26), "      Enter Customers Name");
        shop.printer().ClearSent();
      });
  shop.Run();
  size_t line_ends = 0;
  for (size_t at = receipt.find("\r\n"); at != std::string::npos;
       at = receipt.find("\r\n", at + 2)) {
    ++line_ends;
  }
  EXPECT_EQ(line_ends, 34u);
  EXPECT_EQ(shop.Bells(), 0);

  // A fresh start on the same files.
  shop.Type("Alt-R", "Enter");
  shop.Run();
  EXPECT_EQ(shop.Printed(), kReadiness + kCopyLine + receipt);
  EXPECT_EQ(shop.StoredConfig().LastInvoiceNumber, 12);  // a copy posts nothing
  EXPECT_EQ(shop.CheckFiles(), "");
}

TEST_F(ReprintTest, TheCopyIsOfWhicheverTransactionPrintedLast) {
  RingCashSale();
  std::string paid_out;
  shop.Then([&] { shop.printer().ClearSent(); })
      .Type("=PO", "Enter", "Delivery", "Enter", "25", "Enter", "F10")
      .Then([&] {
        paid_out = shop.Printed().substr(2);
        shop.printer().ClearSent();
      })
      .Type("Alt-R", "Enter");
  shop.Run();
  EXPECT_EQ(shop.Printed(), kReadiness + kCopyLine + paid_out);
  // The paid-out's receipt is shorter than the sale's (no tax text): zeros follow it on file.
  const std::string file = shop.FileBytes(journal::kLastReceiptFileName);
  const journal::ReadReceipt read = journal::DecodeLastReceipt(file);
  ASSERT_EQ(read.state, journal::ReceiptOnFile::kReceipt) << read.problem;
  EXPECT_EQ(read.receipt.invoiceNumber, 13);
  EXPECT_EQ(read.receipt.bytes, paid_out);
  EXPECT_GT(file.size(), journal::EncodeLastReceipt(read.receipt).size());
  EXPECT_TRUE(journal::CheckLastReceipt(shop.files()).empty());
}

TEST_F(ReprintTest, ANotReadyPrinterIsToldBeforeTheCopyPrints) {
  RingCashSale();
  shop.Then([&] {
        shop.printer().ClearSent();
        shop.printer().SetStatus(platform::kStatusNotReady);
      })
      .Type("Alt-R", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(93), Pad("Printer Not Ready...FIX...Then Press Any Key", 80));
        EXPECT_EQ(shop.Printed(), " ");
      })
      .Type("x");
  shop.Run();
  EXPECT_EQ(shop.Printed().substr(0, 1 + kCopyLine.size()), " " + kCopyLine);
}

TEST_F(ReprintTest, ADamagedFileIsSetAsideAtStartAndTheNextSaleWritesANewOne) {
  const std::string damaged =
      kDamages[0].damage(journal::EncodeLastReceipt({3, "Old"})) + std::string(5000, 'x');
  shop.WriteFile(journal::kLastReceiptFileName, damaged);
  shop.Type("Enter");  // the start-up's page telling of the damaged file
  RingCashSale();
  shop.Run();
  EXPECT_EQ(shop.FileBytes(std::string(journal::kLastReceiptFileName) + ".damaged-1"), damaged);
  const journal::ReadReceipt read =
      journal::DecodeLastReceipt(shop.FileBytes(journal::kLastReceiptFileName));
  ASSERT_EQ(read.state, journal::ReceiptOnFile::kReceipt) << read.problem;
  EXPECT_EQ(read.receipt.invoiceNumber, 12);
  EXPECT_EQ(kReadiness + read.receipt.bytes, shop.Printed());
}

// No receipt on file: no file at all, or an empty one (its first write undone).
class NoReceiptTest : public ::testing::TestWithParam<bool> {};

TEST_P(NoReceiptTest, AltRBeepsAndSaysSo) {
  RegisterShop shop;
  if (GetParam()) shop.WriteFile(journal::kLastReceiptFileName, "");
  shop.Type("Alt-R", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(93), Pad(" No receipt on file to print again...Press Any Key", 80));
        EXPECT_EQ(shop.Bells(), 1);
      })
      .Type("x")
      .Then([&] { EXPECT_EQ(shop.Field(93).substr(0, 26), "      Enter Customers Name"); });
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
  EXPECT_EQ(shop.FileExists(journal::kLastReceiptFileName), GetParam());  // reading creates nothing
}

INSTANTIATE_TEST_SUITE_P(MissingOrEmpty, NoReceiptTest, ::testing::Bool());

TEST(ReprintKeyTest, EqualsPoEndedByAltRStillStartsThePaidOut) {
  RegisterShop shop;
  // =PO ended by any key but Alt-C starts the paid-out, Alt-R included.
  shop.Type("=PO", "Alt-R").Then([&] { EXPECT_EQ(shop.Field(1), "Paid Out  "); }).Type("Esc");
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
}

class DamagedReceiptReprintTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedReceiptReprintTest, AltRTellsItOnThePromptLineAndPrintsNothing) {
  RegisterShop shop;
  // Damaged while the program runs (one found at start-up is set aside before the register).
  shop.Then([&] { shop.WriteFile(journal::kLastReceiptFileName, DamagedReceiptFile(GetParam())); })
      .Type("Alt-R", "Enter")
      .Then([&] {
        EXPECT_EQ(shop.Field(93), Pad(std::string(" QMKRCPT.DAT is damaged (") + GetParam().brief +
                                          "): no copy printed...Press Any Key",
                                      80));
        EXPECT_EQ(shop.Bells(), 1);
      })
      .Type("x")
      .Then([&] { EXPECT_EQ(shop.Field(93).substr(0, 26), "      Enter Customers Name"); });
  shop.Run();
  EXPECT_EQ(shop.Printed(), "");
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedReceiptReprintTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           return info.param.what;
                         });

}  // namespace
}  // namespace qm::cash_register::testing
