// Damaged last-receipt files for the register tests: a sound file with one thing wrong, what the
// file checker says of it and what the prompt line says.
#pragma once

#include <string>

#include "journal/last_receipt.h"

namespace qm::cash_register::testing {

struct DamageCase {
  const char* what;
  std::string (*damage)(std::string bytes);
  const char* problem;
  const char* brief;
};

inline const DamageCase kDamages[] = {
    {"ReceiptByteChanged",
     [](std::string b) {
       b[journal::kReceiptHeaderSize] ^= 0x20;
       return b;
     },
     "its CRC-32 does not match its contents", "bad CRC-32"},
    {"CrcChanged",
     [](std::string b) {
       b.back() ^= 1;
       return b;
     },
     "its CRC-32 does not match its contents", "bad CRC-32"},
    {"WrongSignature",
     [](std::string b) {
       b[0] = 'X';
       return b;
     },
     "does not begin with the receipt file's signature", "bad signature"},
    {"LengthPastTheEnd",
     [](std::string b) {
       b[13] = 0x10;  // 4096 more bytes than there are
       return b;
     },
     "names a receipt of 4107 bytes, which the file cannot hold", "bad length"},
    {"BytesAfterTheCrc", [](std::string b) { return b + std::string("\0\0x", 3); },
     "holds bytes other than zeros after its receipt", "junk at the end"},
    {"CutShort", [](std::string b) { return b.substr(0, 19); },
     "is 19 bytes long, too short for a header and a CRC-32", "too short"},
    {"FarTooLong", [](std::string b) { return b + std::string(70000, '\0'); },
     "is 70031 bytes long, more than a receipt takes", "too long"},
};

// A sound receipt file with one of the damages above.
inline std::string DamagedReceiptFile(const DamageCase& damage) {
  return damage.damage(journal::EncodeLastReceipt({12, "A receipt\r\n"}));
}

}  // namespace qm::cash_register::testing
