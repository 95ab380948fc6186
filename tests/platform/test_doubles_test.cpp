// The scripted keyboard and the capturing printer that other layers' tests rely on.
#include <gtest/gtest.h>

#include "doubles/doubles.h"

namespace qm::platform {
namespace {

// The constructor and Type take a string that names a key as one key, and any other string
// character by character. The script here is therefore 5 named or single keys plus the 8
// characters of the date, 13 in all. A read past the last one throws instead of waiting.
TEST(ScriptedKeyboardTest, HandsOutNamedKeysThenEndsTheRun) {
  doubles::ScriptedKeyboard keyboard{"F1", "A", "0", "Enter"};
  keyboard.Type("Alt-Q", "12/21/90");
  std::vector<Key> read;
  while (keyboard.KeyPressed()) read.push_back(keyboard.ReadKey());
  std::vector<Key> expected = {key::kF1, Key::Character('A'), Key::Character('0'), key::kEnter,
                               Key::Alt('Q')};
  for (char c : std::string("12/21/90")) expected.push_back(Key::Character(c));
  EXPECT_EQ(read, expected);
  EXPECT_EQ(keyboard.Consumed(), expected.size());
  try {
    keyboard.ReadKey();
    FAIL() << "no exception";
  } catch (const InputEnded& ended) {
    EXPECT_EQ(ended.reason, InputEnded::Reason::kScriptUsedUp);
  }
}

// TypeText skips the name lookup, so "F1" yields two character keys, where the constructor would
// yield key::kF1.
TEST(ScriptedKeyboardTest, TypeTextTakesNamesLiterally) {
  doubles::ScriptedKeyboard keyboard;
  keyboard.TypeText("F1");
  keyboard.TypeKey(Key::Scan(scan::kQuitRequest));
  EXPECT_EQ(keyboard.ReadKey(), "F");
  EXPECT_EQ(keyboard.ReadKey(), "1");
  EXPECT_EQ(keyboard.ReadKey(), Key::Scan(scan::kQuitRequest));
}

TEST(ScriptedKeyboardTest, RunsTheHooksBeforeEachKey) {
  doubles::ScriptedKeyboard keyboard{"a", "b"};
  int waits = 0;
  std::string seen;
  keyboard.SetBeforeWait([&] { ++waits; });
  keyboard.SetOnRead([&](Key key) { seen += key.Text(); });
  keyboard.ReadKey();
  keyboard.ReadKey();
  EXPECT_THROW(keyboard.ReadKey(), InputEnded);
  // The wait hook runs even for the read that finds the script used up, hence three waits but only
  // two keys seen.
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(seen, "ab");
}

TEST(CapturingPrinterTest, KeepsBytesAndAnswersTheChosenStatus) {
  doubles::CapturingPrinter printer;
  EXPECT_EQ(printer.Send('A'), kStatusReady);
  printer.QueueStatus(0x30);
  printer.SetStatus(kStatusNotReady);
  // A queued status answers one Send and takes precedence over SetStatus, even when that was
  // called later.
  EXPECT_EQ(printer.Send(' '), 0x30);
  EXPECT_EQ(printer.Send(8), kStatusNotReady);
  EXPECT_EQ(printer.Sent(), "A \b");
  printer.EndJob();
  // Nothing was sent since the last EndJob, so this one counts no job.
  printer.EndJob();
  EXPECT_EQ(printer.Jobs(), 1);
}

}  // namespace
}  // namespace qm::platform
