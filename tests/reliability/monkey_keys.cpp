// The monkey's weighted key table.
#include "monkey_keys.h"

#include <array>
#include <string>

namespace qm::reliability {
namespace {

using platform::Key;

// Turns pairs of numbers into key presses: the first picks a kind of key by weight, the second
// picks one within that kind. Monkey cuts both from one 64-bit random draw, KeysFromBytes takes
// them from two input bytes, and both go through AppendMonkeyKeys. The same numbers give the same
// keys, so a seed or an input can be replayed. Reordering a table or changing a weight alters what
// an old seed or input types.
void Text(const std::string& text, std::vector<Key>* keys) {
  for (char c : text) keys->push_back(Key::Character(c));
}

const char* const kNames[] = {"Smith",      "SMITH",        "Baker",     "! CASH",
                              "! PAID-OUT", "! REC'D ACCT", "Moby Dick", "moby dick",
                              "A Tale",     "Zed",          "Ann",       "Bob"};
const char* const kAmounts[] = {"12.95", "5",  "0.05",  "100", "-3", "999.99",
                                "1e9",   ".5", "20.00", "1",   "0",  "7.5"};
const char kCommandLetters[] = "ACDFGYNPRTQSXHMLEBIUZ";
const int kExtendedKeys[] = {platform::scan::kUp,     platform::scan::kDown, platform::scan::kLeft,
                             platform::scan::kRight,  platform::scan::kPgUp, platform::scan::kPgDn,
                             platform::scan::kHome,   platform::scan::kEnd,  platform::scan::kDel,
                             platform::scan::kCtrlEnd};
const char kAltLetters[] = "QHSDPCAXMB";

// Kinds of key and their weights (out of the total): what a clerk's day is made of.
enum Kind {
  kFunctionKey,
  kCommandLetter,
  kDigit,
  kIsbn,
  kName,
  kAmount,
  kEnterKey,
  kEscKey,
  kCursorKey,
  kAltKey,
  kOtherCharacter,
  kKindCount
};
// The weights stand in the order of Kind and add up to 90, so Enter is picked 20 times in 90. A
// kind added without a weight here would get 0 and never be picked.
constexpr std::array<uint32_t, kKindCount> kWeights = {9, 12, 12, 6, 3, 3, 20, 4, 14, 2, 5};

constexpr uint32_t TotalWeight() {
  uint32_t total = 0;
  for (uint32_t w : kWeights) total += w;
  return total;
}

template <typename T, size_t N>
const T& Pick(const T (&table)[N], uint32_t detail) {
  return table[detail % N];
}

}  // namespace

const std::vector<std::string>& MonkeyIsbns() {
  static const std::vector<std::string> isbns = {
      "0306406152", "030640615X", "0000000001", "0000000002", "0000000003", "1234567890",
      "0140449132", "0451526538", "0679783261", "0743273567", "0061120081", "0316769487"};
  return isbns;
}

void AppendMonkeyKeys(uint32_t choice, uint32_t detail, std::vector<Key>* keys) {
  // Walks down the weights until the remainder falls inside one. With choice 115 the remainder is
  // 25; less 9 is 16, less 12 is 4, and 4 is below 12, so the kind is kDigit.
  uint32_t at = choice % TotalWeight();
  int kind = 0;
  while (at >= kWeights[static_cast<size_t>(kind)]) at -= kWeights[static_cast<size_t>(kind++)];
  switch (kind) {
    case kFunctionKey:
      keys->push_back(platform::key::F(static_cast<int>(detail % 10) + 1));
      break;
    case kCommandLetter: {
      // sizeof counts the closing null, hence the 1 taken off. Detail 0x80 is 128, and 128 % 21 is
      // 2, which gives D; the set bit then makes it d.
      const char letter = kCommandLetters[detail % (sizeof kCommandLetters - 1)];
      keys->push_back(Key::Character((detail & 0x80) ? static_cast<char>(letter + 32) : letter));
      break;
    }
    case kDigit:
      keys->push_back(Key::Character(static_cast<char>('0' + detail % 10)));
      break;
    case kIsbn:
      Text(MonkeyIsbns()[detail % MonkeyIsbns().size()], keys);
      if (detail & 0x100) keys->push_back(Key::Character(platform::kEnter));
      break;
    case kName:
      Text(Pick(kNames, detail), keys);
      break;
    case kAmount:
      Text(Pick(kAmounts, detail), keys);
      break;
    case kEnterKey:
      keys->push_back(Key::Character(platform::kEnter));
      break;
    case kEscKey:
      keys->push_back(Key::Character(platform::kEsc));
      break;
    case kCursorKey:
      keys->push_back(Key::Scan(Pick(kExtendedKeys, detail)));
      break;
    case kAltKey:
      keys->push_back(Key::Alt(kAltLetters[detail % (sizeof kAltLetters - 1)]));
      break;
    default: {
      // Tab, Backspace, a blank, punctuation, or any byte at all now and then.
      static const char kOthers[] = {
          platform::kTab, platform::kBackspace, ' ', '-', '.', '!', '~', '\''};
      if (detail % 16 == 0) {
        keys->push_back(Key::Character(static_cast<char>(detail >> 8)));
      } else {
        // The low four bits were spent on the test above, so the pick uses the bits after them:
        // 0x35 gives 3, the hyphen.
        keys->push_back(Key::Character(Pick(kOthers, detail >> 4)));
      }
      break;
    }
  }
}

std::vector<Key> Monkey::Keys(size_t n) {
  std::vector<Key> keys;
  // A burst can overshoot n. From n - 1 keys the longest, the 12 characters of "! REC'D ACCT",
  // ends at n + 11, within the spare 16.
  keys.reserve(n + 16);
  while (keys.size() < n) {
    const uint64_t draw = random_();
    AppendMonkeyKeys(static_cast<uint32_t>(draw), static_cast<uint32_t>(draw >> 32), &keys);
  }
  return keys;
}

std::vector<Key> KeysFromBytes(const uint8_t* data, size_t size) {
  std::vector<Key> keys;
  // An odd last byte has no partner and is dropped, so fewer than two bytes give no keys.
  for (size_t i = 0; i + 1 < size; i += 2) {
    // The multiplication repeats the byte in bits 8 to 15, which the Enter after an ISBN and the
    // any-byte case read: 0x30 becomes 0x3030.
    AppendMonkeyKeys(data[i], static_cast<uint32_t>(data[i + 1]) * 0x0101u, &keys);
  }
  return keys;
}

}  // namespace qm::reliability
