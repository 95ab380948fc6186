// Keys as a clerk's hands press them, at random: function keys, command letters, digits, the
// ISBNs and names of a small stock (so that finds, sales and deletes meet stored records), Enter,
// Esc, the cursor keys, PgUp/PgDn and Alt keys. The monkey session draws them from a seed; the
// whole-program fuzz target draws them from its input bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/keys.h"

namespace qm::reliability {

// The ISBNs the monkey types: few enough that adds, finds, sales and deletes keep meeting.
const std::vector<std::string>& MonkeyIsbns();

// One pick from the weighted table: `choice` selects the kind of key, `detail` which one of it.
// Appends one key or a short burst (an ISBN, a name, an amount) to `keys`.
void AppendMonkeyKeys(uint32_t choice, uint32_t detail, std::vector<platform::Key>* keys);

// A seeded stream of monkey keys.
class Monkey {
 public:
  explicit Monkey(uint64_t seed) : random_(seed) {}
  // At least n more keys.
  std::vector<platform::Key> Keys(size_t n);

 private:
  std::mt19937_64 random_;
};

// The fuzz target's keys: each pair of input bytes is one pick (choice, detail).
std::vector<platform::Key> KeysFromBytes(const uint8_t* data, size_t size);

}  // namespace qm::reliability
