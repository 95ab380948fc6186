// QMKCOUNT.DAT: encoding and walking the entries, and the append of one.
#include "stock_counts/count_file.h"

#include <algorithm>
#include <utility>

#include "platform/appended_file.h"
#include "platform/coding.h"

namespace qm::stock_counts {

namespace {

using platform::IoStatus;

// Turns count entries into framed bytes and back. Both public walks hand Walk a way to read bytes,
// one from memory and one from the file; Walk checks the header, then each entry's length, CRC-32
// and body in that order, and passes the decoded entry to the visitor. The decoders answer with a
// problem in words, or nullopt when the body is sound. Encoding and decoding must keep the same
// order and widths of fields, or entries already on file stop being readable. Appending goes
// through the file that CountFile::Open leaves in file_.
constexpr char kSignature[8] = {'Q', 'M', 'K', 'C', 'N', 'T', '\r', '\n'};
constexpr uint32_t kVersion = 1;
constexpr size_t kIsbnWidth = 10, kDateWidth = 10, kTimeWidth = 8;

// Adds exactly width bytes: longer text is cut and shorter text padded with blanks. The cut comes
// first, so the subtraction cannot go below zero.
void PutText(std::string* out, std::string_view text, size_t width) {
  const std::string_view cut = text.substr(0, width);
  *out += cut;
  out->append(width - cut.size(), ' ');
}

using Fields = platform::FieldReader;

// A pile of 0 is refused because it would add nothing, but typing over with 0 is valid: it sets
// the title's count to none.
bool QuantityFits(ScanHow how, int32_t quantity) {
  switch (how) {
    case ScanHow::kScanned:
      return quantity == 1;
    case ScanHow::kPile:
      return quantity >= 1 && quantity <= kMaxCount;
    case ScanHow::kTypedOver:
      return quantity >= 0 && quantity <= kMaxCount;
  }
  return false;
}

std::optional<std::string> DecodeScan(Fields& in, Scan* scan) {
  scan->isbn = in.Text(kIsbnWidth);
  const char how = static_cast<char>(in.Number(1));
  scan->quantity = static_cast<int32_t>(in.Number(4));
  // One check covers the three reads above, and it comes before their values are judged. AtEnd
  // also refuses a body with bytes left over.
  if (!in.ok() || !in.AtEnd()) return "its body does not have a scan's layout";
  if (how != 'S' && how != 'P' && how != 'T') return "its kind of scan is unknown";
  scan->how = static_cast<ScanHow>(how);
  // The stored number is unsigned, so 0xFFFFFFFF arrives here as -1 and is refused.
  if (!QuantityFits(scan->how, scan->quantity)) return "its quantity is out of range";
  return std::nullopt;
}

std::optional<std::string> DecodeApplied(Fields& in, AppliedCount* c) {
  c->date = in.Text(kDateWidth);
  c->time = in.Text(kTimeWidth);
  const std::string zero = in.Text(1);
  const uint64_t lines = in.Number(4);
  c->titlesCounted = static_cast<uint32_t>(in.Number(4));
  c->titlesZeroed = static_cast<uint32_t>(in.Number(4));
  c->copiesBefore = static_cast<int64_t>(in.Number(8));
  c->copiesCounted = static_cast<int64_t>(in.Number(8));
  c->copiesZeroed = static_cast<int64_t>(in.Number(8));
  c->inventoryValueCents = static_cast<int64_t>(in.Number(8));
  if (!in.ok()) return "its body is cut short";
  if (zero != "Y" && zero != "N") return "its answer for the titles not counted is neither Y nor N";
  c->uncountedToZero = zero == "Y";
  // The sum is made in 64 bits; in 32 bits 0xFFFFFFFF + 1 would wrap to 0 and match a body that
  // claims no lines.
  if (lines != uint64_t{c->titlesCounted} + c->titlesZeroed) {
    return "its number of lines is not the titles counted and set to 0";
  }
  // The number of lines comes from the file, so the memory set aside for it is bounded before any
  // line has been read.
  c->lines.reserve(static_cast<size_t>(std::min<uint64_t>(lines, kMaxAppliedLines)));
  for (uint64_t i = 0; i < lines && in.ok(); ++i) {
    AppliedLine line;
    line.isbn = in.Text(kIsbnWidth);
    const std::string mark = in.Text(1);
    line.onHandBefore = static_cast<int32_t>(in.Number(4));
    line.countedQuantity = static_cast<int32_t>(in.Number(4));
    if (in.ok() && mark != (i < c->titlesCounted ? "C" : "Z")) {
      return "its lines are not the titles counted, then those set to 0";
    }
    line.counted = mark == "C";
    c->lines.push_back(std::move(line));
  }
  if (!in.ok() || !in.AtEnd()) return "its body does not have an applied count's layout";
  return std::nullopt;
}

std::optional<std::string> DecodeBody(std::string_view body, CountEntry* entry) {
  Fields in(body);
  const char kind = static_cast<char>(in.Number(1));
  if (kind == 'S') {
    entry->applied = false;
    return DecodeScan(in, &entry->scan);
  }
  if (kind == 'A') {
    entry->applied = true;
    return DecodeApplied(in, &entry->count);
  }
  return "its kind of entry is unknown";
}

// Reads n bytes at an offset into *out; false when they cannot be read.
using ReadBytes = std::function<bool(uint64_t offset, size_t n, std::string* out)>;

// Takes the size as fixed for the whole walk. Damage and failed reads are told apart in the
// result: damage sets walk.damage, a failed read clears walk.readable. Either way the visitor has
// already had the entries before that point.
CountWalk Walk(uint64_t size, const ReadBytes& read,
               const std::function<void(const CountEntry&)>& visit) {
  CountWalk walk;
  walk.present = true;
  if (size == 0) return walk;
  const std::string header = CountHeader();
  std::string bytes;
  // A file shorter than a header is read as far as it goes; it then differs from the full header
  // and counts as damaged.
  if (!read(0, static_cast<size_t>(std::min<uint64_t>(size, kCountHeaderSize)), &bytes)) {
    walk.readable = false;
    return walk;
  }
  // The whole header is compared, so a different version number or CRC-32 is refused even when the
  // signature matches.
  if (bytes != header) {
    const bool ours = bytes.substr(0, 8) == header.substr(0, 8);
    walk.damage = CountDamage{0, false,
                              ours || bytes.size() < kCountHeaderSize
                                  ? "its header is damaged"
                                  : "it does not begin with the stock counts' signature"};
    return walk;
  }
  for (uint64_t at = kCountHeaderSize; at < size;) {
    const uint64_t rest = size - at;
    if (rest < kFrameSize) {
      walk.damage = CountDamage{at, true, "it is cut short"};
      return walk;
    }
    if (!read(at, 4, &bytes)) {
      walk.readable = false;
      return walk;
    }
    const uint64_t length = platform::Get32(bytes.data());
    // Checked before the entry is read, so a damaged length cannot ask for a huge buffer. It also
    // precedes the test against the rest of the file, so such a length is not reported as a torn
    // entry.
    if (length > kMaxBodyBytes) {
      walk.damage = CountDamage{at, false, "its length is more than an entry takes"};
      return walk;
    }
    if (length + kFrameSize > rest) {
      walk.damage = CountDamage{at, true, "it is cut short"};
      return walk;
    }
    // The CRC-32 covers the length and the body and stands right after them. A scan has a body of
    // 16 bytes, so its CRC-32 is at 20, the entry takes 24 bytes, and an entry at offset 16 is
    // followed by one at 40.
    const size_t crc_at = 4 + static_cast<size_t>(length);
    if (!read(at, crc_at + 4, &bytes)) {
      walk.readable = false;
      return walk;
    }
    const std::string_view entry_bytes(bytes);
    if (platform::Crc32(entry_bytes.substr(0, crc_at)) != platform::Get32(bytes.data() + crc_at)) {
      walk.damage = CountDamage{at, false, "its CRC-32 does not match its contents"};
      return walk;
    }
    CountEntry entry;
    // A matching CRC-32 shows that the bytes are as written, not that their values make sense, so
    // the body is still decoded and checked before the visitor sees it.
    if (std::optional<std::string> problem = DecodeBody(entry_bytes.substr(4, length), &entry)) {
      walk.damage = CountDamage{at, false, *problem};
      return walk;
    }
    ++walk.entries;
    visit(entry);
    at += crc_at + 4;
  }
  return walk;
}

}  // namespace

std::string CountHeader() {
  // The signature has no terminating zero, so its length must be given.
  std::string out(kSignature, sizeof kSignature);
  platform::Append32(&out, kVersion);
  // The CRC-32 is worked out over the first 12 bytes before Append32 adds it to the same string.
  platform::Append32(&out, platform::Crc32(out));
  return out;
}

// Checks nothing itself. For an applied count the caller must give titlesCounted + titlesZeroed
// equal to the number of lines, the counted lines first, or the walk will report the entry as
// damaged.
std::string EncodeEntry(const CountEntry& e) {
  std::string body;
  if (!e.applied) {
    body += 'S';
    PutText(&body, e.scan.isbn, kIsbnWidth);
    body += static_cast<char>(e.scan.how);
    platform::Append32(&body, static_cast<uint32_t>(e.scan.quantity));
  } else {
    const AppliedCount& c = e.count;
    body += 'A';
    PutText(&body, c.date, kDateWidth);
    PutText(&body, c.time, kTimeWidth);
    body += c.uncountedToZero ? 'Y' : 'N';
    platform::Append32(&body, static_cast<uint32_t>(c.lines.size()));
    platform::Append32(&body, c.titlesCounted);
    platform::Append32(&body, c.titlesZeroed);
    for (int64_t n : {c.copiesBefore, c.copiesCounted, c.copiesZeroed, c.inventoryValueCents}) {
      platform::Append64(&body, static_cast<uint64_t>(n));
    }
    for (const AppliedLine& line : c.lines) {
      PutText(&body, line.isbn, kIsbnWidth);
      body += line.counted ? 'C' : 'Z';
      platform::Append32(&body, static_cast<uint32_t>(line.onHandBefore));
      platform::Append32(&body, static_cast<uint32_t>(line.countedQuantity));
    }
  }
  std::string entry;
  platform::Append32(&entry, static_cast<uint32_t>(body.size()));
  entry += body;
  platform::Append32(&entry, platform::Crc32(entry));
  return entry;
}

CountWalk WalkCountBytes(std::string_view file,
                         const std::function<void(const CountEntry&)>& visit) {
  // Walk asks for ranges within the size it was given, so substr returns all n bytes.
  const ReadBytes read = [file](uint64_t offset, size_t n, std::string* out) {
    out->assign(file.substr(static_cast<size_t>(offset), n));
    return true;
  };
  return Walk(file.size(), read, visit);
}

CountWalk WalkCounts(platform::FileSystem& files,
                     const std::function<void(const CountEntry&)>& visit) {
  // A missing file is a sound result with no entries: present is false and readable stays true.
  if (!files.Exists(kCountFileName)) return {};
  CountWalk unreadable;
  unreadable.present = true;
  unreadable.readable = false;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.Open(kCountFileName, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
    return unreadable;
  }
  const ReadBytes read = [&file](uint64_t offset, size_t n, std::string* out) {
    out->resize(n);
    return file->ReadAt(offset, out->data(), n) == IoStatus::kOk;
  };
  return Walk(size, read, visit);
}

std::string DescribeDamage(const CountDamage& d) {
  // Entries start at offset 16, so offset 0 can mean the header alone.
  if (d.offset == 0) return d.problem;
  return std::string(d.torn ? "the last entry" : "the entry") + " at offset " +
         std::to_string(d.offset) + " is damaged: " + d.problem + "; nothing after it can be read";
}

IoStatus CountFile::Open(platform::FileSystem& files) {
  return platform::OpenCreatingEmpty(files, kCountFileName, &file_);
}

// Open must have succeeded first, since the append goes through file_.
CountFile::Appended CountFile::Append(const CountEntry& entry, IoStatus* io) {
  // Only ever append to a count file: another file under this name is left as it is.
  return platform::AppendAfterHeader(file_.get(), CountHeader(), EncodeEntry(entry), io);
}

}  // namespace qm::stock_counts
