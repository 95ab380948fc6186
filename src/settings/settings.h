// The shop's settings: what the owner may set in quillmark.conf beside the six stored files (or
// in the environment, which overrides the file), their defaults and their bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_printer.h"

namespace qm::settings {

constexpr const char* kSettingsFile = "quillmark.conf";

// The most records a key file surely holds: its node numbers are 16 bits (nodes 1 to 65,535),
// and a node that is not the root keeps at least half of the entries a node can hold less one
// (a thinner one is merged with its neighbour), so every node carries at least that many keys.
constexpr int64_t MostKeysHeld(int key_length) {
  return 65535LL * ((509 / (key_length + 5) - 1) / 2);
}
// The title index (51-byte keys, 9 entries a node) bounds the items: 262,140; the customer index
// (31-byte keys, 14 entries a node) bounds the customers: 393,210. The data files' 24-bit record
// numbers and the indexes' 24-bit key counts allow more than either.
constexpr int64_t kMostItems = MostKeysHeld(51);
constexpr int64_t kMostCustomers = MostKeysHeld(31);
static_assert(kMostItems == 262140 && kMostCustomers == 393210);

// The program clock's offset may move it by at most a hundred years either way.
constexpr int64_t kMostClockOffset = 100LL * 36525 * 864;

// The limits the shop's files have always had: 1,001 items and 501 customers.
constexpr int kDefaultItemLimit = 1001;
constexpr int kDefaultCustomerLimit = 501;

struct Settings {
  // Printer port 1's destination, as platform::MakePrinter takes it ("" is LPT1.TXT).
  std::string printer;
  platform::PrintFormat print_format = platform::PrintFormat::kRaw;
  // The lines a page of a text print job holds at the printer's queue (print_format = text): the
  // lists' page breaks are laid out on pages of this length.
  int text_page_lines = platform::kDefaultTextPageLines;
  // The backups folder (beside the shop's files unless absolute) and how many backups it keeps.
  std::string backups = "backups";
  int backups_keep = 60;
  // The most items and customers the files take: an Add is refused once this many are on file.
  int item_limit = kDefaultItemLimit;
  int customer_limit = kDefaultCustomerLimit;
  // Seconds from the host's clock to the program's, as F7 last set it; unset when the file names
  // none (the program clock then starts on the host's).
  std::optional<int64_t> clock_offset;
};

}  // namespace qm::settings
