// The headless shop itself: scripts, checks in the middle of a script, the screen accessors and
// the shop folder.
#include "shop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "shell/run.h"

namespace qm::harness {
namespace {

// An activity that records the names of the keys it reads until F9, which it hands on.
struct KeyRecorder {
  std::vector<std::string> names;
  shell::Activity Activity() {
    // The activity keeps a pointer to this recorder, so the recorder has to outlive the run.
    return [this](shell::Program& program) {
      for (;;) {
        const platform::Key key = program.keyboard().ReadKey();
        // Recorded before the test for F9, which is why F9 is the last name in each expected list.
        names.push_back(key.Name());
        if (key == platform::key::kF9) {
          program.PendingKey = key;
          return;
        }
      }
    };
  }
};

TEST(Shop, KeyNamesAreKeysAndOtherArgumentsAreTypedCharacterByCharacter) {
  Shop shop;
  KeyRecorder recorder;
  // "03064" and "ab" name no key, so they become five keys and two keys. The other arguments are
  // one key each.
  shop.Type("F1", "A", "03064", "Enter", "Ctrl-End", "Alt-S", "Space", "ab", "F9");
  shop.RunActivity(recorder.Activity());
  EXPECT_EQ(recorder.names,
            (std::vector<std::string>{"F1", "A", "0", "3", "0", "6", "4", "Enter", "Ctrl-End",
                                      "Alt-S", "Space", "a", "b", "F9"}));
}

TEST(Shop, TypeKeyAppendsAKeyAsItIs) {
  Shop shop;
  KeyRecorder recorder;
  // The code given here and the name "Ctrl-End" stand for the same key, as the recorded name
  // shows.
  shop.TypeKey(platform::Key::Scan(117)).TypeKey(platform::key::kF9);
  shop.RunActivity(recorder.Activity());
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Ctrl-End", "F9"}));
}

TEST(Shop, ChecksRunWhenTheProgramAsksForTheNextKey) {
  Shop shop;
  std::vector<std::string> seen;
  shop.SetActivity(5, [&](shell::Program& program) {
    // The loop has no exit of its own; it ends when ReadKey finds the script used up, hence the
    // exit status expected below. Step 0 is printed before x is read, step 2 after y and step 3
    // after z.
    for (int i = 0;; ++i) {
      program.console().Print(1, 1, "step " + std::to_string(i));
      program.keyboard().ReadKey();
    }
  });
  shop.Then([&] { seen.push_back(shop.Text(0, 0, 6)); });
  shop.Type("x", "y").Then([&] { seen.push_back(shop.Text(0, 0, 6)); });
  // Filed at the same count as the check before it, since no key was typed between them.
  shop.Then([&] { seen.push_back("same point"); });
  shop.Type("z");
  EXPECT_EQ(shop.Run(), shell::kExitScriptUsedUp);
  EXPECT_EQ(seen, (std::vector<std::string>{"step 0", "step 2", "same point"}));
  EXPECT_EQ(shop.Text(0, 0, 6), "step 3");
}

TEST(Shop, ScreenAccessorsCountFromZero) {
  Shop shop;
  shop.RunActivity([](shell::Program& program) {
    program.console().Print(1, 1, "top left");
    // Print counts from 1, so this text starts at Cell(24, 74). SetCursor counts from 0 and its
    // values come back unchanged below.
    program.console().Print(25, 75, "right", 0x70);
    program.console().SetCursor(3, 4);
  });
  EXPECT_EQ(shop.Row(0).substr(0, 8), "top left");
  EXPECT_EQ(shop.Row(0).size(), 80u);
  EXPECT_EQ(shop.Text(24, 74, 5), "right");
  EXPECT_EQ(shop.Cell(24, 74).character, 'r');
  EXPECT_EQ(shop.Attribute(24, 74), 0x70);
  // The cell just left of the text keeps the normal attribute: the print coloured only its own
  // cells.
  EXPECT_EQ(shop.Attribute(24, 73), 0x07);
  EXPECT_EQ(shop.CursorRow(), 3);
  EXPECT_EQ(shop.CursorColumn(), 4);
  EXPECT_TRUE(shop.ScreenHas("top left"));
  EXPECT_FALSE(shop.ScreenHas("nowhere"));
  // Each of the 25 rows gives 80 characters and a line end, 2025 in all.
  EXPECT_EQ(shop.Screen().size(), 25u * 81u);
}

TEST(Shop, FieldReadsTheCurrentScreensField) {
  Shop shop;
  shop.RunActivity([](shell::Program& program) {
    program.screen.ShowScreen(5);
    program.screen.PutField("hello", 3);
  });
  EXPECT_EQ(shop.ScreenNumber(), 5);
  // Five letters and 49 blanks: the field is 54 characters long and is read back in full.
  EXPECT_EQ(shop.Field(3), "hello" + std::string(49, ' '));
}

TEST(Shop, BellsAndPrintedBytesAddUpOverRuns) {
  Shop shop;
  shop.RunActivity([](shell::Program& program) {
    program.console().Bell();
    program.printer().Send('a');
  });
  // A second run builds a new program, but the console and the printer belong to the shop, so
  // their counts carry on.
  shop.RunActivity([](shell::Program& program) {
    program.console().Bell();
    program.printer().Send('b');
  });
  EXPECT_EQ(shop.Bells(), 2);
  EXPECT_EQ(shop.Printed(), "ab");
}

TEST(Shop, TheProgramSeesTheManualClock) {
  Shop shop;
  shop.clock().Set({2025, 7, 4, 9, 15, 0});
  int year = 0;
  shop.RunActivity([&](shell::Program& program) { year = program.clock().Now().year; });
  EXPECT_EQ(year, 2025);
}

TEST(Shop, FilesLiveInATemporaryFolderRemovedAtTheEnd) {
  std::string folder;
  {
    // The inner block ends the shop before the last check. The folder name is copied out because
    // folder() returns a reference into the shop.
    Shop shop;
    folder = shop.folder();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The length is given because a string made from the bare literal would stop at the zero byte.
    shop.WriteFile("NOTE.TXT", std::string("a\0b", 3));
    EXPECT_TRUE(shop.FileExists("NOTE.TXT"));
    EXPECT_EQ(shop.FileBytes("NOTE.TXT"), std::string("a\0b", 3));
    EXPECT_EQ(shop.FileBytes("MISSING.TXT"), "");
    EXPECT_FALSE(shop.FileExists("MISSING.TXT"));
    // With no keys the run ends at its first read, yet start-up has already made the store files.
    shop.Run();
    EXPECT_TRUE(shop.FileExists("QMKCUST.DAT"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Shop, TwoShopsRunSideBySide) {
  Shop first;
  Shop second;
  EXPECT_NE(first.folder(), second.folder());
  first.Type("Esc");
  first.Run();
  second.Run();
  EXPECT_TRUE(first.ScreenHas("Press  Alt Q  to Quit"));
  EXPECT_FALSE(second.ScreenHas("Press  Alt Q  to Quit"));
}

TEST(Shop, StoredRecordsAreReadBackThroughAFreshStore) {
  Shop shop;
  shop.RunActivity([](shell::Program& program) {
    for (const char* name : {"SMITH JOHN~", "ADAMS ANN~"}) {
      std::string key = name;
      std::string record = std::string(name) + " record";
      program.status = program.store.AddRecord(0, 0, key, record);
    }
  });
  EXPECT_EQ(shop.CheckFiles(), "");
  StoredRecords stored = shop.Stored();
  EXPECT_EQ(stored.open_status(), store::StoreStatus::kOk);
  EXPECT_EQ(stored.RecordCount(0), 2);
  EXPECT_EQ(stored.KeyCount(0), 2);
  EXPECT_EQ(stored.RecordCount(1), 0);
  // Added with SMITH first, read back with ADAMS first: the order is that of the keys, not of
  // entry.
  EXPECT_EQ(stored.Keys(0, 0), (std::vector<std::string>{"ADAMS ANN~", "SMITH JOHN~"}));
  const auto found = stored.Find(0, 0, "SMITH JOHN~");
  ASSERT_TRUE(found.has_value());
  // Only the 18 characters that were stored are compared, since the record comes back at its full
  // length of 196.
  EXPECT_EQ(found->substr(0, 18), "SMITH JOHN~ record");
  EXPECT_EQ(found->size(), 196u);
  EXPECT_FALSE(stored.Find(0, 0, "NOBODY").has_value());
  const std::vector<StoredEntry> all = stored.All(0, 0);
  ASSERT_EQ(all.size(), 2u);
  // All() leaves the keys at their full 31 characters; Keys() is what trims them.
  EXPECT_EQ(all[0].key.size(), 31u);
}

TEST(Shop, ReadingBackChangesNoFile) {
  Shop shop;
  shop.Run();
  const std::string before = shop.FileBytes("QMKCUST.KEY");
  {
    // The inner block makes the reader's destructor run before the comparison, so a write made
    // while letting go would show too.
    StoredRecords stored = shop.Stored();
    stored.Keys(0, 0);
  }
  EXPECT_EQ(shop.FileBytes("QMKCUST.KEY"), before);
}

}  // namespace
}  // namespace qm::harness
