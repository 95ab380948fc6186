// The journal as the sales export reads it, entry by entry and written a batch of entries at a
// time: a journal of many batches gives the rows of all its entries in the journal's order, and
// a damage after several batches still exports nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/exchange_commands.h"
#include "exchange/sales_export.h"
#include "journal/sales_journal.h"
#include "records/config_record.h"

namespace qm::journal {
namespace {

// Invoices 1 to `count`, each a sale of one to three lines, on days of two months.
std::vector<JournalEntry> Entries(int count) {
  std::vector<JournalEntry> entries;
  for (int i = 1; i <= count; ++i) {
    JournalEntry e;
    e.invoiceNumber = i;
    e.date = (i % 2 == 0 ? "03-" : "04-") + std::string(i % 20 < 10 ? "0" : "1") +
             std::to_string(1 + i % 9) + "-2024";
    e.time = "10:30:00";
    e.customer = "! CASH";
    e.tenderType = "CASH";
    e.totalCents = 100 * i;
    for (int line = 1; line <= 1 + i % 3; ++line) {
      e.lines.push_back(
          {line, "0306406152", "Title " + std::to_string(i), false, line, 100, 50, 100 * line});
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

struct Exported {
  int status = 0;
  std::string out, err;
};

Exported ExportOf(const std::vector<JournalEntry>& entries, const std::string& tail,
                  std::vector<std::string> args) {
  char name[] = "/tmp/qm_journal_export_XXXXXX";
  if (::mkdtemp(name) == nullptr) return {-1, "", "no folder"};
  {
    records::ConfigRecord config =
        records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
    config.LastInvoiceNumber = static_cast<int32_t>(entries.size());
    std::ofstream(std::string(name) + "/" + records::kConfigFileName, std::ios::binary)
        << records::PackConfig(config);
    std::ofstream journal(std::string(name) + "/" + kJournalFileName, std::ios::binary);
    journal << JournalHeader();
    for (const JournalEntry& e : entries) journal << EncodeEntry(e);
    journal << tail;
  }
  args.insert(args.begin(), {"sales", "--shop", name});
  std::ostringstream out, err;
  Exported ran;
  ran.status = exchange::RunExport(args, out, err);
  ran.out = out.str();
  ran.err = err.str();
  std::error_code ignored;
  std::filesystem::remove_all(name, ignored);
  return ran;
}

TEST(JournalExport, ManyBatchesGiveEveryRowInTheJournalsOrder) {
  const std::vector<JournalEntry> entries = Entries(1000);
  for (const exchange::SalesDays& days :
       {exchange::SalesDays{}, exchange::SalesDays{"2024-03-05", "2024-04-03"}}) {
    const Exported ran =
        ExportOf(entries, "",
                 days.from ? std::vector<std::string>{"--from", *days.from, "--to", *days.to}
                           : std::vector<std::string>{});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, exchange::ExportSales(entries, days));
  }
}

TEST(JournalExport, ADamageAfterSeveralBatchesExportsNothing) {
  const Exported ran = ExportOf(Entries(700), std::string(12, '\0'), {});
  EXPECT_NE(ran.status, 0);
  EXPECT_EQ(ran.out, "");
  EXPECT_NE(ran.err.find("QMKSALES.DAT: the entry at offset "), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("after invoice 700 is damaged"), std::string::npos) << ran.err;
}

}  // namespace
}  // namespace qm::journal
