// The stock menu's two keys, F11 and Alt-K, taken wherever a function key is: at the register's
// customer prompt, on the inventory screen, in the lists and the utilities menus.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "shell/classify_key.h"
#include "shell/program.h"
#include "shop.h"

namespace qm::shell {
namespace {

using harness::Shop;

constexpr const char* kMenuTitle = "STOCK IN AND COUNTS";

TEST(StockMenuKey, BothKeysLeadToTheMenuFromEveryScreen) {
  struct Case {
    const char* from;  // the key that reaches the screen first; none for the register
    const char* key;
  };
  // An empty inventory opens in Add, whose editor keeps every function key but Esc and F10 (as
  // it keeps F2 to F9): an item saved with F10 leads to the command prompt.
  for (const Case& c :
       {Case{"", "F11"}, Case{"", "Alt-K"}, Case{"F1", "F11"}, Case{"F1", "Alt-K"},
        Case{"F2", "Alt-K"}, Case{"F9", "F11"}, Case{"F9", "Alt-K"}, Case{"F4", "F11"}}) {
    SCOPED_TRACE(std::string(c.from) + " then " + c.key);
    Shop shop;
    if (*c.from != '\0') shop.Type(c.from);
    if (std::string(c.from) == "F1") shop.Type("0306406152", "Enter", "DUNE", "F10");
    shop.Type(c.key);
    shop.Run();
    EXPECT_TRUE(shop.ScreenHas(kMenuTitle)) << shop.Screen();
  }
}

TEST(StockMenuKey, TheMenuLeadsOnByFunctionKeyAndShowsItselfAgainAfterEsc) {
  Shop shop;
  shop.Type("F11", "Esc");
  shop.Then([&] { EXPECT_TRUE(shop.ScreenHas(kMenuTitle)) << shop.Screen(); });
  shop.Type("F1");
  shop.Run();
  EXPECT_EQ(shop.ScreenNumber(), 3);  // the inventory screen
}

TEST(StockMenuKey, AFunctionKeyThatEndsAnOptionLeavesTheMenuForItsActivity) {
  Shop shop;
  shop.Type("F11", "2", "Enter");  // counting the shelves
  shop.Then([&] { EXPECT_FALSE(shop.ScreenHas(kMenuTitle)) << shop.Screen(); });
  shop.Type("F2");
  shop.Run();
  EXPECT_TRUE(shop.ScreenHas("Print Full Inventory List")) << shop.Screen();
}

TEST(StockMenuKey, ClassifiedAsTheStockMenuAndAsAFunctionKey) {
  for (const platform::Key key : {platform::key::kF11, platform::Key::Alt('K')}) {
    EXPECT_TRUE(IsStockMenuKey(key)) << key;
    EXPECT_TRUE(IsFunctionKey(key)) << key;
  }
  EXPECT_FALSE(IsStockMenuKey(platform::key::kF10));
  EXPECT_FALSE(IsStockMenuKey(platform::Key::Alt('J')));
}

}  // namespace
}  // namespace qm::shell
