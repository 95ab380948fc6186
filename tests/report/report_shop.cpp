// The report tests' three days at the register.
#include "report_shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "records/inventory_record.h"
#include "report/report_command.h"
#include "shop_store.h"

namespace qm::report::testing {

using cash_register::testing::ChooseCash;
using cash_register::testing::Item;
using cash_register::testing::RingItem;

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // When the file is empty or could not be opened, this insertion puts nothing in and only sets
  // the stream's fail state, so the function still returns an empty string.
  text << file.rdbuf();
  return text.str();
}

Ran Report(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Ran ran;
  ran.status = RunReport(args, out, err);
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

// Unpacks the item's standard record, fills in author, supplier and re-order level, and packs it
// again so that the record and both its keys come from the same fields. A failed ASSERT leaves
// only this function; the constructor carries on.
void ReportShop::AddBook(const Item& item, const std::string& author, const std::string& source,
                         const std::string& reorder) {
  // The local name hides the member function, hence the this->.
  harness::ShopStore files(this->files());
  records::ItemFields fields = records::UnpackItem(cash_register::testing::ItemRecord(item));
  fields.Field(3) = author;
  fields.Field(4) = source;
  fields.Field(11) = reorder;
  records::PackedItem packed = records::PackItem(fields);
  ASSERT_EQ(files.store().AddRecord(records::NameIndex, records::kInventoryDataSlot, packed.nameKey,
                                    packed.record),
            store::StoreStatus::kOk);
  ASSERT_EQ(files.store().AddKey(records::IsbnIndex, records::kInventoryDataSlot, packed.isbnKey),
            store::StoreStatus::kOk);
}

// Runs the keys queued for the day first, since record 1 holds the day's totals only after that.
// The copy goes into days_ before the Daily members are cleared, or the tests would compare
// against blanks.
void ReportShop::EndDay(const std::string& day) {
  harness::Shop::Run();
  records::ConfigRecord stored = StoredConfig();
  days_[day] = stored;
  for (const records::ConfigMember& member : records::kConfigLayout) {
    if (member.cleared == records::Period::kDaily) {
      // Blanks fill the member's whole width, so the fixed layout keeps its size.
      stored.*member.member = std::string(member.span.width, ' ');
    }
  }
  config() = stored;
  StoreConfig();
}

ReportShop::ReportShop() {
  AddBook(cash_register::testing::LongWinter(), "Marsh, Ellen", "Harbour Press", "2");
  AddBook({"1111111111", "Atlas of Rivers", "20.00", "30.00", "25.00"}, "Coombe, Peter",
          "Northfield", "");
  AddBook({"2222222222", "A Quiet Garden", "6.50", "10.00", "", "4"}, "Coombe, Peter", "Northfield",
          "5");
  // Queues the clock change between the keys; setting the clock directly would move it before any
  // key of that day had run. The values are captured by copy because the step runs after this call
  // has returned.
  const auto at = [&](int day, int hour, int minute) {
    Then([this, day, hour, minute] { clock().Set({2026, 12, day, hour, minute, 0}); });
  };
  clock().Set({2026, 12, 21, 9, 30, 15});
  // 12: cash, two copies and one at its sale price; 13: check with a discount of 1.95.
  ChooseCash(*this);
  RingItem(*this, cash_register::testing::kIsbn, "2");
  RingItem(*this, "1111111111");
  Type("F10", "Enter", "Enter", "Alt-C", "60", "Enter", "F10");
  at(21, 14, 5);
  ChooseCash(*this);
  RingItem(*this, cash_register::testing::kIsbn);
  Type("F10", "CHE", "Enter", "1.95", "Enter", "Alt-C", "20", "Enter", "F10");
  EndDay("2026-12-21");

  // 14: a charge to Smith, Anna's account; 15: a paid-out.
  clock().Set({2026, 12, 22, 10, 15, 0});
  Type("smi", "Enter", "F5", "Enter");
  RingItem(*this, cash_register::testing::kIsbn);
  Type("F10", "CHA", "Enter", "Enter", "Enter", "F10");
  at(22, 11, 0);
  Type("=PO", "Enter", "Delivery, van", "Enter", "25", "Enter", "F10");
  EndDay("2026-12-22");

  // 16: Smith, Anna pays 10.00 on account; 17: a bank card sale; 18: a payment by check whose
  // description names no customer with charges.
  clock().Set({2026, 12, 23, 9, 45, 0});
  // Enter alone at the tender keeps cash, so the 10.00 counts as cash, while the CHE typed for
  // invoice 18 puts its 40.00 under checks.
  Type("=RA", "Enter", "Smith, Anna", "Enter", "10", "Enter", "Enter", "F10");
  at(23, 14, 30);
  ChooseCash(*this);
  RingItem(*this, "1111111111");
  Type("F10", "BAN", "Enter", "Enter", "Enter", "F10");
  at(23, 16, 20);
  Type("=RA", "Enter", "Jones account", "Enter", "40", "Enter", "CHE", "Enter", "F10");
  EndDay("2026-12-23");
}

Ran ReportShop::Reported(std::vector<std::string> args) {
  args.insert(args.begin(), {"--shop", folder()});
  // Only whole arguments match, so "--out" has to be passed separately from its path. A statement
  // run gets no default page.
  if (std::find(args.begin(), args.end(), "--out") == args.end() &&
      std::find(args.begin(), args.end(), "statement") == args.end()) {
    args.insert(args.end(), {"--out", PathOf("report.html")});
  }
  return Report(args);
}

}  // namespace qm::report::testing
