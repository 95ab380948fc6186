// quillmark-import inventory and quillmark-export inventory over a temporary shop.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "exchange_shop.h"
#include "platform/shop_lock.h"
#include "records/inventory_record.h"

namespace qm::exchange::testing {
namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;
using records::NameIndex;

// A supplier's catalogue: an ISBN-10 with hyphens, ISBN-13s of both prefixes, quoted commas and
// quotes, a line break inside a quoted note, accented titles, and a column the shop does not keep.
constexpr const char* kCatalogue =
    "isbn,Title,Author,Publisher,Order #,Cost,Sell_Price,QTY,Shelf,Notes\r\n"
    "0-306-40615-2,\"Dune, the first book\",Frank Herbert,Chilton,A-1,5.50,9.99,3,A1,\r\n"
    "9780140449136,Crime and Punishment,Fyodor Dostoevsky,Penguin,,8,15.00,1,B2,\"two\r\n"
    "lines\"\r\n"
    "979-10-90636-07-1,\"Le \"\"petit\"\" prince\",Antoine de Saint-Exupéry,Gallimard,,4.1,8,"
    "2,C3,\r\n"
    "080442957x,Les Misérables,Victor Hugo,Signet,,,12.95,,D4,\r\n";

// The four books are followed from the CSV into the records and both indexes, and then out again
// through the export. This shows which values are rewritten on the way in and which on the way
// out.
TEST(ImportInventory, CatalogueIsStoredAsTheInventoryScreenWouldStoreIt) {
  ExchangeShop shop;
  const Ran ran = shop.Import({"inventory", shop.WriteCsv("catalogue.csv", kCatalogue)});
  ASSERT_EQ(ran.status, 0) << ran.err;
  // A column the shop does not know is no error: it is reported on standard output and the status
  // stays 0.
  EXPECT_EQ(ran.out,
            "Columns not known, read past: \"Shelf\"\n"
            "Added 4, updated 0, 0 unchanged.\n");
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");

  harness::StoredRecords stored = shop.Stored();
  // Every form of ISBN becomes a key of ten characters. A 978 number loses its prefix and gets a
  // new check digit: 9780140449136 becomes 0140449132. A 979 number has no ten-digit form, so
  // 9791090636071 becomes T and its nine middle digits. The small x of 080442957x is made a
  // capital.
  EXPECT_EQ(stored.Keys(IsbnIndex, kInventoryDataSlot),
            (std::vector<std::string>{"0140449132", "0306406152", "080442957X", "T109063607"}));
  records::InventoryRecord dune =
      records::ParseInventoryRecord(*stored.Find(IsbnIndex, kInventoryDataSlot, "0306406152"));
  EXPECT_EQ(dune.name, records::FitText("Dune, the first book", 50));
  EXPECT_EQ(dune.nameSuffix, "~");
  EXPECT_EQ(dune.orderNumber, "A-1       ");
  // Amounts are filled with blanks on the right to 6 characters and quantities to 5.
  EXPECT_EQ(dune.cost, "5.50  ");
  EXPECT_EQ(dune.sellPrice, "9.99  ");
  EXPECT_EQ(dune.qtyOnHand, "3    ");
  records::InventoryRecord crime =
      records::ParseInventoryRecord(*stored.Find(IsbnIndex, kInventoryDataSlot, "0140449132"));
  // The quoted note holds a carriage return and a line feed, and the two bytes together become a
  // single blank.
  EXPECT_EQ(crime.note, records::FitText("two lines", 69)) << "a line break is one blank";
  // é is byte 0x82 of code page 437; the title keeps its case, its name key is upper-cased.
  records::InventoryRecord hugo =
      records::ParseInventoryRecord(*stored.Find(IsbnIndex, kInventoryDataSlot, "080442957X"));
  EXPECT_EQ(hugo.name, records::FitText("Les Mis\x82rables", 50));
  // A name key is the title in capitals padded to 50 characters, here 20 and 30 blanks, and one
  // suffix byte. This one is first because C sorts before the D and the L of the other titles.
  EXPECT_EQ(stored.Keys(NameIndex, kInventoryDataSlot).front(),
            "CRIME AND PUNISHMENT" + std::string(30, ' ') + "~");

  const Ran exported = shop.Export({"inventory"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // The items come in the order of their ISBN keys, and the thirteen-digit number is worked out
  // from the key, with T109063607 giving 979-1090636071. Amounts gain their two decimals (8
  // becomes 8.00, 4.1 becomes 4.10). A quantity that was not given stays empty and does not turn
  // into 0.
  EXPECT_EQ(exported.out,
            std::string(kInventoryHeader) +
                "0140449132,978-0140449136,Crime and Punishment,Fyodor Dostoevsky,Penguin,,8.00,"
                "15.00,,two lines,1,,,\r\n"
                "0306406152,978-0306406157,\"Dune, the first book\",Frank Herbert,Chilton,A-1,"
                "5.50,9.99,,,3,,,\r\n"
                "080442957X,978-0804429573,Les Misérables,Victor Hugo,Signet,,,12.95,,,,,,\r\n"
                "T109063607,979-1090636071,\"Le \"\"petit\"\" prince\",Antoine de Saint-Exupéry,"
                "Gallimard,,4.10,8.00,,,2,,,\r\n");
}

// Standard input is read twice too, the dry run and the import, from the copy kept of it.
TEST(ImportInventory, ACatalogueFromStandardInputIsStoredWhole) {
  ExchangeShop shop;
  std::istringstream catalogue(kCatalogue);
  // The command runs in the test's own process, so std::cin itself is made to read the catalogue.
  // The old buffer is kept to be put back.
  std::streambuf* kept = std::cin.rdbuf(catalogue.rdbuf());
  const Ran ran = shop.Import({"inventory", "-"});
  // This has to come before the ASSERT below, which may leave the test: std::cin would then point
  // at the buffer of a stream that no longer exists.
  std::cin.rdbuf(kept);
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out,
            "Columns not known, read past: \"Shelf\"\n"
            "Added 4, updated 0, 0 unchanged.\n");
  EXPECT_EQ(shop.Stored().Keys(IsbnIndex, kInventoryDataSlot),
            (std::vector<std::string>{"0140449132", "0306406152", "080442957X", "T109063607"}));
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");
}

TEST(ImportInventory, RoundTripThroughAnEmptyShopGivesTheSameCsv) {
  ExchangeShop first;
  ASSERT_EQ(first.Import({"inventory", first.WriteCsv("in.csv", kCatalogue)}).status, 0);
  // Two titles that differ only in case share a name key but for the suffix.
  ASSERT_EQ(
      first
          .Import({"inventory", first.WriteCsv("more.csv",
                                               "ISBN,Title,Last sale,Sold,Reorder\n"
                                               "0679720251,\"DUNE, THE FIRST BOOK\",2024-03-15,"
                                               "-2,4\n")})
          .status,
      0);
  // With --out the CSV goes to the file and nothing to standard output, which the next check but
  // one relies on.
  const Ran exported = first.Export({"inventory", "--out", first.PathOf("out.csv")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "");
  const std::string csv = first.FileBytes("out.csv");
  // Eight empty columns stand between the title and the reorder level of 4. The count sold may be
  // negative, and -2 must come out as it went in.
  EXPECT_NE(csv.find("0679720251,978-0679720256,\"DUNE, THE FIRST BOOK\",,,,,,,,,4,-2,2024-03-15"),
            std::string::npos)
      << csv;

  // Four books of the catalogue and the second Dune make 5. Both Dunes must get their places back
  // although their name keys differ only in the suffix.
  ExpectRoundTrip("inventory", csv, 5);
}

TEST(ImportInventory, AnItemOnFileHasOnlyTheColumnsGivenChanged) {
  ExchangeShop shop;
  ASSERT_EQ(shop.Import({"inventory", shop.WriteCsv("in.csv", kCatalogue)}).status, 0);
  const Ran ran = shop.Import({"inventory",
                               shop.WriteCsv("prices.csv",
                                             "EAN,Retail Price,On Hand\n"
                                             "9780306406157,10.99,3\n"  // a new price
                                             "0140449132,15.00,1\n"  // the same values: unchanged
                                             "0-306-40615-2,,\n"),   // the same item twice
                               "--verbose"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, shop.PathOf("prices.csv") +
                         ": line 4: the ISBN is on line 2 already\n"
                         "quillmark-import: 1 error; nothing was changed\n");

  const Ran fixed = shop.Import(
      {"inventory",
       shop.WriteCsv("prices.csv",
                     "EAN,Retail Price,On Hand,title\n"
                     "9780306406157,10.99,3,\"Dune, the first book\"\n"
                     "0140449132,15.00,1,Crime and Punishment\n"
                     "080442957X,12.95,,The Wretched\n"),  // a new title: a new name key
       "--verbose"});
  ASSERT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_EQ(fixed.out,
            "line 2: updated 0306406152\n"
            "line 3: unchanged 0140449132\n"
            "line 4: updated 080442957X\n"
            "Added 0, updated 2, 1 unchanged.\n");
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");
  harness::StoredRecords stored = shop.Stored();
  records::InventoryRecord dune =
      records::ParseInventoryRecord(*stored.Find(IsbnIndex, kInventoryDataSlot, "0306406152"));
  EXPECT_EQ(dune.sellPrice, "10.99 ");
  EXPECT_EQ(dune.cost, "5.50  ") << "a column not given stays as it was";
  // A changed title must replace its name key, not add one. Still having 4 keys shows that the old
  // key of Les Misérables is gone, and the new one sorts last.
  const std::vector<std::string> names = stored.Keys(NameIndex, kInventoryDataSlot);
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(names.back(), "THE WRETCHED" + std::string(38, ' ') + "~");
}

// Every fault of a file is named by its line, and nothing of the file is stored.
TEST(ImportInventory, AFileWithBadRowsChangesNothingAndNamesEachLine) {
  ExchangeShop shop;
  ASSERT_EQ(shop.Import({"inventory", shop.WriteCsv("in.csv", kCatalogue)}).status, 0);
  const std::map<std::string, std::string> before = shop.AllFileBytes();
  const std::string bad =
      "ISBN,Title,Price,Qty,Last sale,Author\n"
      "0679720251,A good row,1.00,1,,\n"
      "9780306406158,Wrong check digit,1.00,1,,\n"
      "0684801221, Leading blank,1.00,1,,\n"
      "0451524934,,1.00,1,,\n"
      "0743273567,Price,12.345,1,,\n"
      "0743273568,Price,1000.00,1,,\n"
      "0743273569,Quantity,1.00,two,,\n"
      "0743273560,Date,1.00,1,03-15-2024,\n"
      "0743273561,Too long an author,1.00,1,," +
      std::string(38, 'a') +
      "\n"
      "0743273562,Euro € sign,1.00,1,,\n"
      "0743273563,Short row\n"
      "5901234123457,A tin of paint,1.00,1,,\n"
      "0743273564,\"Bad \"quote,1.00,1,,\n";
  const Ran ran = shop.Import({"inventory", shop.WriteCsv("bad.csv", bad)});
  EXPECT_EQ(ran.status, 1);
  // A refused file prints no summary on standard output; all it has to say goes to the error
  // stream.
  EXPECT_EQ(ran.out, "");
  const std::string file = shop.PathOf("bad.csv") + ": ";
  EXPECT_EQ(ran.err,
            file +
                "line 3: ISBN: Wrong check digit (a misread?): nothing entered - scan or type "
                "the ISBN again\n" +
                file + "line 4: Title: it must not begin with a blank\n" + file +
                "line 5: Title: it must not be empty\n" + file +
                "line 6: Price: \"12.345\" is not an amount such as 13.95\n" + file +
                "line 7: Price: it is 7 characters long; the field holds 6\n" + file +
                "line 8: Qty: \"two\" is not a whole number\n" + file +
                "line 9: Last sale: \"03-15-2024\" is not a date YYYY-MM-DD of the years 1969 "
                "to 2068\n" +
                file + "line 10: Author: it is 38 characters long; the field holds 37\n" + file +
                "line 11: Title: the character € (U+20AC) has no place in the shop's files\n" +
                file + "line 12: 2 values, but the first line names 6 columns\n" + file +
                "line 13: ISBN: Not a book's ISBN: a book's barcode begins 978 or 979 - nothing "
                "entered\n" +
                file +
                "line 14: text after the closing quote of a field\n"
                "quillmark-import: --truncate cuts such texts to their field, listing each cut\n"
                "quillmark-import: 12 errors; nothing was changed\n");
  EXPECT_EQ(shop.AllFileBytes(), before);
  EXPECT_EQ(shop.Check(), "The shop's files are sound.\n");
}

TEST(ImportInventory, DryRunTellsAndWritesNothing) {
  ExchangeShop shop;
  const std::map<std::string, std::string> before = shop.AllFileBytes();
  const Ran ran = shop.Import({"inventory", shop.WriteCsv("in.csv", kCatalogue), "--dry-run"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  // The counts are those of a real import of this file into an empty shop, only worded as what
  // would be done.
  EXPECT_EQ(ran.out,
            "Columns not known, read past: \"Shelf\"\n"
            "Would add 4, update 0, 0 unchanged. Dry run: nothing was written.\n");
  EXPECT_EQ(shop.AllFileBytes(), before);
}

TEST(ImportInventory, TheAddLimitRefusesTheRowsBeyondIt) {
  ExchangeShop shop;
  // A limit of 2: an add is refused once the file holds more than 2 items, so 3 fit.
  const Ran ran = shop.Import({"inventory", shop.WriteCsv("in.csv", kCatalogue)},
                              exchange::ExchangeLimits{2, 500});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, shop.PathOf("in.csv") +
                         ": line 6: no room: the file is full at 3 items (item_limit in "
                         "quillmark.conf)\n"
                         "Columns not known, read past: \"Shelf\"\n"
                         "quillmark-import: 1 error; nothing was changed\n");
  // The three books that would have fitted are not stored either.
  EXPECT_EQ(shop.Stored().RecordCount(kInventoryDataSlot), 0);
}

TEST(ImportInventory, TheLimitComesFromTheShopsSettings) {
  ExchangeShop shop;
  // The setting gives the full number: item_limit = 3 is full at 3 items. The limit passed
  // straight to the command in the test above is one lower, 2 for the same 3 items.
  shop.WriteCsv("quillmark.conf", "# a small shop\nitem_limit = 3\n");
  // No limits are passed here, so the command has to take them from the settings file in the
  // shop's folder.
  const Ran ran = shop.Import({"inventory", shop.WriteCsv("in.csv", kCatalogue)});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find(": line 6: no room: the file is full at 3 items (item_limit in "
                         "quillmark.conf)\n"),
            std::string::npos)
      << ran.err;
  EXPECT_EQ(shop.Stored().RecordCount(kInventoryDataSlot), 0);

  // A settings file the program would refuse stops the import too, naming its line.
  shop.WriteCsv("quillmark.conf", "item_limit = lots\n");
  // A limit that cannot be read is an error; the import does not go on with some other limit.
  const Ran refused = shop.Import({"inventory", shop.WriteCsv("in.csv", kCatalogue)});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("quillmark.conf line 1"), std::string::npos) << refused.err;
}

TEST(ExchangeCommands, ImportRefusesWhileTheProgramHoldsTheShopAndExportReadsAView) {
  ExchangeShop shop;
  const std::string csv = shop.WriteCsv("in.csv", kCatalogue);
  const std::map<std::string, std::string> before = shop.AllFileBytes();
  // Held by a process that is none of the shop's commands: the program, as the tools see it.
  platform::ShopLock::Result held = platform::ShopLock::Acquire(shop.folder());
  ASSERT_EQ(held.outcome, platform::ShopLock::Outcome::kLocked);
  const Ran refused = shop.Import({"inventory", csv});
  // A shop in use has a status of its own, so a caller can tell it from a faulty file and try
  // again later.
  EXPECT_EQ(refused.status, exchange::kExchangeShopInUse);
  EXPECT_NE(refused.err.find("are in use by another copy of the program"), std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(shop.AllFileBytes(), before);
  // The exports read a view of the files instead, and write only their own output.
  const Ran customers = shop.Export({"customers"});
  EXPECT_EQ(customers.status, 0) << customers.err;
  // rfind from position 0 finds the text only at the very start, so this asks whether the output
  // begins with the header row.
  EXPECT_EQ(customers.out.rfind("Name", 0), 0u) << customers.out;
  const Ran inventory = shop.Export({"inventory", "--out", shop.PathOf("out.csv")});
  EXPECT_EQ(inventory.status, 0) << inventory.err;
  EXPECT_TRUE(shop.FileExists("out.csv"));
  std::map<std::string, std::string> after = shop.AllFileBytes();
  // The export's own output lies in the shop's folder, so it is taken out before the shop's files
  // are compared. Erasing a name that is not in the map does nothing.
  after.erase("out.csv");
  EXPECT_EQ(after, before);
}

// The flag chooses between the two commands. The text expected in the error output also labels the
// case when its status is wrong.
struct CommandLineCase {
  std::vector<std::string> args;
  bool import;
  int status;
  std::string err_has;
};

TEST(ExchangeCommands, WrongOrUnavailableCommandLinesWriteNothing) {
  // A command line that makes no sense ends with 2, while a file that is named properly but cannot
  // be read ends with 1. February 30 has the right form of a date and is still refused, as no such
  // day exists.
  const std::vector<CommandLineCase> cases = {
      {{"sales", "--from", "2024-02-30", "--to", "2024-03-31"}, false, 2, "is not a day"},
      {{}, false, 2, "say what to export"},
      {{"stock"}, false, 2, "'stock' cannot be exported"},
      {{"inventory", "--from", "2024-03-01"}, false, 2, "--from and --to choose days"},
      {{"inventory", "--out"}, false, 2, "--out needs a value"},
      {{"inventory"}, true, 2, "say what to import"},
      {{"sales", "x.csv"}, true, 2, "'sales' cannot be imported"},
      {{"inventory", "missing.csv"}, true, 1, "missing.csv: cannot be read"},
  };
  for (const CommandLineCase& each : cases) {
    // A new shop for each case keeps anything one case might write from reaching the next.
    ExchangeShop shop;
    const std::map<std::string, std::string> before = shop.AllFileBytes();
    std::vector<std::string> args = each.args;
    const Ran ran = each.import ? shop.Import(args) : shop.Export(args);
    EXPECT_EQ(ran.status, each.status) << each.err_has;
    EXPECT_NE(ran.err.find(each.err_has), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(shop.AllFileBytes(), before);
  }
}

TEST(ExportInventory, AFailedWriteLeavesNoFile) {
  ExchangeShop shop;
  // The folder in the path does not exist, and the export must report that and not create it.
  const Ran ran = shop.Export({"inventory", "--out", shop.PathOf("no-such-folder/out.csv")});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("cannot be written"), std::string::npos) << ran.err;
  const Ran empty = shop.Export({"inventory"});
  EXPECT_EQ(empty.status, 0);
  // An inventory without items is no error: the export is the header row alone.
  EXPECT_EQ(empty.out, kInventoryHeader);
}

}  // namespace
}  // namespace qm::exchange::testing

namespace qm::exchange::testing {
namespace {

// These faults concern the file as a whole or its header, so the single error is all that is
// printed.
TEST(ImportInventory, FilesRefusedForTheirFirstLine) {
  // Qty and On hand are two headings for the same column, so giving both is a repeat, reported
  // under the second. A quote that is never closed would run to the end of the file, so the
  // message names the line where it opens.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the file is empty: its first line must name the columns"},
      {"Title,Price\nDune,9.99\n", "line 1: no column names the ISBN"},
      {"ISBN,Qty,On hand\n0306406152,1,1\n", "line 1: the column On hand is named twice"},
      {"ISBN\n\"0306406152\n", "line 2: the quoted field that begins here is not closed"},
  };
  for (const auto& [csv, error] : cases) {
    ExchangeShop shop;
    const std::map<std::string, std::string> before = shop.AllFileBytes();
    const Ran ran = shop.Import({"inventory", shop.WriteCsv("in.csv", csv)});
    EXPECT_EQ(ran.status, 1);
    // The whole error text is compared, so a second message, or a count other than 1, would fail
    // the case.
    EXPECT_EQ(ran.err, shop.PathOf("in.csv") + ": " + error +
                           "\nquillmark-import: 1 error; nothing was changed\n");
    EXPECT_EQ(shop.AllFileBytes(), before);
  }
}

}  // namespace
}  // namespace qm::exchange::testing
