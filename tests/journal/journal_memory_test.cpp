// QMKSALES.DAT read in bounded memory: a 2 GiB sparse journal whose sound entries end in a hole
// or in a frame of a length no entry has is walked and checked with the memory of one entry (the
// peak resident memory of this process, measured), and so is a journal of thousands of entries
// with large receipts; a length is trusted only up to the largest entry of the layout. The
// number members of QMKCNFG.DAT are checked on its one record, never on a longer file's bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "check/config_journal_check.h"
#include "check/shop_check.h"
#include "doubles/peak_memory.h"
#include "journal/journal_check.h"
#include "journal/sales_journal.h"
#include "platform/file_system.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "settings/settings_file.h"

namespace qm::journal {
namespace {

using doubles::kMiB;
using store::Finding;
using store::Severity;

// A folder of its own under /tmp, removed with everything in it when the object goes.
class Folder {
 public:
  Folder() {
    char name[] = "/tmp/qm_journal_XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }
  std::string Journal() const { return path_ + "/" + kJournalFileName; }

 private:
  std::string path_;
};

// Bytes that deflating does not shrink, the same for the same seed.
std::string Incompressible(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A paid-out with its receipt: one line, the kind of entry that is smallest but for its receipt.
JournalEntry PaidOut(int32_t invoice, std::string receipt) {
  JournalEntry e;
  e.invoiceNumber = invoice;
  e.kind = EntryKind::kPaidOut;
  e.date = "03-15-2024";
  e.time = "10:30:00";
  e.customer = "! PAID-OUT" + std::string(20, ' ');
  e.tenderType = "PAID OUT";
  e.totalCents = e.amountDueCents = -2500;
  e.lines = {{1, std::string(10, ' '), "window cleaning" + std::string(35, ' '), false, 1, -2500, 0,
              -2500}};
  e.receipt = std::move(receipt);
  return e;
}

std::string Little32(uint32_t value) {
  std::string bytes(4, '\0');
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The entry's bytes with another invoice number and the CRC-32 made anew over them.
void Renumber(std::string* entry, int32_t invoice) {
  entry->replace(4, 4, Little32(static_cast<uint32_t>(invoice)));
  const size_t covered = entry->size() - 4;
  const auto crc = static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(entry->data()), static_cast<uInt>(covered)));
  entry->replace(covered, 4, Little32(crc));
}

struct SparseCase {
  const char* what;
  std::string after;  // the bytes after the three sound entries, before the hole
  std::optional<int32_t> invoice_named;
  const char* problem;
};

const SparseCase kSparse[] = {
    {"AHoleAfterTheEntries", "", 0, "its CRC-32 does not match its contents"},
    {"ALengthNoEntryHas", Little32(0xFFFFFFF0) + Little32(15), 15,
     "its length is more than an entry takes"},
    {"ALengthJustPastTheLargestEntry",
     Little32(static_cast<uint32_t>(kMaxBodyBytes + 1)) + Little32(15), 15,
     "its length is more than an entry takes"},
};

class SparseJournalTest : public ::testing::TestWithParam<SparseCase> {};

// Header, invoices 12 to 14, the case's bytes, then a hole to past 2 GiB: the walk, the journal's
// check and the whole shop's check read it with a few pieces of a mebibyte, not the 2 GiB that
// reading the file whole takes, and they name the damage after invoice 14.
TEST_P(SparseJournalTest, IsWalkedAndCheckedInBoundedMemory) {
  Folder folder;
  ASSERT_FALSE(folder.path().empty());
  std::string start = JournalHeader();
  for (int32_t invoice : {12, 13, 14}) start += EncodeEntry(PaidOut(invoice, "Paid out\r\n"));
  const uint64_t damaged_at = start.size();
  ASSERT_TRUE(
      doubles::WriteSparseFile(folder.Journal(), start + GetParam().after, 2048 * kMiB + 5));
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder.path());

  const uint64_t resident = doubles::ResetPeakMemory();
  std::vector<int32_t> walked;
  const JournalWalk walk =
      WalkJournal(*files, [&](JournalEntry& entry) { walked.push_back(entry.invoiceNumber); });
  const std::vector<Finding> found = CheckJournal(*files, 14);
  const std::vector<Finding> shop = check::CheckShop(*files);
  const uint64_t peak = doubles::PeakMemoryAbove(resident);
  EXPECT_LT(peak, 64 * kMiB) << "peak " << peak / kMiB << " MiB above the resident memory";

  EXPECT_EQ(walked, (std::vector<int32_t>{12, 13, 14}));
  ASSERT_TRUE(walk.readable && walk.damage);
  EXPECT_EQ(walk.damage->offset, damaged_at);
  EXPECT_EQ(walk.damage->invoiceBefore, 14);
  EXPECT_EQ(walk.damage->invoiceNamed, GetParam().invoice_named);
  EXPECT_EQ(walk.damage->problem, GetParam().problem);
  ASSERT_EQ(found.size(), 1u) << store::FormatFindings(found);
  EXPECT_EQ(found[0].severity, Severity::kError);
  EXPECT_EQ(found[0].text, DescribeDamage(*walk.damage));
  bool named = false;
  for (const Finding& f : shop)
    named = named || (f.file == kJournalFileName && f.text == found[0].text);
  EXPECT_TRUE(named) << store::FormatFindings(shop);
}

INSTANTIATE_TEST_SUITE_P(Cases, SparseJournalTest, ::testing::ValuesIn(kSparse),
                         [](const ::testing::TestParamInfo<SparseCase>& info) {
                           return info.param.what;
                         });

// Years of sales: 2,000 entries of 60 KiB each (their receipts do not deflate), some 120 MiB.
// Each is read, its CRC-32 checked and its receipt inflated, one entry at a time.
TEST(JournalMemory, AJournalOfThousandsOfEntriesIsCheckedInBoundedMemory) {
  constexpr int32_t kEntries = 2000;
  Folder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string receipt = Incompressible(60 * 1024, 7);
  {
    std::ofstream out(folder.Journal(), std::ios::binary);
    out << JournalHeader();
    std::string entry = EncodeEntry(PaidOut(1, receipt));
    for (int32_t invoice = 1; invoice <= kEntries; ++invoice) {
      Renumber(&entry, invoice);
      out << entry;
    }
    ASSERT_TRUE(out.flush());
  }
  ASSERT_GT(std::filesystem::file_size(folder.Journal()), uint64_t{kEntries} * 60 * 1024);
  std::unique_ptr<platform::FileSystem> posix = platform::MakePosixFileSystem(folder.path());
  doubles::ReleasingFileSystem files(*posix, 100);

  const uint64_t resident = doubles::ResetPeakMemory();
  const std::vector<Finding> found = CheckJournal(files, kEntries);
  int32_t visited = 0;
  bool receipts_whole = true;
  const JournalWalk walk = WalkJournal(files, [&](JournalEntry& entry) {
    ++visited;
    receipts_whole = receipts_whole && entry.invoiceNumber == visited && entry.receipt == receipt;
  });
  const uint64_t peak = doubles::PeakMemoryAbove(resident);
  EXPECT_LT(peak, 32 * kMiB) << "peak " << peak / kMiB << " MiB above the resident memory";

  EXPECT_TRUE(found.empty()) << store::FormatFindings(found);
  EXPECT_TRUE(walk.present && walk.readable && !walk.damage);
  EXPECT_EQ(visited, kEntries);
  EXPECT_TRUE(receipts_whole);
}

// The largest entry of the layout, fourteen lines and a receipt of kMaxReceiptBytes that does not
// deflate, is read; a length one byte more than its body is damage, not a size to read.
TEST(JournalMemory, TheLargestEntryIsReadAndALongerLengthIsDamage) {
  EXPECT_LE(compressBound(kMaxReceiptBytes), kMaxDeflatedReceiptBytes);
  JournalEntry largest = PaidOut(12, Incompressible(kMaxReceiptBytes, 3));
  largest.kind = EntryKind::kSale;
  largest.lines.clear();
  for (int line = 1; line <= kMaxLines; ++line) {
    largest.lines.push_back({line, "0306406152", std::string(50, 'T'), true, 1, 100, 50, 100});
  }
  const std::string bytes = JournalHeader() + EncodeEntry(largest);
  ASSERT_LE(bytes.size() - kJournalHeaderSize, kMaxBodyBytes + kEntryFrameSize);
  const JournalRead read = DecodeJournal(bytes);
  ASSERT_FALSE(read.damage) << DescribeDamage(*read.damage);
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0], largest);

  // The same frame claiming one byte more than the largest body, and claiming it exactly.
  for (const auto& [length, problem] :
       {std::pair<size_t, const char*>{kMaxBodyBytes + 1, "its length is more than an entry takes"},
        {kMaxBodyBytes, "it is cut short"}}) {
    std::string claimed = bytes;
    claimed.replace(kJournalHeaderSize, 4, Little32(static_cast<uint32_t>(length)));
    const JournalRead refused = DecodeJournal(claimed);
    ASSERT_TRUE(refused.damage);
    EXPECT_EQ(refused.damage->problem, problem);
    EXPECT_TRUE(refused.entries.empty());
  }
}

// A journal whose invoices keep going back and forth: the first hundred pairs out of turn are
// named, the rest counted, so that the findings of any journal stay few.
TEST(JournalMemory, PairsOutOfTurnPastTheFirstHundredAreCounted) {
  std::string bytes = JournalHeader();
  int32_t invoice = 10;
  std::string entry = EncodeEntry(PaidOut(invoice, ""));
  bytes += entry;
  for (int pair = 0; pair < 300; ++pair) {
    invoice += pair % 2 == 0 ? 2 : -1;  // a gap, then a number that does not rise
    Renumber(&entry, invoice);
    bytes += entry;
  }
  platform::MemoryFileSystem files;
  files.SetContents(kJournalFileName, bytes);
  const std::vector<Finding> found = CheckJournal(files, invoice);
  ASSERT_EQ(found.size(), 102u);
  EXPECT_EQ(found[0].text,
            "invoice 12 follows invoice 10: the invoices between them are not in "
            "the journal");
  EXPECT_EQ(found[1].text, "invoice 11 follows invoice 12: the invoice numbers do not rise");
  EXPECT_EQ(found[100].severity, Severity::kWarning);
  EXPECT_EQ(found[100].text, "and 100 more places where invoices are not in the journal");
  EXPECT_EQ(found[101].severity, Severity::kError);
  EXPECT_EQ(found[101].text, "and 100 more places where the invoice numbers do not rise");
}

// A record with a tax rate of letters: named when the file is that record alone; a file longer by
// a byte, or by 2 GiB of hole, is no record (the size check of QMKCNFG.DAT tells) and is not read.
TEST(JournalMemory, TheConfigurationsMembersAreCheckedOnItsRecordAlone) {
  records::ConfigRecord config =
      records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
  config.TaxRate = "9x9z";
  const std::string record = records::PackConfig(config);
  for (const uint64_t size : {uint64_t{records::kConfigRecordLength},
                              uint64_t{records::kConfigRecordLength} + 1, 2048 * kMiB + 5}) {
    Folder folder;
    ASSERT_TRUE(
        doubles::WriteSparseFile(folder.path() + "/" + records::kConfigFileName, record, size));
    std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder.path());
    const uint64_t resident = doubles::ResetPeakMemory();
    const std::vector<Finding> found = check::CheckConfigMembers(*files);
    EXPECT_LT(doubles::PeakMemoryAbove(resident), 16 * kMiB) << size;
    if (size == records::kConfigRecordLength) {
      ASSERT_EQ(found.size(), 1u) << store::FormatFindings(found);
      EXPECT_TRUE(found[0].text.starts_with("TaxRate holds \"9x9z\""));
    } else {
      EXPECT_TRUE(found.empty()) << size << ": " << store::FormatFindings(found);
    }
  }
}

// The whole check of a shop whose quillmark.conf (and QMKCNFG.DAT) are 2 GiB of hole after a
// sound start: both are told from their size, neither is read whole.
TEST(JournalMemory, TheShopCheckReadsLargeSettingsAndConfigurationInBoundedMemory) {
  Folder folder;
  ASSERT_TRUE(doubles::WriteSparseFile(folder.path() + "/" + settings::kSettingsFile,
                                       "backups_keep = 5\n", 2048 * kMiB + 5));
  ASSERT_TRUE(doubles::WriteSparseFile(folder.path() + "/" + records::kConfigFileName,
                                       std::string(records::kConfigRecordLength, ' '),
                                       2048 * kMiB + 5));
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder.path());
  const uint64_t resident = doubles::ResetPeakMemory();
  const std::vector<Finding> found = check::CheckShop(*files, check::SettingsCheck::kRead);
  EXPECT_LT(doubles::PeakMemoryAbove(resident), 64 * kMiB);
  const std::string text = store::FormatFindings(found);
  EXPECT_NE(text.find("larger than"), std::string::npos) << text;
}

}  // namespace
}  // namespace qm::journal
