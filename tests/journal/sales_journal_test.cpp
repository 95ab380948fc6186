// QMKSALES.DAT: entries read back as written, every kind of damage found and named (its offset
// and the invoice before it) and never read as a sale, appends that keep to a journal, and the
// check of quillmark-check over invoice numbers and the configuration record.
#include "journal/sales_journal.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "check/shop_check.h"
#include "journal/journal_check.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"

namespace qm::journal {
namespace {

using store::Finding;
using store::Severity;

// The invoice number is the only thing that differs between two of these entries. The customer is
// padded to 30 characters and each title to 50, the fixed widths that the offsets into an encoded
// entry rely on.
JournalEntry Sale(int32_t invoice) {
  JournalEntry e;
  e.invoiceNumber = invoice;
  e.date = "12-23-2026";
  e.time = "09:30:15";
  e.customer = "! CASH" + std::string(24, ' ');
  e.tenderType = "CASH    ";
  // The amounts agree with each other: 1295 + 100 = 1395, and 2000 tendered less 1395 gives 605
  // change. The second line's -5000 is not part of the subtotal, so the tests that expect a clean
  // read also show that decoding does not add up the lines.
  e.subTotalCents = 1295;
  e.taxCents = 100;
  e.totalCents = 1395;
  e.costTotalCents = 800;
  e.amountDueCents = 1395;
  e.tenderedCents = 2000;
  e.changeCents = 605;
  // One plain line and one marked line with a negative quantity, so that both marks and negative
  // numbers go through the encoding. The line numbers 1 and 3 leave a gap, which has to survive as
  // it is.
  e.lines = {{1, "0306406152", "The Long Winter" + std::string(35, ' '), false, 1, 1295, 800, 1295},
             {3, "1111111111", "Atlas" + std::string(45, ' '), true, -2, 2500, 2000, -5000}};
  // The number is printed into the receipt, so its digits count towards the entry's size. Invoices
  // 12, 13 and 14 give entries of equal size; a mix such as 9 and 10 would not, and offsets
  // computed from one entry's size would then be wrong.
  e.receipt = "\x1bW1    Quill Books\x1bW0\r\n   Invoice # " + std::to_string(invoice) + "\r\n";
  return e;
}

// Builds the bytes in memory with the encoder alone, so decoding is tested apart from JournalFile.
// An empty list gives a header with no entries.
std::string Journal(const std::vector<int32_t>& invoices) {
  std::string bytes = JournalHeader();
  for (int32_t invoice : invoices) bytes += EncodeEntry(Sale(invoice));
  return bytes;
}

TEST(SalesJournalTest, EntriesAreReadBackAsWritten) {
  const std::string bytes = Journal({12, 13, 14});
  const JournalRead read = DecodeJournal(bytes);
  // The streamed text is evaluated only when the assertion fails, so the empty optional is not
  // dereferenced on the passing path.
  ASSERT_FALSE(read.damage) << DescribeDamage(*read.damage);
  ASSERT_EQ(read.entries.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read.entries[i], Sale(12 + i));
  // Without receipts, everything else still.
  JournalEntry bare = Sale(13);
  // Skipping receipts must leave the receipt empty and every other field as written, and must
  // still step over its bytes correctly to reach the next entry.
  bare.receipt.clear();
  EXPECT_EQ(DecodeJournal(bytes, /*receipts=*/false).entries.at(1), bare);
  // The header's bytes as the layout table gives them.
  EXPECT_EQ(bytes.substr(0, 12), std::string("QMKSAL\r\n\x01\0\0\0", 12));
  // No bytes at all count as a journal without entries, not as one with a damaged header.
  EXPECT_TRUE(DecodeJournal("").entries.empty());
  EXPECT_FALSE(DecodeJournal("").damage);
}

// Writes a fresh CRC-32 over an entry changed in place, so that only its body's layout is wrong.
void MendCrc(std::string& b, size_t at, size_t n) {
  // The checksum covers the frame and the body, which is everything but the entry's last four
  // bytes, where it is stored.
  const auto crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                               reinterpret_cast<const Bytef*>(b.data() + at),
                                               static_cast<uInt>(n - 4)));
  // Stored low byte first: a CRC of 0xCBF43926 becomes the bytes 26 39 F4 CB.
  for (size_t i = 0; i < 4; ++i) b[at + n - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

// Offsets in an entry of Sale(): the frame's 8 bytes, then the body's.
constexpr size_t kKindAt = 8, kLinesAt = 8 + 129, kFirstMarkAt = kLinesAt + 1 + 1 + 10 + 50;

struct DamageCase {
  const char* what;
  // The value 3 is used as well: it is the offset just past the last entry, where appended bytes
  // begin.
  size_t entry;  // the entry damaged (0, 1, 2), or 99 for the header
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*damage)(std::string& bytes, size_t entry_at, size_t entry_size);
  const char* problem;
};

// The frame holds a four-byte length and then the invoice number, low bytes first, so setting
// length byte 1 to 0x10 claims at least 4096 bytes and setting byte 3 to 0x7F claims about two
// billion. Twelve zeros read as a whole entry with an empty body, whose stored CRC of 0 is not
// that of eight zero bytes. In the header, byte 0 lies in the signature but byte 9 lies after it,
// hence the two different messages.
const DamageCase kDamages[] = {
    {"ByteOfItsBodyChanged", 1, [](std::string& b, size_t at, size_t) { b[at + 20] ^= 0x20; },
     "its CRC-32 does not match its contents"},
    {"ItsCrcChanged", 2, [](std::string& b, size_t at, size_t n) { b[at + n - 1] ^= 1; },
     "its CRC-32 does not match its contents"},
    {"ItsInvoiceChanged", 1, [](std::string& b, size_t at, size_t) { b[at + 4] = 40; },
     "its CRC-32 does not match its contents"},
    {"LengthPastTheEnd", 2, [](std::string& b, size_t at, size_t) { b[at + 1] = 0x10; },
     "it is cut short"},
    {"LengthBeyondAnyEntry", 0, [](std::string& b, size_t at, size_t) { b[at + 3] = 0x7F; },
     "its length is more than an entry takes"},
    {"CutShortInItsFrame", 2, [](std::string& b, size_t at, size_t) { b.resize(at + 6); },
     "it is cut short"},
    {"CutShortInItsBody", 2, [](std::string& b, size_t at, size_t n) { b.resize(at + n - 9); },
     "it is cut short"},
    {"ZerosAfterTheLast", 3, [](std::string& b, size_t, size_t) { b += std::string(12, '\0'); },
     "its CRC-32 does not match its contents"},
    {"UnknownKindUnderASoundCrc", 1,
     [](std::string& b, size_t at, size_t n) {
       // The CRC has to be mended after the change; with the old one the entry would be refused
       // for its checksum and the kind would never be looked at.
       b[at + kKindAt] = 'X';
       MendCrc(b, at, n);
     },
     "its kind of transaction is unknown"},
    {"FifteenLinesUnderASoundCrc", 0,
     [](std::string& b, size_t at, size_t n) {
       // One more than the limit. The entry still holds the bytes of two lines only, so the count
       // itself has to be refused before any lines are read by it.
       b[at + kLinesAt] = 15;
       MendCrc(b, at, n);
     },
     "it names more than 14 lines"},
    {"BadMarkUnderASoundCrc", 2,
     [](std::string& b, size_t at, size_t n) {
       // This is the mark of the first line, reached past the line count, a one-byte number, the
       // 10-character item number and the 50-character title.
       b[at + kFirstMarkAt] = 'x';
       MendCrc(b, at, n);
     },
     "a line's sale price mark is neither * nor blank"},
    {"HeaderChanged", 99, [](std::string& b, size_t, size_t) { b[9] = 2; },
     "its header is damaged"},
    {"NotAJournal", 99, [](std::string& b, size_t, size_t) { b[0] = 'X'; },
     "it does not begin with the sales journal's signature"},
};

class DamagedJournalTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedJournalTest, IsFoundAtItsEntryAndNothingFromItOnIsRead) {
  const DamageCase& c = GetParam();
  std::string bytes = Journal({12, 13, 14});
  const size_t entry_size = EncodeEntry(Sale(12)).size();  // all three are alike in size
  // Entry 1, for example, starts one whole entry after the header. Header damage is reported at
  // offset 0.
  const size_t at = c.entry == 99 ? 0 : kJournalHeaderSize + c.entry * entry_size;
  c.damage(bytes, at, entry_size);
  const JournalRead read = DecodeJournal(bytes);
  ASSERT_TRUE(read.damage);
  EXPECT_EQ(read.damage->problem, c.problem);
  EXPECT_EQ(read.damage->offset, at);
  // The index of the damaged entry is also the number of entries before it. For zeros after the
  // last entry this is 3, so all three sales must still be returned.
  const size_t sound = c.entry == 99 ? 0 : c.entry;
  ASSERT_EQ(read.entries.size(), sound);
  for (size_t i = 0; i < sound; ++i) EXPECT_EQ(read.entries[i], Sale(12 + i));
  if (sound > 0) {
    // Invoices start at 12, so with two sound entries the last one read is 11 + 2 = 13.
    EXPECT_EQ(read.damage->invoiceBefore, 11 + static_cast<int32_t>(sound));
  } else {
    // Damage in the header or in the first entry has no invoice before it, and the optional must
    // be empty rather than 0.
    EXPECT_FALSE(read.damage->invoiceBefore);
  }
}

// The walk of the file, entry by entry at their offsets, finds each damage where the walk of the
// bytes does, after the same entries.
TEST_P(DamagedJournalTest, IsFoundTheSameWhenTheFileIsWalked) {
  const DamageCase& c = GetParam();
  std::string bytes = Journal({12, 13, 14});
  const size_t entry_size = EncodeEntry(Sale(12)).size();
  c.damage(bytes, c.entry == 99 ? 0 : kJournalHeaderSize + c.entry * entry_size, entry_size);
  platform::MemoryFileSystem files;
  files.SetContents(kJournalFileName, bytes);
  const JournalRead decoded = DecodeJournal(bytes);
  std::vector<JournalEntry> walked;
  // The callback gets each entry by non-const reference and may move it away, so the walk cannot
  // rely on an entry's contents after handing it over.
  const JournalWalk walk =
      WalkJournal(files, [&](JournalEntry& entry) { walked.push_back(std::move(entry)); });
  // Damage is reported apart from these two flags: the file was there and could be read, even
  // though its contents are bad.
  EXPECT_TRUE(walk.present && walk.readable);
  EXPECT_EQ(walked, decoded.entries);
  ASSERT_TRUE(walk.damage);
  // Comparing the descriptions covers the offset, both invoice numbers and the problem in one
  // step.
  EXPECT_EQ(DescribeDamage(*walk.damage), DescribeDamage(*decoded.damage));
}

// The generator uses each row's text as the test's name, so the texts must be unique and hold only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedJournalTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           return info.param.what;
                         });

TEST(SalesJournalTest, TheDamageIsDescribedByOffsetAndInvoiceBefore) {
  // The invoice before comes ahead of the damaged entry's own number in the braces: 12 is the last
  // sound invoice and 13 the one named in the damaged frame.
  EXPECT_EQ(DescribeDamage({600, 12, 13, "its CRC-32 does not match its contents"}),
            "the entry at offset 600 (invoice 13) after invoice 12 is damaged: its CRC-32 does "
            "not match its contents; nothing after it can be read");
  // Without an invoice before it the entry is called the first, and without a number of its own
  // the parenthesis is left out.
  EXPECT_EQ(DescribeDamage({16, std::nullopt, std::nullopt, "it is cut short"}),
            "the entry at offset 16, the first, is damaged: it is cut short; nothing after it "
            "can be read");
  EXPECT_EQ(DescribeDamage({0, std::nullopt, std::nullopt, "its header is damaged"}),
            "its header is damaged");
}

TEST(JournalFileTest, AppendsAfterANewHeaderThenAtTheEndAndRefusesAnotherFile) {
  platform::MemoryFileSystem files;
  platform::IoStatus io = platform::IoStatus::kOk;
  {
    JournalFile file;
    ASSERT_EQ(file.Open(files), platform::IoStatus::kOk);
    // The first append to a missing file has to write the header as well; the second must add only
    // its entry, or the read below would not find exactly two.
    EXPECT_EQ(file.Append(Sale(12), &io), JournalFile::Appended::kOk);
    EXPECT_EQ(file.Append(Sale(13), &io), JournalFile::Appended::kOk);
  }
  EXPECT_EQ(ReadJournal(files).entries.size(), 2u);
  EXPECT_EQ(files.Syncs(), 0);  // appends sync nothing: the store's commit makes them durable
  files.SetContents(kJournalFileName, "Notes of the day");
  JournalFile other;
  // Opening a file that is no journal succeeds. The refusal comes from Append, which must leave
  // the file's bytes untouched.
  ASSERT_EQ(other.Open(files), platform::IoStatus::kOk);
  EXPECT_EQ(other.Append(Sale(14), &io), JournalFile::Appended::kOtherFile);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWhole(files, kJournalFileName, &bytes));
  EXPECT_EQ(bytes, "Notes of the day");
}

// Each row pairs a journal with the configuration's last invoice number and lists the exact
// findings expected, in order.
struct CheckCase {
  const char* what;
  std::vector<int32_t> invoices;  // the journal's entries; none: no file at all
  std::optional<int32_t> last_invoice;
  std::vector<Finding> findings;
};

// After INT32_MAX the next number is INT32_MIN, so that step is neither a fall nor a gap. A
// journal may also start at any invoice, as the first entry has nothing to be compared with. A gap
// is only a warning, while falling numbers and a wrong last number are errors. In the last two
// rows the last invoice agrees, so that only the order is reported.
const CheckCase kChecks[] = {
    {"NoJournalOfAShopFromBefore", {}, 11, {}},
    {"BeginsAfterInvoiceOne", {12, 13}, 13, {}},
    {"WrapsAtTheLargestNumber", {INT32_MAX, INT32_MIN}, INT32_MIN, {}},
    {"LastInvoiceDisagrees",
     {12, 13},
     14,
     {{Severity::kError, kJournalFileName,
       "ends with invoice 13, but QMKCNFG.DAT's last invoice number is 14"}}},
    {"NotRising",
     {12, 13, 12},
     12,
     {{Severity::kError, kJournalFileName,
       "invoice 12 follows invoice 13: the invoice numbers do not rise"}}},
    {"AGap",
     {12, 15},
     15,
     {{Severity::kWarning, kJournalFileName,
       "invoice 15 follows invoice 12: the invoices between them are not in the journal"}}},
};

class JournalCheckTest : public ::testing::TestWithParam<CheckCase> {};

bool operator==(const Finding& a, const Finding& b) {
  return a.severity == b.severity && a.file == b.file && a.text == b.text;
}

TEST_P(JournalCheckTest, FindsWhatIsWrong) {
  platform::MemoryFileSystem files;
  // An empty list means a missing file, which differs from a file that holds only a header.
  if (!GetParam().invoices.empty())
    files.SetContents(kJournalFileName, Journal(GetParam().invoices));
  const std::vector<Finding> found = CheckJournal(files, GetParam().last_invoice);
  // The sizes must match before the loop indexes both lists by the same position.
  ASSERT_EQ(found.size(), GetParam().findings.size()) << store::FormatFindings(found);
  // The comparison is written out because the operator above is not in Finding's own namespace,
  // where the templates behind EXPECT_EQ would look for it.
  for (size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(found[i] == GetParam().findings[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalCheckTest, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                           return info.param.what;
                         });

// The shop check names a damaged entry and a last invoice that QMKCNFG.DAT does not share.
std::vector<Finding> JournalFindingsOfShop(const std::string& journal, int32_t last_invoice) {
  platform::MemoryFileSystem files;
  records::ConfigRecord config =
      records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
  config.LastInvoiceNumber = last_invoice;
  files.SetContents(records::kConfigFileName, records::PackConfig(config));
  files.SetContents(kJournalFileName, journal);
  std::vector<Finding> found;
  // The shop holds only these two files, so findings about other files are dropped and just those
  // about the journal are kept.
  for (const Finding& f : check::CheckShop(files)) {
    if (f.file == kJournalFileName) found.push_back(f);
  }
  return found;
}

TEST(ShopCheckTest, NamesADamagedEntryAndALastInvoiceThatDisagrees) {
  std::string bytes = Journal({12, 13, 14});
  const size_t second = kJournalHeaderSize + EncodeEntry(Sale(12)).size();
  // Byte 30 lies past the 8-byte frame, so the damage is in the body and the frame still gives
  // invoice 13 for the message.
  bytes[second + 30] ^= 1;
  std::vector<Finding> found = JournalFindingsOfShop(bytes, 14);
  // Reading stops after invoice 12 while the configuration says 14, yet one finding is expected: a
  // damaged journal is not also reported for its last invoice.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].severity, Severity::kError);
  EXPECT_EQ(found[0].text, "the entry at offset " + std::to_string(second) +
                               " (invoice 13) after invoice 12 is damaged: its CRC-32 does not "
                               "match its contents; nothing after it can be read");

  found = JournalFindingsOfShop(Journal({12, 13, 14}), 15);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, "ends with invoice 14, but QMKCNFG.DAT's last invoice number is 15");
  EXPECT_TRUE(JournalFindingsOfShop(Journal({12, 13, 14}), 14).empty());
}

}  // namespace
}  // namespace qm::journal
