// QMKRCPT.DAT: the file's layout, its decoding, and the file checker's findings.
#include "journal/last_receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/shop_check.h"
#include "damaged_receipts.h"
#include "platform/memory_file_system.h"
#include "register_shop.h"

namespace qm::cash_register::testing {
namespace {

// Fixes the receipt file's format with literal bytes, then sends receipts through encoder and
// decoder, and last hands damaged, empty and sound contents to the checker. The literal bytes are
// needed because a round trip would still pass if encoder and decoder changed together. The
// checker is called directly on a memory file system and once more through the check of a whole
// shop.
TEST(LastReceiptLayoutTest, HeaderReceiptAndCrcAtTheirOffsets) {
  const std::string bytes = journal::EncodeLastReceipt({12, "AB\r\n"});
  // The explicit lengths of 4 keep the zero bytes; a plain literal would end at the first one. The
  // stored length counts the receipt alone, and the CRC covers the 16 header bytes plus those 4.
  const std::string expected = std::string("QMKRCP\r\n") +           // 0: signature
                               std::string("\x0c\x00\x00\x00", 4) +  // 8: invoice number 12
                               std::string("\x04\x00\x00\x00", 4) +  // 12: length 4
                               "AB\r\n" +                            // 16: the receipt
                               std::string("\x36\xba\xd9\x9c", 4);   // 20: CRC-32 of 0..19
  EXPECT_EQ(bytes, expected);
}

TEST(LastReceiptLayoutTest, DecodesWhatItEncodesWithTheZerosAnEarlierReceiptLeaves) {
  // Both ends of the 32-bit invoice number, an empty receipt, and a long one of bytes above 0x7F.
  for (const journal::LastReceipt& receipt :
       {journal::LastReceipt{12, "AB\r\n"}, journal::LastReceipt{-2147483647 - 1, ""},
        journal::LastReceipt{2147483647, std::string(3000, '\xdb')}}) {
    // The decoder must find the end from the stored length, not from the file's size, so zeros
    // after the CRC are no damage.
    for (size_t zeros : {0, 1, 90}) {
      const journal::ReadReceipt read = journal::DecodeLastReceipt(
          journal::EncodeLastReceipt(receipt) + std::string(zeros, '\0'));
      ASSERT_EQ(read.state, journal::ReceiptOnFile::kReceipt) << read.problem;
      EXPECT_EQ(read.receipt.invoiceNumber, receipt.invoiceNumber);
      EXPECT_EQ(read.receipt.bytes, receipt.bytes);
    }
  }
  // No bytes at all means no receipt on file, not a damaged one.
  EXPECT_EQ(journal::DecodeLastReceipt("").state, journal::ReceiptOnFile::kNone);
}

class DamagedReceiptTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedReceiptTest, TheCheckerNamesTheFileAndWhatIsWrong) {
  platform::MemoryFileSystem files;
  files.SetContents(journal::kLastReceiptFileName, DamagedReceiptFile(GetParam()));
  const std::vector<store::Finding> findings = journal::CheckLastReceipt(files);
  // One damage gives exactly one finding, so a bad file is not reported twice.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].severity, store::Severity::kError);
  EXPECT_EQ(findings[0].file, "QMKRCPT.DAT");
  EXPECT_EQ(findings[0].text, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedReceiptTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           return info.param.what;
                         });

TEST(LastReceiptCheckTest, AMissingEmptyOrSoundFileIsFine) {
  platform::MemoryFileSystem files;
  EXPECT_TRUE(journal::CheckLastReceipt(files).empty());
  files.SetContents(journal::kLastReceiptFileName, "");
  EXPECT_TRUE(journal::CheckLastReceipt(files).empty());
  files.SetContents(journal::kLastReceiptFileName,
                    journal::EncodeLastReceipt({12, "A receipt\r\n"}));
  EXPECT_TRUE(journal::CheckLastReceipt(files).empty());
}

TEST(LastReceiptCheckTest, TheShopCheckReportsADamagedReceiptFile) {
  RegisterShop shop;
  // The text expected below is the CRC one, so the first entry of kDamages has to stay a CRC
  // mismatch.
  shop.WriteFile(journal::kLastReceiptFileName,
                 kDamages[0].damage(journal::EncodeLastReceipt({12, "Receipt"})));
  const std::string text = store::FormatFindings(check::CheckShop(shop.files()));
  EXPECT_NE(text.find("error: QMKRCPT.DAT: its CRC-32 does not match its contents"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace qm::cash_register::testing
