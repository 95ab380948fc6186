// The scripted day itself, without faults: it does what the fault injection and the crash tests
// take for granted.
#include "scripted_day.h"

#include <gtest/gtest.h>

#include "headless_program.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "shell/run.h"
#include "shop_check.h"
#include "stored_counts.h"

namespace qm::reliability {
namespace {

TEST(ScriptedDay, RunsToTheQuitAndLeavesTheRecordsItTyped) {
  platform::MemoryFileSystem files;
  WriteSetUpConfig(files);
  HeadlessProgram program(files);
  program.clock().Set(DayDate());
  const std::vector<platform::KeyText> keys = DayKeys();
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
  // Four transactions took invoice numbers 101 to 104; the sales took copies off the shelf.
  const records::ConfigRecord config = records::UnpackConfig(*files.Contents("QMKCNFG.DAT"));
  EXPECT_EQ(config.LastInvoiceNumber, 104) << seen;
  // The daily clearing closed the business day.
  EXPECT_TRUE(records::IsBlank(config.BusinessDate)) << seen;
  EXPECT_TRUE(records::IsBlank(config.DailyTotalSales)) << seen;
  EXPECT_FALSE(records::IsBlank(config.MonthlyTotalSales)) << seen;
  ASSERT_EQ(stored.items.size(), 7u);
  EXPECT_EQ(records::TextValue(records::SpanText(
                stored.items[0], records::ItemSpan(&records::InventoryRecord::qtyOnHand))),
            9);
  EXPECT_EQ(records::TextValue(records::SpanText(
                stored.items[1], records::ItemSpan(&records::InventoryRecord::qtyOnHand))),
            8);
  EXPECT_EQ(tools::DescribeFindings(tools::CheckShop(files)), "The shop's files are sound.\n");
}

}  // namespace
}  // namespace qm::reliability
