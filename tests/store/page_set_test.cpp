// The write-back's set of pages answers as an ordered set does: random adds and removals, over
// numbers that cross word boundaries and grow the bitmap, checked against std::set after each
// step, with the first-n visit a slice makes.
#include "store/page_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace qm::store {
namespace {

std::vector<uint32_t> First(const PageSet& pages, size_t limit) {
  std::vector<uint32_t> out;
  pages.VisitFirst(limit, [&](uint32_t n) { out.push_back(n); });
  return out;
}

TEST(PageSetTest, AnswersAsAnOrderedSet) {
  std::mt19937 random(7);
  PageSet pages;
  std::set<uint32_t> model;
  for (int step = 0; step < 5000; ++step) {
    // Mostly small numbers, so that adds meet pages already there; now and then a far one.
    const uint32_t n = random() % 10 == 0 ? random() % 100000 : random() % 300;
    if (random() % 3 == 0) {
      pages.Erase(n);
      model.erase(n);
    } else {
      pages.Insert(n);
      model.insert(n);
    }
    ASSERT_EQ(pages.size(), model.size());
    ASSERT_EQ(pages.empty(), model.empty());
    ASSERT_EQ(pages.Contains(n), model.count(n) == 1);
    if (step % 97 == 0) {
      const size_t limit = random() % 400;
      std::vector<uint32_t> expected;
      for (uint32_t m : model) {
        if (expected.size() == limit) break;
        expected.push_back(m);
      }
      ASSERT_EQ(First(pages, limit), expected) << "step " << step;
    }
  }
  pages.Clear();
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(First(pages, 10).empty());
  pages.Erase(63);  // past the end after a clear: nothing happens
  pages.Insert(63);
  pages.Insert(64);
  EXPECT_EQ(First(pages, 10), (std::vector<uint32_t>{63, 64}));
}

}  // namespace
}  // namespace qm::store
