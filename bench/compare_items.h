// The work of the store-against-SQLite comparison: the two record shapes of the shop and
// reproducible random items for them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace qm::bench {

// Inventory: a 233-byte record under a 10-byte ISBN key (the lookup) and a 51-byte title key
// (the order of the lists). Customers: a 196-byte record under a 31-byte name key.
struct Shape {
  const char* name;
  int record_length;
  int lookup_key_length;  // the key finds go by
  int order_key_length;   // the key walks go by; 0 when it is the lookup key
};
inline constexpr Shape kInventory{"inventory", 233, 10, 51};
inline constexpr Shape kCustomers{"customers", 196, 31, 0};

struct Item {
  std::string lookup_key;  // ISBN or customer name key
  std::string order_key;   // title key (inventory only)
  std::string record;
};

// count distinct items of the shape, in random order, from seed.
inline std::vector<Item> MakeItems(const Shape& shape, int count, uint32_t seed) {
  std::mt19937_64 random(seed);
  auto letters = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      // Words of 3 to 9 capital letters, as names and titles have.
      s += (i > 0 && random() % 6 == 0) ? ' ' : static_cast<char>('A' + random() % 26);
    }
    return s;
  };
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(count));
  std::unordered_set<std::string> seen;
  while (static_cast<int>(items.size()) < count) {
    Item item;
    if (shape.order_key_length > 0) {
      std::string isbn = std::to_string(random() % 10000000000ULL);
      item.lookup_key = std::string(10 - isbn.size(), '0') + isbn;
      item.order_key = letters(shape.order_key_length - 1) + "~";
      if (!seen.insert(item.order_key).second) continue;
    } else {
      item.lookup_key = letters(shape.lookup_key_length - 1) + "~";
    }
    if (!seen.insert(item.lookup_key).second) continue;
    item.record = item.lookup_key + item.order_key + " 12.95    3 ";
    item.record.resize(static_cast<size_t>(shape.record_length), ' ');
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace qm::bench
