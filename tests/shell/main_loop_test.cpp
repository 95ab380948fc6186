// Start-up, the main loop on the pending key and the quit page.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "shell/classify_key.h"
#include "shell/run.h"
#include "shop.h"

namespace qm::shell {
namespace {

using harness::Shop;

constexpr const char* kQuitPrompt = "                  Press  Alt Q  to Quit or F1-F9 to Continue";

// Records which function key's activity ran, each reading one key and handing it on.
struct Recorder {
  std::vector<int> runs;
  // Replaces all ten activities. They hold a pointer to this Recorder, so it must stay in place
  // until the shop's last run is over.
  void Install(Shop& shop) {
    for (int n = 1; n <= 10; ++n) {
      shop.SetActivity(n, [this, n](Program& program) {
        runs.push_back(n);
        platform::Key key = program.keyboard().ReadKey();
        ClassifyKey(program, key);
      });
    }
  }
};

// The 5 comes from no typed key: F5 is pending from the start. Its activity reads F1, which makes
// 1 run next, and that one finds the script used up.
TEST(MainLoop, TheFirstActivityIsTheCashRegister) {
  Shop shop;
  Recorder recorder;
  recorder.Install(shop);
  shop.Type("F1");
  EXPECT_EQ(shop.Run(), kExitScriptUsedUp);
  EXPECT_EQ(recorder.runs, (std::vector<int>{5, 1}));
}

TEST(MainLoop, TheCashRegisterComesUpAtStart) {
  Shop shop;
  shop.Run();
  EXPECT_EQ(shop.ScreenNumber(), 2);
  EXPECT_TRUE(shop.ScreenHas("Enter Customers Name")) << shop.Screen();
}

// Ten keys give eleven runs, the first being the start's own. F5 is typed last so that the
// register is also reached by its key.
TEST(MainLoop, EachFunctionKeyRunsItsActivityAndF10IsTheRegister) {
  Shop shop;
  Recorder recorder;
  recorder.Install(shop);
  shop.Type("F1", "F2", "F3", "F4", "F6", "F7", "F8", "F9", "F10", "F5");
  shop.Run();
  EXPECT_EQ(recorder.runs, (std::vector<int>{5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 5}));
}

TEST(MainLoop, AnActivityReturningWithoutANewKeyIsEnteredAgain) {
  Shop shop;
  int entries = 0;
  shop.SetActivity(5, [&entries](Program& program) {
    // The pending key is left as it was, so the loop enters activity 5 again. The third entry
    // reads from an empty script, which ends the run.
    if (++entries < 3) return;  // returns at once, F5 still pending
    program.keyboard().ReadKey();
  });
  shop.Run();
  EXPECT_EQ(entries, 3);
}

// An empty entry could never read a key, so F5 would stay pending and the loop would go round for
// good. It has to throw instead.
TEST(MainLoop, AnEmptyTableEntryIsRefusedInsteadOfSpinning) {
  Shop shop;
  shop.SetActivity(5, nullptr);
  EXPECT_THROW(shop.Run(), std::logic_error);
}

TEST(QuitPage, EscShowsTheQuitPageWithABeep) {
  Shop shop;
  shop.Type("Esc");
  const int bells_before = shop.Bells();
  shop.Run();
  EXPECT_EQ(shop.ScreenNumber(), 5);
  const std::string prompt = kQuitPrompt;
  EXPECT_EQ(shop.Field(16), prompt + std::string(80 - prompt.size(), ' '));
  EXPECT_EQ(shop.Attribute(24, 0), 0x70);
  EXPECT_EQ(shop.Bells() - bells_before, 1);
  for (int line = 1; line <= 15; ++line) EXPECT_EQ(shop.Field(line), std::string(54, ' '));
}

TEST(QuitPage, AltQInAnActivityAlsoAsksToQuit) {
  Shop shop;
  shop.Type("F2", "Alt-Q");  // the inventory lists' menu hands Alt-Q to the key classifier
  shop.Run();
  EXPECT_TRUE(shop.ScreenHas("Press  Alt Q  to Quit")) << shop.Screen();
}

TEST(QuitPage, AltQOnTheQuitPageEndsWithStatusZero) {
  Shop shop;
  shop.Type("Esc", "Alt-Q", "F1");
  EXPECT_EQ(shop.Run(), kExitQuit);
  // F1 stays in the script.
  EXPECT_EQ(shop.KeysLeft(), 1u);  // nothing more is read after the quit
}

// The key only leaves the quit page and its own activity does not run: after Esc, F1 gives the
// runs 5, 5 and not 5, 1. Keys such as Up, PgDn and Alt-X do the same.
TEST(QuitPage, AnyFunctionKeyBringsBackTheCashRegister) {
  for (const char* key : {"F1", "F3", "F7", "F9", "F10", "Up", "PgDn", "Alt-X"}) {
    SCOPED_TRACE(key);
    Shop shop;
    Recorder recorder;
    recorder.Install(shop);
    shop.Type("Esc", key);
    shop.Run();
    EXPECT_EQ(recorder.runs, (std::vector<int>{5, 5}));
  }
}

TEST(QuitPage, AnOrdinaryKeyRedrawsThePageAndBeepsAgain) {
  Shop shop;
  Recorder recorder;
  recorder.Install(shop);
  int bells_on_page = 0;
  // Taken after the beep that came with Esc, so the counts below hold only the redraws: one for x,
  // two once Enter has followed.
  shop.Type("Esc").Then([&] { bells_on_page = shop.Bells(); });
  shop.Type("x").Then([&] {
    EXPECT_EQ(shop.Bells(), bells_on_page + 1);
    EXPECT_TRUE(shop.ScreenHas("Press  Alt Q  to Quit")) << shop.Screen();
  });
  shop.Type("Enter", "F3");
  shop.Run();
  EXPECT_EQ(shop.Bells(), bells_on_page + 2);
  EXPECT_EQ(recorder.runs, (std::vector<int>{5, 5}));
}

TEST(QuitPage, ThePendingKeyIsNeverCleared) {
  Shop shop;
  shop.Type("F7");
  shop.Run();
  EXPECT_EQ(shop.program().PendingKey, platform::key::F(7));
}

// The signals follow the shell's custom of 128 plus the signal number: hang-up is 1, interrupt 2
// and terminate 15, which gives 129, 130 and 143.
TEST(ExitStatus, EachWayTheKeyboardEndsHasItsStatus) {
  using Reason = platform::InputEnded::Reason;
  EXPECT_EQ(ExitStatusFor(Reason::kScriptUsedUp), kExitScriptUsedUp);
  EXPECT_EQ(ExitStatusFor(Reason::kHangUp), 129);
  EXPECT_EQ(ExitStatusFor(Reason::kInterrupt), 130);
  EXPECT_EQ(ExitStatusFor(Reason::kTerminate), 143);
}

}  // namespace
}  // namespace qm::shell
