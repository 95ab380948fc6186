// QMKRCPT.DAT: the receipt of the last finished transaction of the register (a sale, a paid-out
// or a payment received on account), kept beside the shop's files so that it can be printed
// again, also after a restart. It is written in the same store transaction as the posting it
// belongs to, so the receipt on file is always that of the last posting on file.
//
// Layout (numbers little-endian):
//   offset  size  meaning
//   0       8     signature "QMKRCP\r\n"
//   8       4     invoice number the receipt shows (signed 32-bit)
//   12      4     length L of the receipt's bytes (at most kMaxLastReceiptBytes)
//   16      L     the receipt's bytes exactly as sent to the printer: code page 437 text, each
//                 line ended by CR LF, the printer's control sequences included (the readiness
//                 test's blank and backspace are not part of the receipt)
//   16+L    4     CRC-32 (zlib's) of bytes 0 .. 15+L
//   20+L    ...   zero bytes up to the end of the file: what is left of a longer earlier receipt
//                 (the file is only ever written over, never cut, so that the store can undo a
//                 write with the rest of its transaction)
// A missing file, or an empty one (created, its first write undone), holds no receipt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "store/store_checker.h"

namespace qm::journal {

inline constexpr const char* kLastReceiptFileName = "QMKRCPT.DAT";
inline constexpr size_t kReceiptHeaderSize = 16;
inline constexpr size_t kReceiptCrcSize = 4;
// Far more than the 34 lines of a receipt take; a larger length is damage.
inline constexpr size_t kMaxLastReceiptBytes = 64 * 1024;

struct LastReceipt {
  int32_t invoiceNumber = 0;
  std::string bytes;  // as sent to the printer
};

// The file's bytes for a receipt: header, receipt, CRC-32 (no trailing zeros).
std::string EncodeLastReceipt(const LastReceipt& receipt);

enum class ReceiptOnFile {
  kReceipt,     // a sound receipt
  kNone,        // no file, or an empty one
  kUnreadable,  // the file is there but cannot be read
  kDamaged,     // the bytes are not a receipt of this layout
};

struct ReadReceipt {
  ReceiptOnFile state = ReceiptOnFile::kNone;
  LastReceipt receipt;  // when state is kReceipt
  std::string problem;  // when kDamaged: what is wrong, in words ("its CRC-32 does not match")
  std::string brief;    // when kDamaged: the same in a few words for the prompt line ("bad CRC-32")
};

// Decodes the whole content of the file. Nothing in it is trusted: the signature, the length
// against the file's size and the limit, the CRC-32 and the zeros after it are all checked.
ReadReceipt DecodeLastReceipt(std::string_view file_bytes);

// Reads QMKRCPT.DAT from files.
ReadReceipt ReadLastReceipt(platform::FileSystem& files);

// QMKRCPT.DAT opened for one posting. The caller opens it through the store's files before the
// store transaction begins and keeps this object until the transaction has ended (committed or
// rolled back), since the store undoes a write through the file it was made with.
class LastReceiptFile {
 public:
  LastReceiptFile() = default;
  LastReceiptFile(const LastReceiptFile&) = delete;
  LastReceiptFile& operator=(const LastReceiptFile&) = delete;

  // Opens the file, creating it empty first when it is missing (an empty file holds no receipt,
  // so a create outside the transaction leaves nothing to undo).
  platform::IoStatus Open(platform::FileSystem& files);
  // Writes the receipt over the file from offset 0 (zeros over what a longer earlier receipt
  // leaves after it) and forces it to disk. Any failure answers its status; the caller then
  // undoes its transaction.
  platform::IoStatus Write(const LastReceipt& receipt);

 private:
  std::unique_ptr<platform::File> file_;
};

// The check of quillmark-check: no findings when the file is missing, empty or sound; an error
// naming QMKRCPT.DAT and what is wrong when it cannot be read or is damaged.
std::vector<store::Finding> CheckLastReceipt(platform::FileSystem& files);

}  // namespace qm::journal
