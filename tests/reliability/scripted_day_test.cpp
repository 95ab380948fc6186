// The scripted day itself, without faults: it does what the fault injection and the crash tests
// take for granted.
#include "scripted_day.h"

#include <gtest/gtest.h>

#include "check/shop_check.h"
#include "headless_program.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "shell/run.h"
#include "stored_counts.h"

namespace qm::reliability {
namespace {

TEST(ScriptedDay, RunsToTheQuitAndLeavesTheRecordsItTyped) {
  platform::MemoryFileSystem files;
  WriteSetUpConfig(files);
  HeadlessProgram program(files);
  program.clock().Set(DayDate());
  const std::vector<platform::Key> keys = DayKeys();
  const int status = program.Run(keys);
  // On failure: the screen the day ended on.
  const std::string seen = program.Screen();
  EXPECT_EQ(status, shell::kExitQuit) << seen;
  EXPECT_EQ(program.keys_read(), keys.size());

  const StoredShop stored = ReadStoredShop(files);
  EXPECT_TRUE(stored.opened);
  EXPECT_EQ(stored.isbns,
            (std::vector<std::string>{"0000000001", "0000000002", "0000000003", "0000000004",
                                      "0000000006", "0000000008", "0000000009"}))
      << seen;
  EXPECT_EQ(stored.customers.size(), static_cast<size_t>(kDayCustomersLeft));
  // Baker was renamed, Jones deleted.
  ASSERT_EQ(stored.customers.size(), 5u);
  EXPECT_EQ(stored.customers[3], "BARKER" + std::string(24, ' ') + "~");
  EXPECT_EQ(stored.customers[4], "SMITH" + std::string(25, ' ') + "~");
  // Seven transactions took invoice numbers 101 to 107: ten copies of 9.95 sold, one check of
  // 10.45, three copies by bank card, two charged.
  const records::ConfigRecord config = records::UnpackConfig(*files.Contents("QMKCNFG.DAT"));
  EXPECT_EQ(config.LastInvoiceNumber, 107) << seen;
  EXPECT_EQ(config.MonthlyTotalSales, "    99.50") << seen;
  EXPECT_EQ(config.MonthlyChecksCollected, "    10.45") << seen;
  EXPECT_EQ(config.MonthlyBankCardsCollected, "    31.34") << seen;
  EXPECT_EQ(config.MonthlyChargedSales, "    20.90") << seen;
  // The daily clearing closed the business day.
  EXPECT_TRUE(records::IsBlank(config.BusinessDate)) << seen;
  EXPECT_TRUE(records::IsBlank(config.DailyTotalSales)) << seen;
  // The utilities valued the 54 copies left at a cost of 4.50 and zeroed the copies sold.
  EXPECT_EQ(config.InventoryValue, "   243.00") << seen;
  ASSERT_EQ(stored.items.size(), 7u);
  const records::Span on_hand = records::ItemSpan(&records::InventoryRecord::qtyOnHand);
  const records::Span sold = records::ItemSpan(&records::InventoryRecord::qtySold);
  const int left[] = {9, 8, 9, 9, 7, 9, 3};
  for (size_t i = 0; i < stored.items.size(); ++i) {
    EXPECT_EQ(records::TextValue(records::SpanText(stored.items[i], on_hand)), left[i])
        << stored.isbns[i];
    EXPECT_TRUE(records::IsBlank(records::SpanText(stored.items[i], sold))) << stored.isbns[i];
  }
  EXPECT_EQ(check::DescribeFindings(check::CheckShop(files)), "The shop's files are sound.\n");
}

}  // namespace
}  // namespace qm::reliability
