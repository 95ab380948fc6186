// QMKSALES.DAT: encoding and walking the entries, and the append of one posting.
#include "journal/sales_journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/appended_file.h"
#include "platform/coding.h"

namespace qm::journal {

namespace {

using platform::IoStatus;

// Turns postings into framed entries, each with its length, invoice number, body and CRC-32, and
// walks a journal of them back into memory. Encoding and decoding go through the same fields in
// the same order, so a change to one needs the same change in the other. A single walk serves both
// a file and a text in memory, through a read function it is given; it hands each sound entry to a
// visitor and stops at the first damage or failed read. Appending needs the journal opened first.
constexpr char kSignature[8] = {'Q', 'M', 'K', 'S', 'A', 'L', '\r', '\n'};
constexpr uint32_t kVersion = 1;
constexpr size_t kDateWidth = 10, kTimeWidth = 8, kCustomerWidth = 30, kTenderWidth = 8;
constexpr size_t kIsbnWidth = 10, kTitleWidth = 50;

using platform::Crc32;

// Appends the journal's numbers low byte first, and texts fitted to their width.
class Writer {
 public:
  void Number(uint64_t value, size_t size) { platform::AppendFixed(&out_, value, size); }
  // Cuts a longer text and fills a shorter one with blanks, so that the field takes exactly
  // `width` bytes and the next one starts where the reader looks for it: "ABC" at width 10 gets
  // seven blanks.
  void Text(std::string_view text, size_t width) {
    const std::string_view cut = text.substr(0, width);
    out_ += cut;
    out_.append(width - cut.size(), ' ');
  }
  void Bytes(std::string_view bytes) { out_ += bytes; }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

using Reader = platform::FieldReader;

// compressBound gives the largest size the result can have; compress2 then sets `size` to the
// bytes it used, and the buffer is cut to that.
std::optional<std::string> Deflate(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

// The buffer has exactly the length the body names: a text that unpacks to more makes uncompress
// fail, and one that unpacks to less is caught by comparing the sizes.
std::optional<std::string> Inflate(std::string_view deflated, size_t length) {
  std::string out(length, '\0');
  uLongf size = static_cast<uLongf>(length);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(deflated.data()),
                 static_cast<uLong>(deflated.size())) != Z_OK ||
      size != length) {
    return std::nullopt;
  }
  return out;
}

bool KnownKind(char kind) { return kind == 'S' || kind == 'P' || kind == 'R'; }

// The body of an entry, or a problem in words.
std::optional<std::string> DecodeBody(std::string_view body, bool receipts, JournalEntry* e) {
  Reader in(body);
  const char kind = static_cast<char>(in.Number(1));
  if (!KnownKind(kind)) return "its kind of transaction is unknown";
  e->kind = static_cast<EntryKind>(kind);
  e->date = in.Text(kDateWidth);
  e->time = in.Text(kTimeWidth);
  e->customer = in.Text(kCustomerWidth);
  e->tenderType = in.Text(kTenderWidth);
  for (int64_t* cents :
       {&e->subTotalCents, &e->taxCents, &e->totalCents, &e->costTotalCents, &e->discountCents,
        &e->amountDueCents, &e->tenderedCents, &e->changeCents, &e->chargedCents}) {
    *cents = in.Cents();
  }
  const uint64_t lines = in.Number(1);
  if (lines > kMaxLines) return "it names more than 14 lines";
  int previous = 0;
  // Testing in.ok() ends the loop as soon as the body runs out, whatever count it named.
  for (uint64_t i = 0; i < lines && in.ok(); ++i) {
    JournalLine line;
    line.lineNumber = static_cast<int>(in.Number(1));
    // Numbers must rise but may skip: 1, 3, 4 passes, while 1, 3, 3 fails at the third line. As
    // `previous` starts at 0, a line number of 0 fails too.
    if (line.lineNumber <= previous || line.lineNumber > kMaxLines) {
      return "its line numbers are out of order";
    }
    previous = line.lineNumber;
    line.isbn = in.Text(kIsbnWidth);
    line.title = in.Text(kTitleWidth);
    const std::string mark = in.Text(1);
    // Judged only when the read worked, so that a body ending here is reported as cut short and
    // not as having a wrong mark.
    if (in.ok() && mark != "*" && mark != " ")
      return "a line's sale price mark is neither * nor blank";
    line.salePrice = mark == "*";
    line.quantity = static_cast<int32_t>(in.Number(4));
    line.priceCents = in.Cents();
    line.costCents = in.Cents();
    line.amountCents = in.Cents();
    e->lines.push_back(std::move(line));
  }
  const uint64_t receipt_length = in.Number(4);
  const uint64_t deflated_length = in.Number(4);
  if (!in.ok()) return "its body is cut short";
  // Tested before Inflate, which allocates this many bytes.
  if (receipt_length > kMaxReceiptBytes) return "its receipt is longer than a receipt can be";
  const std::string_view deflated = in.View(deflated_length);
  // The packed receipt must end exactly where the body ends; bytes left over are damage as much as
  // missing ones.
  if (!in.ok() || !in.AtEnd()) return "its body does not have the journal's layout";
  // Without receipts the layout has been checked in full, but whether the receipt unpacks is not
  // known.
  if (!receipts) return std::nullopt;
  std::optional<std::string> receipt = Inflate(deflated, receipt_length);
  if (!receipt) return "its receipt cannot be unpacked";
  e->receipt = std::move(*receipt);
  return std::nullopt;
}

}  // namespace

std::string JournalHeader() {
  Writer out;
  out.Bytes(std::string_view(kSignature, sizeof kSignature));
  out.Number(kVersion, 4);
  // Covers the 12 bytes written so far, the signature and the version, and brings the header to
  // 16.
  out.Number(Crc32(out.out()), 4);
  return out.out();
}

// The body is built first because its length goes in front of it. That length counts the body
// alone, while the CRC-32 covers the length, the invoice number and the body: a body of 300 bytes
// makes an entry of 312.
std::string EncodeEntry(const JournalEntry& e) {
  Writer body;
  body.Number(static_cast<uint8_t>(e.kind), 1);
  body.Text(e.date, kDateWidth);
  body.Text(e.time, kTimeWidth);
  body.Text(e.customer, kCustomerWidth);
  body.Text(e.tenderType, kTenderWidth);
  for (int64_t cents :
       {e.subTotalCents, e.taxCents, e.totalCents, e.costTotalCents, e.discountCents,
        e.amountDueCents, e.tenderedCents, e.changeCents, e.chargedCents}) {
    body.Number(static_cast<uint64_t>(cents), 8);
  }
  body.Number(e.lines.size(), 1);
  for (const JournalLine& line : e.lines) {
    body.Number(static_cast<uint64_t>(line.lineNumber), 1);
    body.Text(line.isbn, kIsbnWidth);
    body.Text(line.title, kTitleWidth);
    body.Text(line.salePrice ? "*" : " ", 1);
    body.Number(static_cast<uint32_t>(line.quantity), 4);
    body.Number(static_cast<uint64_t>(line.priceCents), 8);
    body.Number(static_cast<uint64_t>(line.costCents), 8);
    body.Number(static_cast<uint64_t>(line.amountCents), 8);
  }
  const std::string deflated = Deflate(e.receipt).value_or(std::string());
  // The unpacked length sizes the reader's buffer; the packed one tells it where the receipt ends.
  body.Number(e.receipt.size(), 4);
  body.Number(deflated.size(), 4);
  body.Bytes(deflated);

  Writer entry;
  entry.Number(body.out().size(), 4);
  entry.Number(static_cast<uint32_t>(e.invoiceNumber), 4);
  entry.Bytes(body.out());
  entry.Number(Crc32(entry.out()), 4);
  return entry.out();
}

namespace {

// Reads n bytes at an offset of the journal into *out; false when they cannot be read.
using ReadBytes = std::function<bool(uint64_t offset, size_t n, std::string* out)>;

// The walk of a journal of `size` bytes read through `read`, one entry at a time (see
// WalkJournal).
JournalWalk Walk(uint64_t size, const ReadBytes& read, bool receipts, const EntryVisitor& visit) {
  JournalWalk walk;
  walk.present = true;
  if (size == 0) return walk;
  const std::string header = JournalHeader();
  std::string start;
  // A file shorter than a header is read only as far as it goes, so that it is reported as damaged
  // and not as unreadable.
  if (!read(0, static_cast<size_t>(std::min<uint64_t>(size, kJournalHeaderSize)), &start)) {
    walk.readable = false;
    return walk;
  }
  if (start != header) {
    // Offset 0 stands for the header, since entries start after it; DescribeDamage relies on this.
    // A short start, or one whose signature is right, counts as a damaged header.
    walk.damage =
        JournalDamage{0, std::nullopt, std::nullopt,
                      start.size() < kJournalHeaderSize || start.substr(0, 8) == header.substr(0, 8)
                          ? "its header is damaged"
                          : "it does not begin with the sales journal's signature"};
    return walk;
  }
  std::optional<int32_t> before;
  std::string bytes;  // the entry at `at`, frame included: kMaxBodyBytes and its frame at most
  for (uint64_t at = kJournalHeaderSize; at < size;) {
    JournalDamage damage;
    damage.offset = at;
    damage.invoiceBefore = before;
    const uint64_t rest = size - at;
    if (rest < kEntryFrameSize) {
      damage.problem = "it is cut short";
      walk.damage = damage;
      return walk;
    }
    // Only the length and the invoice number at first, so that the length can be checked before
    // the whole entry is read.
    if (!read(at, 8, &bytes)) {
      walk.readable = false;
      return walk;
    }
    Reader frame(bytes);
    const uint64_t length = frame.Number(4);
    damage.invoiceNamed = static_cast<int32_t>(frame.Number(4));
    // Keeps a damaged length from asking for a huge buffer or a read past the end. The sum is made
    // in 64 bits from a 32-bit length, so it cannot wrap.
    if (length > kMaxBodyBytes || length + kEntryFrameSize > rest) {
      damage.problem =
          length > kMaxBodyBytes ? "its length is more than an entry takes" : "it is cut short";
      walk.damage = damage;
      return walk;
    }
    const size_t crc_at = 8 + static_cast<size_t>(length);
    // Read again from the entry's start, because the CRC-32 covers the length and the invoice
    // number as well.
    if (!read(at, crc_at + 4, &bytes)) {
      walk.readable = false;
      return walk;
    }
    const std::string_view entry_bytes(bytes);
    Reader crc(entry_bytes.substr(crc_at, 4));
    if (Crc32(entry_bytes.substr(0, crc_at)) != crc.Number(4)) {
      damage.problem = "its CRC-32 does not match its contents";
      walk.damage = damage;
      return walk;
    }
    JournalEntry entry;
    entry.invoiceNumber = *damage.invoiceNamed;
    if (std::optional<std::string> problem =
            DecodeBody(entry_bytes.substr(8, length), receipts, &entry)) {
      damage.problem = *problem;
      walk.damage = damage;
      return walk;
    }
    // Set only once the entry is known to be sound, and before the visitor, which may change the
    // entry or move its contents away.
    before = entry.invoiceNumber;
    visit(entry);
    // An entry at offset 16 with a body of 300 bytes has its CRC-32 at 324, and the next entry
    // starts at 328.
    at += crc_at + 4;
  }
  return walk;
}

// The entries of a walk kept, as a JournalRead.
JournalRead KeepingEntries(const std::function<JournalWalk(const EntryVisitor&)>& walk) {
  JournalRead read;
  const JournalWalk walked =
      walk([&](JournalEntry& entry) { read.entries.push_back(std::move(entry)); });
  read.present = walked.present;
  read.readable = walked.readable;
  read.damage = walked.damage;
  // Entries ahead of a damaged one are kept; after a failed read none are.
  if (!read.readable) read.entries.clear();
  return read;
}

}  // namespace

JournalRead DecodeJournal(std::string_view file, bool receipts) {
  // This read cannot fail: the walk checks each range against the size before it asks for it.
  const ReadBytes read = [file](uint64_t offset, size_t n, std::string* out) {
    out->assign(file.substr(static_cast<size_t>(offset), n));
    return true;
  };
  return KeepingEntries(
      [&](const EntryVisitor& visit) { return Walk(file.size(), read, receipts, visit); });
}

JournalWalk WalkJournal(platform::FileSystem& files, const EntryVisitor& visit, bool receipts) {
  if (!files.Exists(kJournalFileName)) return {};
  // The answer when the file exists but cannot be opened or sized, as distinct from no journal.
  JournalWalk unreadable;
  unreadable.present = true;
  unreadable.readable = false;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.Open(kJournalFileName, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
    return unreadable;
  }
  const ReadBytes read = [&file](uint64_t offset, size_t n, std::string* out) {
    out->resize(n);
    return file->ReadAt(offset, out->data(), n) == IoStatus::kOk;
  };
  return Walk(size, read, receipts, visit);
}

JournalRead ReadJournal(platform::FileSystem& files, bool receipts) {
  return KeepingEntries(
      [&](const EntryVisitor& visit) { return WalkJournal(files, visit, receipts); });
}

// Gives, for example, "the entry at offset 328 (invoice 1002) after invoice 1001 is damaged: it is
// cut short; nothing after it can be read". The invoice in brackets is left out when too few bytes
// remained to read it.
std::string DescribeDamage(const JournalDamage& d) {
  if (d.offset == 0) return d.problem;
  std::string text = "the entry at offset " + std::to_string(d.offset);
  if (d.invoiceNamed) text += " (invoice " + std::to_string(*d.invoiceNamed) + ")";
  text += d.invoiceBefore ? " after invoice " + std::to_string(*d.invoiceBefore)
                          : std::string(", the first,");
  return text + " is damaged: " + d.problem + "; nothing after it can be read";
}

IoStatus JournalFile::Open(platform::FileSystem& files) {
  return platform::OpenCreatingEmpty(files, kJournalFileName, &file_);
}

// The header goes along with the entry because Open may have just created the file empty.
JournalFile::Appended JournalFile::Append(const JournalEntry& entry, IoStatus* io) {
  return platform::AppendAfterHeader(file_.get(), JournalHeader(), EncodeEntry(entry), io);
}

}  // namespace qm::journal
