// quillmark-import customers and quillmark-export customers over a temporary shop.
#include <gtest/gtest.h>

#include "exchange_shop.h"
#include "records/customer_record.h"

namespace qm::exchange::testing {
namespace {

using records::CustomerIndex;
using records::kCustomerDataSlot;

// Two customers whose names differ only in case, an accented name, the reserved cash customer,
// and the purchase members.
constexpr const char* kCustomers =
    "Customer Name,Street,City,State,ZIP,Area Code,Phone Exchange,Phone Line,Total,Last "
    "Purchase\r\n"
    "Smith,1 Elm Street,Riverton,OR,97001,503,555,0101,12.5,2024-03-01\r\n"
    "SMITH,\"2 Oak Street, flat 3\",Riverton,OR,97002,,,,,\r\n"
    "Zoë Brontë,3 Moor Lane,Haworth,,,,,,1234.56,1999-12-31\r\n"
    "! CASH,,,,,,,,,\r\n";

// Smith and SMITH have the same upper-cased name key, so only the byte after it tells them apart.
// The test follows the four rows from the import through the stored index and the export to the
// round trip.
TEST(ImportCustomers, NamesGetTheirSuffixesAndTheRoundTripGivesTheSameCsv) {
  ExchangeShop first;
  const Ran ran = first.Import({"customers", first.WriteCsv("in.csv", kCustomers)});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Added 4, updated 0, 0 unchanged.\n");
  EXPECT_EQ(first.Check(), "The shop's files are sound.\n");
  harness::StoredRecords stored = first.Stored();
  // The entries come in key order: "! CASH" first, because "!" sorts before the letters, then the
  // two Smiths at 1 and 2 and the accented name at 3. The size is asserted first because the lines
  // below index into the list.
  const std::vector<harness::StoredEntry> all = stored.All(CustomerIndex, kCustomerDataSlot);
  ASSERT_EQ(all.size(), 4u);
  // A key is the name padded to 30 characters (5 letters and 25 blanks here) and one suffix byte.
  // The first holder of a name has "~", which is 0x7E, and the next has 0x7F.
  EXPECT_EQ(all[1].key, "SMITH" + std::string(25, ' ') + "~");
  EXPECT_EQ(all[2].key, "SMITH" + std::string(25, ' ') + "\x7F");
  const records::CustomerRecord smith = records::ParseCustomerRecord(all[1].record);
  EXPECT_EQ(smith.customerName, records::FitText("Smith", 30));
  EXPECT_EQ(smith.totalPurchases, "   12.50") << "a total is written as the register writes it";
  // The CSV gives 2024-03-01, while the record holds month, day and a two-digit year.
  EXPECT_EQ(smith.lastPurchaseDate, "03-01-24");
  // The CSV is UTF-8 and the record is code page 437, where ë is the single byte 0x89, so each
  // accented letter takes one place of the 30.
  EXPECT_EQ(records::ParseCustomerRecord(all[3].record).customerName,
            records::FitText("Zo\x89 Bront\x89", 30));

  const Ran exported = first.Export({"customers"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string csv = exported.out;
  // The export uses its own headings and writes 12.5 as 12.50, so its text differs from
  // kCustomers. An empty field stays empty: "! CASH" is followed by 12 commas for the 13 columns.
  EXPECT_EQ(csv, std::string(kCustomerHeader) +
                     "! CASH,,,,,,,,,,,,\r\n"
                     "Smith,1 Elm Street,Riverton,OR,97001,,503,555,0101,,12.50,2024-03-01,\r\n"
                     "SMITH,\"2 Oak Street, flat 3\",Riverton,OR,97002,,,,,,,,\r\n"
                     "Zoë Brontë,3 Moor Lane,Haworth,,,,,,,,1234.56,1999-12-31,\r\n");

  // The exported text is the starting point here, not kCustomers, whose headings and 12.5 would
  // not come back byte for byte.
  ExpectRoundTrip("customers", csv, 4);
}

TEST(ImportCustomers, RowsOfANameStandForTheCustomersOfThatNameInListOrder) {
  ExchangeShop shop;
  ASSERT_EQ(shop.Import({"customers", shop.WriteCsv("in.csv", kCustomers)}).status, 0);
  // Names are matched without regard to case. The first row of a name takes the customer with the
  // lowest suffix, the second row the next one, and a row with no customer left is added.
  const Ran ran = shop.Import({"customers",
                               shop.WriteCsv("moves.csv",
                                             "name,city\n"
                                             "smith,Salem\n"        // the first Smith
                                             "Smith,Portland\n"     // the second
                                             "Smith,Eugene\n"       // a third: new
                                             "Nobody Yet,Bend\n"),  // new
                               "--verbose"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out,
            "line 2: updated Smith\n"
            "line 3: updated SMITH\n"
            "line 4: added Smith\n"
            "line 5: added Nobody Yet\n"
            "Added 2, updated 2, 0 unchanged.\n");
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");
  harness::StoredRecords stored = shop.Stored();
  const std::vector<harness::StoredEntry> all = stored.All(CustomerIndex, kCustomerDataSlot);
  ASSERT_EQ(all.size(), 6u);
  // This is key order, not the order of the rows: Nobody Yet was added last but sorts before the
  // Smiths, and the new Smith follows both older ones.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"! CASH", ""},        {"Nobody Yet", "Bend"}, {"Smith", "Salem"},
      {"SMITH", "Portland"}, {"Smith", "Eugene"},    {"Zo\x89 Bront\x89", "Haworth"}};
  for (size_t i = 0; i < all.size(); ++i) {
    const records::CustomerRecord customer = records::ParseCustomerRecord(all[i].record);
    EXPECT_EQ(customer.customerName, records::FitText(expected[i].first, 30)) << i;
    EXPECT_EQ(customer.city, records::FitText(expected[i].second, 16)) << i;
  }
  // The suffixes run 0x7E, 0x7F, 0x80, so a third holder of a name goes past the ASCII range.
  EXPECT_EQ(all[4].key.back(), '\x80') << "the third Smith takes the next free suffix";
}

TEST(ImportCustomers, BadRowsAndTheLimitChangeNothing) {
  ExchangeShop shop;
  ASSERT_EQ(shop.Import({"customers", shop.WriteCsv("in.csv", kCustomers)}).status, 0);
  const std::map<std::string, std::string> before = shop.AllFileBytes();
  const Ran ran =
      shop.Import({"customers", shop.WriteCsv("bad.csv",
                                              "Name,Zip,Total,Fax\n"
                                              "A name that is longer than thirty,97001,,1\n"
                                              "Ann,970011,,2\n"
                                              "Bob,97001,100000.00,3\n"
                                              "Cy,97001,1.00,4\n"
                                              "Di,97001,1.00,5\n")},
                  exchange::ExchangeLimits{1000, 4});
  EXPECT_EQ(ran.status, 1);
  const std::string file = shop.PathOf("bad.csv") + ": ";
  // The faults come in line order, then the unknown column, then the hint about --truncate, then
  // the count. Fax is reported but is not one of the 4 errors.
  EXPECT_EQ(
      ran.err,
      file + "line 2: Name: it is 33 characters long; the field holds 30\n" + file +
          "line 3: Zip: it is 6 characters long; the field holds 5\n" + file +
          "line 4: Total: the amount is beyond what the total holds (-9999.99 to "
          "99999.99)\n" +
          file +
          "line 6: no room: the file is full at 5 customers (customer_limit in quillmark.conf)\n"
          "Columns not known, read past: \"Fax\"\n"
          "quillmark-import: --truncate cuts such texts to their field, listing each cut\n"
          "quillmark-import: 4 errors; nothing was changed\n");
  EXPECT_EQ(shop.AllFileBytes(), before);
}

}  // namespace
}  // namespace qm::exchange::testing
