// Files as spreadsheets hand them back: formulas kept as text both ways, ISBNs a spreadsheet has
// mangled, other separators, long titles, and hostile files that must neither reach the terminal
// raw nor take the memory of the machine; and the export's --out onto a FIFO.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <thread>

#include "exchange_shop.h"
#include "records/config_record.h"
#include "records/inventory_record.h"

namespace qm::exchange::testing {
namespace {

using records::IsbnIndex;
using records::kInventoryDataSlot;

// The stored member of the item with this key, trailing blanks left out.
std::string Member(ExchangeShop& shop, const std::string& key,
                   std::string records::InventoryRecord::*member) {
  const std::optional<std::string> record = shop.Stored().Find(IsbnIndex, kInventoryDataSlot, key);
  if (!record) return "(no item " + key + ")";
  std::string text(records::SpanText(*record, records::ItemSpan(member)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(SpreadsheetTrip, FormulasAreWrittenAsTextAndReadBackAsTheyWere) {
  ExchangeShop shop;
  const Ran added = shop.Import(
      {"inventory",
       shop.WriteCsv("in.csv",
                     "ISBN,Title,Author,Publisher,Note,Price,On hand\n"
                     "0306406152,\"=HYPERLINK(\"\"http://x.example\"\";\"\"click\"\")\","
                     "@cmd,-2+3,+SUM(1;2),-1.50,-3\n"
                     "0140449132,'=already quoted,'plain,Penguin,,9.99,2\n")});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(Member(shop, "0306406152", &records::InventoryRecord::name),
            "=HYPERLINK(\"http://x.example\";\"click\")");
  EXPECT_EQ(Member(shop, "0306406152", &records::InventoryRecord::author), "@cmd");
  // The apostrophe is taken off on import where a formula's = follows it; before a plain letter,
  // as in 'plain, it is part of the name and stays.
  EXPECT_EQ(Member(shop, "0140449132", &records::InventoryRecord::name), "=already quoted");
  EXPECT_EQ(Member(shop, "0140449132", &records::InventoryRecord::author), "'plain");

  const Ran exported = shop.Export({"inventory"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Texts that a spreadsheet would compute get their apostrophe; amounts and numbers stay numbers.
  EXPECT_NE(exported.out.find("0140449132,978-0140449136,'=already quoted,'plain,Penguin,,,9.99,"),
            std::string::npos)
      << exported.out;
  // -2+3 and +SUM(1;2) stand in text columns and get the apostrophe, while -1.50 and -3 stand in
  // number columns and go out bare, though they start with the same minus.
  EXPECT_NE(exported.out.find("0306406152,978-0306406157,\"'=HYPERLINK(\"\"http://x.example\"\";"
                              "\"\"click\"\")\",'@cmd,'-2+3,,,-1.50,,'+SUM(1;2),-3,"),
            std::string::npos)
      << exported.out;
  // The import takes off the apostrophes that the export put on; one left over would change a
  // title and show here as an update.
  const Ran again = shop.Import({"inventory", shop.WriteCsv("back.csv", exported.out)});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "Added 0, updated 0, 2 unchanged.\n");
  EXPECT_EQ(shop.Export({"inventory"}).out, exported.out);
}

TEST(SpreadsheetTrip, AnExportASpreadsheetMangledComesBackUnchanged) {
  ExchangeShop shop;
  ASSERT_EQ(shop.Import({"inventory", shop.WriteCsv("in.csv",
                                                    "ISBN,Title,Cost,On hand\n"
                                                    "0306406152,Dune,5.5,3\n"
                                                    "0140449132,Crime and Punishment,8,1\n"
                                                    "1000000002,Shop code,1.00,1\n")})
                .status,
            0);
  const Ran exported = shop.Export({"inventory"});
  // A shop's own code whose last character is no ISBN-10 check character has no ISBN-13.
  EXPECT_NE(exported.out.find("1000000002,,Shop code,"), std::string::npos) << exported.out;
  // As a spreadsheet saves it: leading zeros gone, a long number rounded, the rest re-typed.
  const Ran back = shop.Import(
      {"inventory", shop.WriteCsv("mangled.csv",
                                  "ISBN,ISBN-13,Title,Cost,On hand\n"
                                  "306406152,9.78031E+12,Dune,5.50,3\n"
                                  "140449132,978-0140449136,Crime and Punishment,8.00,1\n"
                                  "1000000002,,Shop code,1,1\n")});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "Added 0, updated 0, 3 unchanged.\n");
  // The lost digits cannot be had back, but the ISBN beside them, filled up from 306406152 to
  // 0306406152, still names the item, so the row is read with a notice and not refused.
  EXPECT_EQ(back.err, shop.PathOf("mangled.csv") +
                          ": line 2: ISBN-13: \"9.78031E+12\" is a number a spreadsheet has "
                          "rounded, its digits lost; read past\n");
  EXPECT_EQ(Member(shop, "0306406152", &records::InventoryRecord::qtyOnHand), "3");
  // 5.50 equals the stored 5.5 as an amount, so the item counts as unchanged and its text is not
  // rewritten.
  EXPECT_EQ(Member(shop, "0306406152", &records::InventoryRecord::cost), "5.5");

  // Where the two disagree, the ISBN-13 decides, and the clerk is told.
  const Ran both = shop.Import({"inventory", shop.WriteCsv("both.csv",
                                                           "ISBN,ISBN-13,Cost\n"
                                                           "0306406152,9780140449136,9.00\n")});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(Member(shop, "0140449132", &records::InventoryRecord::cost), "9.00");
  EXPECT_NE(both.err.find("line 2: the ISBN 0306406152 is not the ISBN-13's; the ISBN-13 is "
                          "taken"),
            std::string::npos)
      << both.err;
  // A rounded ISBN-13 with no ISBN beside it names no item.
  const Ran lost =
      shop.Import({"inventory", shop.WriteCsv("lost.csv", "ISBN-13,Cost\n9.78031E+12,1.00\n")});
  EXPECT_EQ(lost.status, 1);
  EXPECT_NE(lost.err.find("line 2: no ISBN"), std::string::npos) << lost.err;
}

TEST(SpreadsheetTrip, SemicolonAndTabFilesAreReadByTheirSeparator) {
  ExchangeShop shop;
  // The semicolon within quotes belongs to the title, and 9,99 is read with a decimal comma as
  // 9.99. Preis is not among the known names, so its x is read past without being checked as a
  // price.
  const Ran semicolons = shop.Import(
      {"inventory",
       shop.WriteCsv("de.csv",
                     "ISBN;Title;Preis;Price\r\n0306406152;\"Dune; a novel\";x;9,99\r\n")});
  ASSERT_EQ(semicolons.status, 0) << semicolons.err;
  EXPECT_EQ(semicolons.out,
            "Read as separated by semicolons (;).\n"
            "Columns not known, read past: \"Preis\"\n"
            "Added 1, updated 0, 0 unchanged.\n");
  EXPECT_EQ(Member(shop, "0306406152", &records::InventoryRecord::sellPrice), "9.99");

  const Ran tabs = shop.Import(
      {"inventory", shop.WriteCsv("tabs.csv", "ISBN\tTitle\tOn hand\n0140449132\tCrime\t4\n")});
  ASSERT_EQ(tabs.status, 0) << tabs.err;
  EXPECT_EQ(tabs.out, "Read as separated by tabs.\nAdded 1, updated 0, 0 unchanged.\n");

  const Ran unknown =
      shop.Import({"inventory", shop.WriteCsv("odd.csv", "Artikel;Bezeichnung\n1;x\n")});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("line 1: no column names the ISBN; the line is separated by "
                             "semicolons (;), and none of its names is a column of the shop's "
                             "files"),
            std::string::npos)
      << unknown.err;
}

TEST(SpreadsheetTrip, TruncateCutsALongTitleAndListsTheCut) {
  ExchangeShop shop;
  // The title has 61 characters and the field 50. Cut, it ends in "Supplier's Boo": the cut goes
  // by length, not by words.
  const std::string title = "The Extraordinarily Long Title of a Supplier's Book Catalogue";
  const std::string csv = "ISBN,Title,On hand\n0306406152,\"" + title + "\",-2\n";
  const Ran refused = shop.Import({"inventory", shop.WriteCsv("long.csv", csv)});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("line 2: Title: it is 61 characters long; the field holds 50\n"),
            std::string::npos);
  EXPECT_NE(refused.err.find("--truncate cuts such texts"), std::string::npos) << refused.err;
  EXPECT_EQ(shop.Stored().RecordCount(kInventoryDataSlot), 0);

  // The file written above is read again by its path. The quantity of -2 is reported but accepted,
  // and the exact comparison below also fixes the order of the notices, Title before On hand.
  const Ran cut = shop.Import({"inventory", shop.PathOf("long.csv"), "--truncate"});
  ASSERT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err, shop.PathOf("long.csv") + ": line 2: Title: cut to its 50 characters, \"" +
                         title.substr(0, 50) + "\"\n" + shop.PathOf("long.csv") +
                         ": line 2: On hand: a negative quantity, -2\n");
  EXPECT_EQ(Member(shop, "0306406152", &records::InventoryRecord::name), title.substr(0, 50));
}

TEST(SpreadsheetTrip, TheValueOfTheInventoryFollowsTheImport) {
  ExchangeShop shop;
  // The configuration file is unpacked anew on each call, so a call after an import sees what that
  // import wrote and not an earlier copy.
  const auto inventory_value = [&] {
    const records::ConfigRecord config =
        records::UnpackConfig(shop.FileBytes(records::kConfigFileName));
    return records::TextValue(config.InventoryValue);
  };
  ASSERT_EQ(shop.Import({"inventory", shop.WriteCsv("in.csv",
                                                    "ISBN,Title,Cost,On hand\n"
                                                    "0306406152,Dune,5.50,3\n"
                                                    "0140449132,Crime,8.00,1\n")})
                .status,
            0);
  EXPECT_DOUBLE_EQ(inventory_value(), 24.50);
  ASSERT_EQ(
      shop.Import({"inventory", shop.WriteCsv("more.csv", "ISBN,On hand\n0306406152,5\n")}).status,
      0);
  // The second file has no Cost column, so the cost of 5.50 stays: 3 times 5.50 and 8.00 made
  // 24.50, and 5 times 5.50 and 8.00 make 35.50.
  EXPECT_DOUBLE_EQ(inventory_value(), 35.50);
}

TEST(SpreadsheetTrip, AFilesControlBytesNeverReachTheTerminal) {
  ExchangeShop shop;
  const std::string hostile = "\x1b]0;owned\x07\x1b[31mred";
  const Ran ran = shop.Import(
      {"inventory",
       shop.WriteCsv("evil.csv", "ISBN,Title," + hostile + "," + std::string(300, 'n') +
                                     "\n0306406152,Dune,1,2\n0140449132,Ok,\x1b[2J,3\n")});
  EXPECT_EQ(ran.out.find('\x1b'), std::string::npos) << ran.out;
  EXPECT_EQ(ran.err.find('\x1b'), std::string::npos) << ran.err;
  // Control bytes are spelled out in printable characters, and the name of 300 letters is cut to
  // 60 with dots behind it. The escape sequence in the last row lies in an unknown column, so that
  // row is still added.
  EXPECT_EQ(ran.out, "Columns not known, read past: \"\\x1B]0;owned\\x07\\x1B[31mred\", \"" +
                         std::string(60, 'n') +
                         "...\"\n"
                         "Added 2, updated 0, 0 unchanged.\n");
  const Ran bad =
      shop.Import({"inventory", shop.WriteCsv("bad.csv", "ISBN,Price\n0306406152,\x1b[31m" +
                                                             std::string(100, '9') + "\n")});
  EXPECT_EQ(bad.err.find('\x1b'), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("Price: the character (U+001B) has no place"), std::string::npos)
      << bad.err;
}

// Standard input of an endless line: a header, then one value that never ends.
class EndlessLine : public std::streambuf {
 public:
  EndlessLine() : head_("ISBN,Title\r\n0306406152,") {
    setg(head_.data(), head_.data(), head_.data() + head_.size());
  }

 protected:
  int_type underflow() override {
    if (given_ >= kBytes) return traits_type::eof();
    // underflow is called when the block is used up, so it can be refilled in place; setg must
    // follow assign, which may move the characters.
    block_.assign(1 << 16, 'x');
    given_ += block_.size();
    setg(block_.data(), block_.data(), block_.data() + block_.size());
    return traits_type::to_int_type(block_[0]);
  }

 private:
  // 200 MiB, given in 3200 blocks of 65536 bytes. After that the input ends, so an import that did
  // not refuse the line would fail the test instead of running on for ever.
  static constexpr size_t kBytes = 200u << 20;
  std::string head_;
  std::string block_;
  size_t given_ = 0;
};

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is a high-water mark that does not fall when memory is freed; Linux counts it in
  // kilobytes.
  return usage.ru_maxrss;
}

TEST(SpreadsheetTrip, ALineOf200MegabytesIsRefusedInBoundedMemory) {
  ExchangeShop shop;
  // The import runs in a child process, so the exchanged buffer of std::cin stays out of the other
  // tests. The child reports through its exit status, as a failed EXPECT in it would not reach the
  // parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's peak so far, then the import of the endless line from standard input.
    const long before = PeakKilobytes();
    EndlessLine endless;
    std::streambuf* kept = std::cin.rdbuf(&endless);
    const Ran ran = shop.Import({"inventory", "-"});
    std::cin.rdbuf(kept);
    const long grown = PeakKilobytes() - before;
    // The limit on a line is 1 MiB, and the peak may grow by less than 64 MiB, under a third of
    // the 200 MiB offered: an import that held the whole line would fail.
    const bool refused = ran.status == 1 && ran.err.find(
                                                "line 2: the line is longer than "
                                                "1048576 bytes") != std::string::npos;
    std::fprintf(stderr, "grown by %ld KB: %s\n", grown, ran.err.c_str());
    // _exit leaves without destructors or exit handlers, so the child neither tears down the shop
    // that the parent still reads nor goes on to the remaining tests.
    _exit(refused && grown < 64 * 1024 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the import took too much memory or did not refuse";
  EXPECT_EQ(shop.Stored().RecordCount(kInventoryDataSlot), 0);
}

TEST(SpreadsheetTrip, OutOntoAFifoWritesIntoItAndLeavesItAFifo) {
  ExchangeShop shop;
  ASSERT_EQ(
      shop.Import({"inventory", shop.WriteCsv("in.csv", "ISBN,Title\n0306406152,Dune\n")}).status,
      0);
  const std::string fifo = shop.PathOf("out.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  // Opening a FIFO waits until the other end is opened too, so reader and export must run side by
  // side; the reader ends when the export closes its end.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    read = all.str();
  });
  const Ran ran = shop.Export({"inventory", "--out", fifo});
  // The join comes before the assertion: ASSERT_EQ returns on failure, and destroying a thread
  // that is still joinable ends the program. After it, read can be used without a race.
  reader.join();
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(read, std::string(kInventoryHeader) + "0306406152,978-0306406157,Dune,,,,,,,,,,,\r\n");
  struct stat after {};
  ASSERT_EQ(stat(fifo.c_str(), &after), 0);
  // An export that wrote a new file and renamed it over the name would leave a plain file here.
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
  // A folder is refused by name; nothing is put in its place.
  const Ran folder = shop.Export({"inventory", "--out", shop.folder()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace qm::exchange::testing
