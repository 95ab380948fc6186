// QMKDLVR.DAT: encoding and walking the entries, the delivery under way, and the append of one.
#include "deliveries/delivery_file.h"

#include <algorithm>

#include "platform/appended_file.h"
#include "platform/coding.h"

namespace qm::deliveries {

namespace {

using platform::Crc32;
using platform::IoStatus;

// Eight characters with no closing zero, so the length has to be given wherever a string is made
// from it.
constexpr char kSignature[8] = {'Q', 'M', 'K', 'D', 'L', 'V', '\r', '\n'};
constexpr uint32_t kVersion = 1;
constexpr size_t kDateWidth = 10, kTimeWidth = 8;
constexpr size_t kReadWindow = 256 * 1024;

void Number(std::string* out, uint64_t value, size_t size) {
  platform::AppendFixed(out, value, size);
}
// Longer text is cut and shorter text filled with blanks, since the reader finds each field by its
// width alone.
void Text(std::string* out, std::string_view text, size_t width) {
  const std::string_view cut = text.substr(0, width);
  *out += cut;
  out->append(width - cut.size(), ' ');
}

using Reader = platform::FieldReader;

void EncodeLine(std::string* out, const DeliveryLine& line) {
  Text(out, line.isbn, kIsbnWidth);
  Text(out, line.title, kTitleWidth);
  // The casts to unsigned keep the bit pattern of a negative number; DecodeLine casts back to the
  // signed type.
  Number(out, static_cast<uint32_t>(line.quantity), 4);
  Number(out, static_cast<uint64_t>(line.costCents), 8);
}

// Reads the fields in the order EncodeLine writes them. It does not report a short body itself:
// the caller has to ask in.ok() before relying on the line.
DeliveryLine DecodeLine(Reader& in) {
  DeliveryLine line;
  line.isbn = in.Text(kIsbnWidth);
  line.title = in.Text(kTitleWidth);
  line.quantity = static_cast<int32_t>(in.Number(4));
  line.costCents = static_cast<int64_t>(in.Number(8));
  return line;
}

bool KnownKind(char kind) { return kind == 'B' || kind == 'L' || kind == 'F' || kind == 'D'; }

// The body of an entry, or a problem in words.
std::optional<std::string> DecodeBody(std::string_view body, DeliveryEntry* e) {
  Reader in(body);
  const char kind = static_cast<char>(in.Number(1));
  // Checked before the cast, so that the switch below meets no kind it has no case for.
  if (!KnownKind(kind)) return "its kind of entry is unknown";
  e->kind = static_cast<EntryKind>(kind);
  e->date = in.Text(kDateWidth);
  e->time = in.Text(kTimeWidth);
  switch (e->kind) {
    case EntryKind::kBegun:
      e->supplier = in.Text(kSupplierWidth);
      break;
    case EntryKind::kLine:
      e->line = DecodeLine(in);
      // in.ok() is asked first, so that a body that is too short is reported as a wrong layout at
      // the end and not judged by values that were never read.
      if (in.ok() && e->line.quantity < 0) return "its line has a quantity below 0";
      break;
    case EntryKind::kFinished: {
      e->supplier = in.Text(kSupplierWidth);
      const uint64_t count = in.Number(4);
      // The count is held to 1 to kMaxLines before the loop uses it, and the loop also ends at the
      // first line that cannot be read.
      if (in.ok() && (count == 0 || count > kMaxLines)) return "its number of lines cannot be";
      for (uint64_t i = 0; i < count && in.ok(); ++i) e->lines.push_back(DecodeLine(in));
      e->copies = static_cast<int64_t>(in.Number(8));
      e->costCents = static_cast<int64_t>(in.Number(8));
      if (in.ok() && (e->copies != CopiesOf(e->lines) || e->costCents != CostOf(e->lines))) {
        return "its totals are not those of its lines";
      }
      break;
    }
    case EntryKind::kDropped:
      break;
  }
  // AtEnd refuses bytes left over after the last field, so a body must have exactly the length its
  // kind calls for.
  if (!in.ok() || !in.AtEnd()) return "its body does not have the deliveries' layout";
  return std::nullopt;
}

// Reads n bytes at an offset into *out; false when they cannot be read.
using ReadBytes = std::function<bool(uint64_t offset, size_t n, std::string* out)>;

// The order of the entries: each delivery's number in turn, begun once and first.
class Order {
 public:
  // A problem in words, or nothing; then takes the entry.
  std::optional<std::string> Take(const DeliveryEntry& e) {
    if (e.delivery != number_) return "its delivery number is out of turn";
    if (e.kind == EntryKind::kBegun && begun_) return "it begins a delivery already begun";
    if (e.kind != EntryKind::kBegun && !begun_) return "it comes before its delivery was begun";
    begun_ = true;
    if (e.kind == EntryKind::kFinished || e.kind == EntryKind::kDropped) {
      // A finished or dropped delivery uses up its number, and the next entry must begin the
      // following one.
      ++number_;
      begun_ = false;
    }
    return std::nullopt;
  }

 private:
  int32_t number_ = 1;
  bool begun_ = false;
};

// Each entry is read in two steps: its first 8 bytes for the length, then the whole of it. Failed
// reads set readable to false, while bytes that break the layout set damage; either one ends the
// walk.
DeliveriesWalk Walk(uint64_t size, const ReadBytes& read, const EntryVisitor& visit) {
  DeliveriesWalk walk;
  walk.present = true;
  if (size == 0) return walk;
  const std::string header = DeliveriesHeader();
  std::string bytes;
  // A file shorter than the header is read as far as it goes and then fails the comparison below,
  // because its bytes cannot equal the full header.
  if (!read(0, static_cast<size_t>(std::min<uint64_t>(size, kHeaderSize)), &bytes)) {
    walk.readable = false;
    return walk;
  }
  if (bytes != header) {
    walk.damage =
        DeliveryDamage{0,
                       bytes.size() < kHeaderSize || bytes.substr(0, 8) == header.substr(0, 8)
                           ? "its header is damaged"
                           : "it does not begin with the deliveries' signature",
                       false};
    return walk;
  }
  Order order;
  for (uint64_t at = kHeaderSize; at < size;) {
    DeliveryDamage damage{at, "", false};
    const uint64_t rest = size - at;
    // Even an entry with an empty body takes kFrameSize bytes, so a smaller rest can only be the
    // start of one.
    if (rest < kFrameSize) {
      walk.damage = DeliveryDamage{at, "it is cut short", true};
      return walk;
    }
    if (!read(at, 8, &bytes)) {
      walk.readable = false;
      return walk;
    }
    Reader frame(bytes);
    const uint64_t length = frame.Number(4);
    const auto number = static_cast<int32_t>(frame.Number(4));
    // Tested before the length is used, so a damaged length neither asks for a huge read nor
    // passes for an entry cut short.
    if (length > kMaxBodyBytes) {
      walk.damage = DeliveryDamage{at, "its length is more than an entry takes", false};
      return walk;
    }
    if (length + kFrameSize > rest) {
      walk.damage = DeliveryDamage{at, "it is cut short", true};
      return walk;
    }
    // A line entry has a body of 19 + 72 = 91 bytes, so its CRC-32 stands at 99 and the next entry
    // begins 103 bytes on.
    const size_t crc_at = 8 + static_cast<size_t>(length);
    // Reads again from the start of the entry, since the CRC-32 covers the length and number too.
    // Both were taken out of the frame before bytes is filled anew.
    if (!read(at, crc_at + 4, &bytes)) {
      walk.readable = false;
      return walk;
    }
    const std::string_view entry_bytes(bytes);
    Reader crc(entry_bytes.substr(crc_at, 4));
    DeliveryEntry entry;
    entry.delivery = number;
    std::optional<std::string> problem;
    if (Crc32(entry_bytes.substr(0, crc_at)) != crc.Number(4)) {
      problem = "its CRC-32 does not match its contents";
    } else {
      problem = DecodeBody(entry_bytes.substr(8, length), &entry);
    }
    // Only an entry that decoded well reaches the order check, as Take moves the order on when it
    // accepts one.
    if (!problem) problem = order.Take(entry);
    if (problem) {
      damage.problem = *problem;
      walk.damage = damage;
      return walk;
    }
    // The visitor gets an entry after all its checks have passed, but it may have been given many
    // before damage turns up further on. Callers must look at the returned walk as well.
    visit(entry);
    at += crc_at + 4;
  }
  return walk;
}

}  // namespace

int64_t CopiesOf(const std::vector<DeliveryLine>& lines) {
  int64_t copies = 0;
  for (const DeliveryLine& line : lines) copies += line.quantity;
  return copies;
}

int64_t CostOf(const std::vector<DeliveryLine>& lines) {
  int64_t cents = 0;
  // The cost is 64 bits wide, so the product is too: 3 copies at 1250 cents add 3750.
  for (const DeliveryLine& line : lines) cents += line.quantity * line.costCents;
  return cents;
}

std::string DeliveriesHeader() {
  std::string out(kSignature, sizeof kSignature);
  Number(&out, kVersion, 4);
  // The CRC-32 is taken over the 12 bytes written so far, before its own 4 bring the header to
  // kHeaderSize.
  Number(&out, Crc32(out), 4);
  return out;
}

// The order and widths of the fields must stay in step with DecodeBody, and a change to either
// makes files already written unreadable. A finished entry of 2 lines has a body of 19 + 16 + 4 +
// 144 + 16 = 199 bytes and takes 211 in the file.
std::string EncodeEntry(const DeliveryEntry& e) {
  std::string body;
  Number(&body, static_cast<uint8_t>(e.kind), 1);
  Text(&body, e.date, kDateWidth);
  Text(&body, e.time, kTimeWidth);
  switch (e.kind) {
    case EntryKind::kBegun:
      Text(&body, e.supplier, kSupplierWidth);
      break;
    case EntryKind::kLine:
      EncodeLine(&body, e.line);
      break;
    case EntryKind::kFinished:
      Text(&body, e.supplier, kSupplierWidth);
      Number(&body, e.lines.size(), 4);
      for (const DeliveryLine& line : e.lines) EncodeLine(&body, line);
      Number(&body, static_cast<uint64_t>(e.copies), 8);
      Number(&body, static_cast<uint64_t>(e.costCents), 8);
      break;
    case EntryKind::kDropped:
      break;
  }
  std::string entry;
  Number(&entry, body.size(), 4);
  Number(&entry, static_cast<uint32_t>(e.delivery), 4);
  entry += body;
  // Covers length, number and body, the same range Walk checks.
  Number(&entry, Crc32(entry), 4);
  return entry;
}

DeliveriesWalk DecodeDeliveries(std::string_view file, const EntryVisitor& visit) {
  const ReadBytes read = [file](uint64_t offset, size_t n, std::string* out) {
    out->assign(file.substr(static_cast<size_t>(offset), n));
    return true;
  };
  return Walk(file.size(), read, visit);
}

DeliveriesWalk WalkDeliveries(platform::FileSystem& files, const EntryVisitor& visit) {
  // A missing file is no failure: the walk comes back with present false, readable true and no
  // damage.
  if (!files.Exists(kDeliveriesFileName)) return {};
  DeliveriesWalk unreadable;
  unreadable.present = true;
  unreadable.readable = false;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.OpenReadOnly(kDeliveriesFileName, &file) != IoStatus::kOk ||
      file->Size(&size) != IoStatus::kOk) {
    return unreadable;
  }
  // The file is read a window at a time, so that a walk over years of small entries makes few
  // reads; the walk never asks for bytes past the end it was given.
  std::string window;
  uint64_t window_at = 0;
  const ReadBytes read = [&](uint64_t offset, size_t n, std::string* out) {
    // The window is filled again unless the whole request lies inside it, so an entry that crosses
    // its end is read anew from the entry's own start.
    if (offset < window_at || offset + n > window_at + window.size()) {
      // At least n bytes, so an entry larger than the window still fits, and at most what is left
      // of the file.
      const uint64_t want = std::min<uint64_t>(size - offset, std::max<size_t>(n, kReadWindow));
      window.resize(static_cast<size_t>(want));
      window_at = offset;
      if (file->ReadAt(offset, window.data(), window.size()) != IoStatus::kOk) {
        // Emptied so that no later request is answered from bytes that were not read properly.
        window.clear();
        return false;
      }
    }
    out->assign(window, static_cast<size_t>(offset - window_at), n);
    return true;
  };
  return Walk(size, read, visit);
}

std::string DescribeDamage(const DeliveryDamage& d) {
  // Entries start at kHeaderSize, so offset 0 can only mean the header, whose problem is already a
  // full phrase.
  if (d.offset == 0) return d.problem;
  if (d.torn) {
    return "the last entry, at offset " + std::to_string(d.offset) +
           ", is cut short (a write torn at the end of the file); the entries before it are sound";
  }
  return "the entry at offset " + std::to_string(d.offset) + " is damaged: " + d.problem +
         "; nothing after it can be read";
}

// A line states the quantity as it now stands and is not added to the old one: 3 and then 5 of an
// ISBN leave 5. A replaced line keeps its place, and a quantity of 0 for an ISBN not in the list
// changes nothing.
void ApplyLine(std::vector<DeliveryLine>* lines, const DeliveryLine& line) {
  const auto same = std::find_if(lines->begin(), lines->end(),
                                 [&](const DeliveryLine& l) { return l.isbn == line.isbn; });
  if (line.quantity == 0) {
    if (same != lines->end()) lines->erase(same);
  } else if (same != lines->end()) {
    *same = line;
  } else {
    lines->push_back(line);
  }
}

// Replays the entries in file order. After damage or a failed read the state holds what came
// before it, so state.walk must be checked before the delivery under way is relied on.
DeliveriesState ReadDeliveries(platform::FileSystem& files) {
  DeliveriesState state;
  state.walk = WalkDeliveries(files, [&](DeliveryEntry& e) {
    DeliveryUnderWay& now = state.underWay;
    switch (e.kind) {
      case EntryKind::kBegun:
        now.begun = true;
        now.supplier = e.supplier;
        now.date = e.date;
        break;
      case EntryKind::kLine:
        ApplyLine(&now.lines, e.line);
        break;
      case EntryKind::kFinished:
      case EntryKind::kDropped:
        ++(e.kind == EntryKind::kFinished ? state.finished : state.dropped);
        // Clears the lines, supplier and date, so nothing carries over. After delivery 4 ends, the
        // state shows number 5 with begun false until its first entry comes.
        now = DeliveryUnderWay{};
        now.delivery = e.delivery + 1;
        break;
    }
  });
  return state;
}

IoStatus DeliveryFile::Open(platform::FileSystem& files) {
  return platform::OpenCreatingEmpty(files, kDeliveriesFileName, &file_);
}

// The header is passed along for an empty file and for the check that this is a deliveries file.
// The order of entries is not checked here: one with a wrong number is written, and then stops
// every later walk.
DeliveryFile::Appended DeliveryFile::Append(const DeliveryEntry& entry, IoStatus* io) {
  return platform::AppendAfterHeader(file_.get(), DeliveriesHeader(), EncodeEntry(entry), io);
}

std::string AppendFailure(DeliveryFile::Appended appended) {
  switch (appended) {
    case DeliveryFile::Appended::kOk:
      return "";
    case DeliveryFile::Appended::kOtherFile:
      return std::string(kDeliveriesFileName) + " is not a deliveries file";
    case DeliveryFile::Appended::kFailed:
      break;
  }
  return std::string(kDeliveriesFileName) + " could not be written";
}

}  // namespace qm::deliveries
