// QMKRCPT.DAT: encoding, decoding, writing and checking the last receipt.
#include "journal/last_receipt.h"

#include <algorithm>
#include <cstring>

#include "platform/coding.h"

namespace qm::journal {

namespace {

using platform::IoStatus;

// Packs a receipt into one block with its own length and CRC-32, unpacks it again, and reads,
// writes and checks the file that holds it. Reading goes from the file's size to its bytes to the
// decoder, and the outcome is a state with its wording, which the check turns into a finding. For
// a posting, Open fills the file handle that Write then uses, so Open has to succeed first.
constexpr char kSignature[8] = {'Q', 'M', 'K', 'R', 'C', 'P', '\r', '\n'};
constexpr size_t kInvoiceAt = 8;
constexpr size_t kLengthAt = 12;
// The largest file a receipt and the zeros of a longer earlier one can make.
constexpr uint64_t kMaxFileSize = kReceiptHeaderSize + kMaxLastReceiptBytes + kReceiptCrcSize;

ReadReceipt Damaged(std::string problem, std::string brief) {
  return {ReceiptOnFile::kDamaged, {}, std::move(problem), std::move(brief)};
}

ReadReceipt TooLong(uint64_t size) {
  return Damaged("is " + std::to_string(size) + " bytes long, more than a receipt takes",
                 "too long");
}

}  // namespace

std::string EncodeLastReceipt(const LastReceipt& receipt) {
  std::string out(kReceiptHeaderSize, '\0');
  std::memcpy(out.data(), kSignature, sizeof kSignature);
  platform::Put32(out.data() + kInvoiceAt, static_cast<uint32_t>(receipt.invoiceNumber));
  platform::Put32(out.data() + kLengthAt, static_cast<uint32_t>(receipt.bytes.size()));
  out += receipt.bytes;
  // Taken while `out` ends with the receipt, so it covers the header and the bytes but not itself:
  // for a receipt of 100 bytes it covers bytes 0 to 115 and is stored at 116.
  const uint32_t crc = platform::Crc32(out);
  out.resize(out.size() + kReceiptCrcSize);
  platform::Put32(out.data() + out.size() - kReceiptCrcSize, crc);
  return out;
}

ReadReceipt DecodeLastReceipt(std::string_view file) {
  if (file.empty()) return {};
  // The reads at fixed offsets below rely on a whole header being there.
  if (file.size() < kReceiptHeaderSize + kReceiptCrcSize) {
    return Damaged(
        "is " + std::to_string(file.size()) + " bytes long, too short for a header and a CRC-32",
        "too short");
  }
  if (file.size() > kMaxFileSize) return TooLong(file.size());
  if (std::memcmp(file.data(), kSignature, sizeof kSignature) != 0) {
    return Damaged("does not begin with the receipt file's signature", "bad signature");
  }
  const uint32_t length = platform::Get32(file.data() + kLengthAt);
  // The limit is tested first, which keeps the sum small enough not to wrap. A file of 120 bytes
  // can hold a receipt of 100 at most (16 + 100 + 4).
  if (length > kMaxLastReceiptBytes ||
      kReceiptHeaderSize + length + kReceiptCrcSize > file.size()) {
    return Damaged(
        "names a receipt of " + std::to_string(length) + " bytes, which the file cannot hold",
        "bad length");
  }
  const size_t crc_at = kReceiptHeaderSize + length;
  if (platform::Crc32(file.substr(0, crc_at)) != platform::Get32(file.data() + crc_at)) {
    return Damaged("its CRC-32 does not match its contents", "bad CRC-32");
  }
  // Empty when the file ends with its CRC-32; any_of is then false and the file is sound.
  const std::string_view rest = file.substr(crc_at + kReceiptCrcSize);
  if (std::any_of(rest.begin(), rest.end(), [](char c) { return c != '\0'; })) {
    return Damaged("holds bytes other than zeros after its receipt", "junk at the end");
  }
  ReadReceipt read;
  read.state = ReceiptOnFile::kReceipt;
  read.receipt.invoiceNumber = static_cast<int32_t>(platform::Get32(file.data() + kInvoiceAt));
  read.receipt.bytes = std::string(file.substr(kReceiptHeaderSize, length));
  return read;
}

ReadReceipt ReadLastReceipt(platform::FileSystem& files) {
  if (!files.Exists(kLastReceiptFileName)) return {};
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.Open(kLastReceiptFileName, &file) != IoStatus::kOk ||
      file->Size(&size) != IoStatus::kOk) {
    return {ReceiptOnFile::kUnreadable, {}, {}, {}};
  }
  // A size beyond any receipt is told without reading it.
  if (size > kMaxFileSize) return TooLong(size);
  std::string bytes(size, '\0');
  // An empty file skips the read and goes to the decoder, which answers kNone.
  if (size > 0 && file->ReadAt(0, bytes.data(), bytes.size()) != IoStatus::kOk) {
    return {ReceiptOnFile::kUnreadable, {}, {}, {}};
  }
  return DecodeLastReceipt(bytes);
}

IoStatus LastReceiptFile::Open(platform::FileSystem& files) {
  return platform::OpenCreatingEmpty(files, kLastReceiptFileName, &file_);
}

IoStatus LastReceiptFile::Write(const LastReceipt& receipt) {
  if (!file_) return IoStatus::kError;
  // Refused before the file is touched, since the decoder would call a longer receipt damaged.
  if (receipt.bytes.size() > kMaxLastReceiptBytes) return IoStatus::kError;
  std::string bytes = EncodeLastReceipt(receipt);
  uint64_t size = 0;
  if (const IoStatus io = file_->Size(&size); io != IoStatus::kOk) return io;
  // Zeros cover what the earlier receipt leaves behind. A file of 120 bytes taking a receipt of 60
  // (80 encoded) gets 40 zeros; without them the decoder would find old bytes after the CRC-32.
  if (size > bytes.size()) bytes.resize(std::min<uint64_t>(size, kMaxFileSize), '\0');
  if (const IoStatus io = file_->WriteAt(0, bytes.data(), bytes.size()); io != IoStatus::kOk) {
    return io;
  }
  return file_->Sync();
}

std::vector<store::Finding> CheckLastReceipt(platform::FileSystem& files) {
  const ReadReceipt read = ReadLastReceipt(files);
  switch (read.state) {
    case ReceiptOnFile::kUnreadable:
      return {{store::Severity::kError, kLastReceiptFileName, "cannot be read"}};
    case ReceiptOnFile::kDamaged:
      return {{store::Severity::kError, kLastReceiptFileName, read.problem}};
    // Both a sound receipt and none at all come here.
    default:
      return {};
  }
}

}  // namespace qm::journal
