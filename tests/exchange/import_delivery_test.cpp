// quillmark-import delivery over a temporary shop: a dry run, the delivery received, and files
// with faults that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "deliveries/delivery_file.h"
#include "exchange/delivery_import.h"
#include "exchange_shop.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "records/text.h"

namespace qm::exchange::testing {
namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;

// Each test starts with one book on file, 5 copies at a cost of 6.00, so the inventory value
// begins at 30.00. The sums in the tests build on these figures.
class ImportDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Ran stocked =
        shop.Import({"inventory", shop.WriteCsv("stock.csv",
                                                "ISBN,Title,Cost,Price,On hand\r\n"
                                                "0140449132,The Odyssey,6.00,12.00,5\r\n")});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
    // unstocked shop.
    ASSERT_EQ(stocked.status, 0) << stocked.err;
  }
  // The store is read anew on each call, so the answer is what the last command left. For an ISBN
  // not on file the parser gets an empty text, and no empty optional is read.
  records::InventoryRecord Item(const std::string& isbn) {
    return records::ParseInventoryRecord(
        shop.Stored().Find(IsbnIndex, kInventoryDataSlot, isbn).value_or(""));
  }
  // The running value of the stock is kept in the configuration file as text of 9 characters,
  // padded on the left.
  std::string Value() {
    return records::UnpackConfig(shop.FileBytes(records::kConfigFileName)).InventoryValue;
  }
  ExchangeShop shop;
};

// Without a header row; a book on file and one new to the shop (by its barcode).
constexpr const char* kDelivery =
    "0140449132,2,6.50,,\r\n"
    "9780451524935,3,4.00,Nineteen Eighty-Four,9.50\r\n";

TEST_F(ImportDeliveryTest, ADryRunListsTheDeliveryAndWritesNothing) {
  const auto before = shop.AllFileBytes();
  const Ran ran = shop.Import(
      {"delivery", shop.WriteCsv("box.csv", kDelivery), "--supplier", "ACME BOOKS", "--dry-run"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  // The cost is 2 x 6.50 + 3 x 4.00 = 25.00 for 2 + 3 = 5 copies. The barcode 9780451524935 is
  // listed by its ten-digit ISBN, 0451524934.
  EXPECT_EQ(ran.out,
            "0140449132 The Odyssey: 2 copies added to 5 on hand\n"
            "new title 0451524934 Nineteen Eighty-Four: 3 copies\n"
            "Would receive delivery 1 from ACME BOOKS: 2 lines, 5 copies, cost 25.00, 1 new "
            "title. Dry run: nothing was written.\n");
  EXPECT_EQ(shop.AllFileBytes(), before);
  // The dry run speaks of delivery 1 but must not create the file that would record it.
  EXPECT_FALSE(shop.FileExists(deliveries::kDeliveriesFileName));
}

TEST_F(ImportDeliveryTest, TheDeliveryIsReceivedAsOneDelivery) {
  EXPECT_EQ(Value(), "    30.00");
  const Ran ran =
      shop.Import({"delivery", shop.WriteCsv("box.csv", kDelivery), "--supplier", "ACME BOOKS"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  // Only the closing summary is compared, from the last "Received" on. If that word were absent,
  // substr would throw and the test would fail there.
  EXPECT_EQ(ran.out.substr(ran.out.rfind("Received")),
            "Received delivery 1 from ACME BOOKS: 2 lines, 5 copies, cost 25.00, 1 new title.\n");
  EXPECT_EQ(Item("0140449132").qtyOnHand, "    7");
  // The delivery was billed at 6.50 a copy, but a book on file keeps its own cost. The 6.50 shows
  // only in the inventory value.
  EXPECT_EQ(Item("0140449132").cost, "6.00  ") << "the item keeps its cost";
  const records::InventoryRecord added = Item("0451524934");
  EXPECT_EQ(added.name, records::FitText("Nineteen Eighty-Four", 50));
  // A new title takes the supplier given on the command line as its source, fitted to 16
  // characters.
  EXPECT_EQ(added.source, records::FitText("ACME BOOKS", 16));
  EXPECT_EQ(added.cost, "4.00  ");
  EXPECT_EQ(added.sellPrice, "9.50  ");
  EXPECT_EQ(added.qtyOnHand, "    3");
  // The value grows by what the delivery cost: 30.00 + 25.00.
  EXPECT_EQ(Value(), "    55.00");

  const deliveries::DeliveriesState state = deliveries::ReadDeliveries(shop.files());
  // The delivery is counted as finished and none is left under way, so the next file begins a
  // delivery of its own.
  EXPECT_EQ(state.finished, 1);
  EXPECT_FALSE(state.underWay.begun);
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");

  // A second file is a second delivery: nothing of the first is added again.
  const Ran again =
      shop.Import({"delivery", shop.WriteCsv("more.csv", "ISBN,Qty\r\n0140449132,1\r\n"),
                   "--supplier", "ACME"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Item("0140449132").qtyOnHand, "    8");
  // The second file has no cost column, so its one copy counts at the item's own cost: 55.00 +
  // 6.00.
  EXPECT_EQ(Value(), "    61.00");
  EXPECT_EQ(deliveries::ReadDeliveries(shop.files()).finished, 2);
}

// Any fault: the rows named, exit 1, and not a byte changed.
TEST_F(ImportDeliveryTest, AFileWithAFaultChangesNothing) {
  struct Case {
    const char* what;
    const char* csv;
    const char* error;
  };
  const Case cases[] = {
      {"a quantity that is none", "ISBN,Quantity,Cost\r\n0140449132,2,6.00\r\n0140449132,x,1\r\n",
       "box.csv: line 3: Quantity: "},
      {"a new title without its title", "0140449132,1,6.00,,\r\n0306406152,2,3.00,,\r\n",
       "box.csv: line 2: a new title needs its title"},
      {"an ISBN twice", "ISBN,Quantity\r\n0140449132,1\r\n0140449132,2\r\n",
       "box.csv: line 3: the ISBN is on line 2 already"},
      {"no copies", "ISBN,Quantity\r\n0140449132,0\r\n",
       "box.csv: line 2: the quantity must be 1 to 99999 copies"},
  };
  for (const Case& c : cases) {
    // The snapshot is taken again for each case, so a change is reported against the case that
    // made it.
    const auto before = shop.AllFileBytes();
    const Ran ran =
        shop.Import({"delivery", shop.WriteCsv("box.csv", c.csv), "--supplier", "ACME"});
    EXPECT_EQ(ran.status, 1) << c.what;
    EXPECT_NE(ran.err.find(c.error), std::string::npos) << c.what << ": " << ran.err;
    EXPECT_NE(ran.err.find("nothing was changed"), std::string::npos) << c.what;
    EXPECT_EQ(shop.AllFileBytes(), before) << c.what;
  }
}

TEST_F(ImportDeliveryTest, AFileThatCannotBeReadOrIsTooLargeChangesNothing) {
  const auto before = shop.AllFileBytes();
  // The blanks alone are one byte more than the limit allows, so the size is enough to refuse the
  // file.
  const std::string huge =
      shop.WriteCsv("huge.csv", std::string(exchange::kMostDeliveryFileBytes + 1, ' ') + "\r\n");
  // The second path adds ".missing" to the name of a file just written, so it names a file that
  // does not exist. The first pair spells out its type so that the type of the list can be
  // deduced.
  for (const auto& [path, error] :
       {std::pair<std::string, std::string>{huge, "more than a delivery can hold"},
        {shop.WriteCsv("gone.csv", "") + ".missing", "cannot be read"}}) {
    const Ran ran = shop.Import({"delivery", path, "--supplier", "ACME"});
    EXPECT_EQ(ran.status, 1) << path;
    EXPECT_NE(ran.err.find(error + "; nothing was changed"), std::string::npos) << ran.err;
    EXPECT_EQ(shop.AllFileBytes(), before) << path;
  }
}

TEST_F(ImportDeliveryTest, TheSupplierMustBeNamed) {
  const Ran ran = shop.Import({"delivery", shop.WriteCsv("box.csv", kDelivery)});
  // Status 2 stands for a wrong command line; a fault in the file itself ends with 1.
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("--supplier NAME"), std::string::npos) << ran.err;
}

}  // namespace
}  // namespace qm::exchange::testing
