// The key classifier, the help screen and ClearPageLines.
#include "shell/classify_key.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "shell/general_page.h"
#include "shell/program.h"
#include "shop.h"

namespace qm::shell {
namespace {

using harness::Shop;
using platform::Key;
using platform::KeyText;

struct Classified {
  Key pending;
  bool taken = false;
  Key key_after;
  int screen = 0;  // the screen up when the classifier returned
};

// Classifies `key` inside a run, after F5 was made pending; a help screen takes one more key.
Classified Classify(Shop& shop, Key key) {
  Classified result;
  shop.Type("Enter");  // for the help screen, should it come up
  shop.RunActivity([&](Program& program) {
    program.PendingKey = platform::key::kF5;
    program.screen.ShowScreen(3);
    result.key_after = key;
    result.taken = ClassifyKey(program, result.key_after);
    result.pending = program.PendingKey;
    result.screen = program.screen.CurrentScreen();
  });
  return result;
}

TEST(ClassifyKey, FunctionKeysBecomeThePendingKey) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    Shop shop;
    const Classified c = Classify(shop, platform::key::F(n));
    EXPECT_EQ(c.pending, platform::key::F(n));
    EXPECT_TRUE(c.taken);
    EXPECT_EQ(c.screen, 3);
    EXPECT_EQ(shop.KeysLeft(), 1u);
  }
}

TEST(ClassifyKey, EscAndAltQAskToQuitAlike) {
  for (const Key key : {platform::key::kEsc, Key::Alt('Q')}) {
    Shop shop;
    const Classified c = Classify(shop, key);
    EXPECT_EQ(c.pending, QuitRequest());
    EXPECT_EQ(QuitRequest(), KeyText("\0c", 2));
    EXPECT_TRUE(c.taken);
    EXPECT_EQ(c.key_after, key);
  }
}

TEST(ClassifyKey, HelpKeysShowTheHelpScreenAndWaitForAKey) {
  struct Case {
    Key key;
    Key key_after;
  };
  const Key upper_h = Key::Character('H');
  for (const Case& test : {Case{upper_h, upper_h}, Case{Key::Character('h'), Key::Character('h')},
                           Case{Key::Alt('H'), upper_h}}) {
    SCOPED_TRACE(test.key.Name());
    Shop shop;
    const Classified c = Classify(shop, test.key);
    EXPECT_EQ(c.screen, 1);  // help stays up: the caller puts its screen back
    EXPECT_FALSE(c.taken);
    EXPECT_EQ(c.pending, platform::key::kF5);
    EXPECT_EQ(c.key_after, test.key_after);
    EXPECT_EQ(shop.KeysLeft(), 0u);  // the key read on the help screen is discarded
    EXPECT_TRUE(shop.ScreenHas("HELP  SCREEN")) << shop.Screen();
  }
}

TEST(ClassifyKey, OtherKeysChangeNothing) {
  for (const char* name : {"a", "G", "1", "Enter", "Tab", "Up", "PgDn", "Alt-S", "Alt-C", "Del"}) {
    SCOPED_TRACE(name);
    Shop shop;
    const Key key = Key::Named(name);
    const Classified c = Classify(shop, key);
    EXPECT_EQ(c.pending, platform::key::kF5);
    EXPECT_FALSE(c.taken);
    EXPECT_EQ(c.key_after, key);
    EXPECT_EQ(c.screen, 3);
    EXPECT_EQ(shop.KeysLeft(), 1u);
  }
}

TEST(ClearPageLines, BlanksTheTextLinesAndLeavesFrameTitleAndPrompt) {
  Shop shop;
  std::string title;
  std::string prompt;
  shop.RunActivity([&](Program& program) {
    program.screen.ShowScreen(5);
    title = shop.Row(1);
    for (int field = 1; field <= 21; ++field) program.screen.PutField(std::string(80, 'x'), field);
    prompt = shop.Row(24);
    ClearPageLines(program);
  });
  for (int row = 6; row <= 20; ++row) {
    EXPECT_EQ(shop.Text(row, 13, 54), std::string(54, ' ')) << row;
    EXPECT_EQ(shop.Attribute(row, 13), 0x0F);
  }
  EXPECT_EQ(shop.Row(1), title);
  EXPECT_EQ(shop.Row(24), prompt);
  EXPECT_EQ(shop.Text(22, 33, 8), "xxxxxxxx");  // the entry row is not a text line
}

}  // namespace
}  // namespace qm::shell
