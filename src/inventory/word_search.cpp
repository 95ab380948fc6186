// The search by words: the bottom-line prompt, the list of the items found, and the command of
// the inventory screen that shows the item chosen.
#include "inventory/word_search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/entry_commands.h"
#include "inventory/entry_state.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/program.h"
#include "shell/screen/field_editor.h"
#include "shell/show_store_status.h"

namespace qm::inventory {

namespace {

namespace scan = platform::scan;
using records::InventoryRecord;
using Outcome = WordChoice::Outcome;

constexpr const char* kWordsPrompt = " Words to find: ";
constexpr int kWordsWidth = 60;
constexpr const char* kNothingFound = " No title or author holds those words...Press Any Key";
// The list inside the general page's box (1-based rows and columns): a heading, one item a row,
// and the count.
constexpr int kHeadingRow = 6;
constexpr int kFirstRow = 7;
constexpr int kRows = 16;
constexpr int kCountRow = 23;
constexpr int kLeftColumn = 2;
constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kHeading = 0x0F;
constexpr uint8_t kChosen = 0x70;
// A start line past the character box hides the cursor.
constexpr int kHiddenCursorLine = 32;
constexpr int kTitleWidth = 31;
constexpr int kAuthorWidth = 22;
constexpr const char* kKeysText = " Up/Down PgUp/PgDn Home/End: move    Enter: choose    Esc: back";

// The words typed on the bottom line; Esc, a blank line or a key the caller classifies end it.
struct Typed {
  platform::Key key;
  std::string words;
};

Typed AskWords(shell::Program& program, int prompt_field) {
  screen::ScreenEngine& engine = program.screen;
  engine.PutField(kWordsPrompt, prompt_field);
  const screen::ScreenField line = engine.Field(prompt_field);
  const auto label = static_cast<uint8_t>(std::string_view(kWordsPrompt).size());
  const screen::ScreenField field{line.row, static_cast<uint8_t>(line.column + label),
                                  static_cast<uint8_t>(line.length - label - 1), line.attribute};
  std::string buffer(screen::kEditWidth, ' ');
  for (;;) {
    const screen::EditOutcome edit =
        screen::EditInField(program.console(), program.keyboard(), field, buffer,
                            screen::FirstKey::kOvertypes, kWordsWidth, kWordsWidth);
    const platform::Key key = edit.key;
    if (key == platform::key::kEnter || key == platform::key::kTab) {
      return {key, buffer.substr(0, kWordsWidth)};
    }
    if (key == platform::key::kEsc || shell::IsFunctionKey(key) || key == platform::Key::Alt('Q')) {
      return {key, ""};
    }
    // Any other key leaves the words as they are.
  }
}

std::string Member(const std::string& record, std::string InventoryRecord::*member) {
  return std::string(records::SpanText(record, records::ItemSpan(member)));
}

std::string Heading() {
  return records::FitText("ISBN", 11) + records::FitText("Title", kTitleWidth + 1) +
         records::FitText("Author", kAuthorWidth + 1) + " Price OnHnd";
}

// A member without its blanks, right-aligned in `width`.
std::string Aligned(const std::string& record, std::string InventoryRecord::*member, size_t width) {
  std::string text = Member(record, member);
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return records::FitText(records::RightAlignText(text, width), width);
}

// One row of the list: ISBN, title, author, price with the sale mark, on hand: the 78 cells inside
// the box.
std::string ListRow(const std::string& record) {
  const bool on_sale = records::OnSale(record);
  const std::string price = on_sale ? Aligned(record, &InventoryRecord::salePrice, 6) + "*"
                                    : Aligned(record, &InventoryRecord::sellPrice, 6) + " ";
  return records::FitText(Member(record, &InventoryRecord::isbn), 10) + " " +
         records::FitText(Member(record, &InventoryRecord::name), kTitleWidth) + " " +
         records::FitText(Member(record, &InventoryRecord::author), kAuthorWidth) + " " + price +
         Aligned(record, &InventoryRecord::qtyOnHand, 5);
}

class HitList {
 public:
  HitList(shell::Program& program, std::vector<uint32_t> hits)
      : program_(program), hits_(std::move(hits)) {}

  WordChoice Run() {
    for (;;) {
      Show();
      platform::Key key = program_.keyboard().ReadKey();
      if (key == platform::key::kEnter) return Choose();
      if (key == platform::key::kEsc) return {};
      if (shell::IsFunctionKey(key) || key == platform::Key::Alt('Q')) {
        return {Outcome::kKey, "", key};
      }
      if (shell::IsHelpKey(key)) {
        shell::ShowHelp(program_);
        continue;
      }
      if (!Move(key.scan_code())) program_.console().Bell();
    }
  }

 private:
  int Count() const { return static_cast<int>(hits_.size()); }

  // The item a cursor key moves to from the one chosen; -1 for another key.
  int Target(int scan_code) const {
    const int last = Count() - 1;
    switch (scan_code) {
      case scan::kDown:
        return std::min(at_ + 1, last);
      case scan::kUp:
        return std::max(at_ - 1, 0);
      case scan::kPgDn:
        return std::min(at_ + kRows, last);
      case scan::kPgUp:
        return std::max(at_ - kRows, 0);
      case scan::kHome:
        return 0;
      case scan::kEnd:
        return last;
      default:
        return -1;
    }
  }

  // False (nothing moves) for another key, and at the end the key moves towards.
  bool Move(int scan_code) {
    const int to = Target(scan_code);
    if (to < 0 || to == at_) return false;
    at_ = to;
    if (at_ < top_) top_ = at_;
    if (at_ >= top_ + kRows) top_ = at_ - kRows + 1;
    return true;
  }

  // The record of hit i; a blank text when it cannot be read (the failure is kept as the
  // program's last status).
  std::string Record(int i) {
    std::string record;
    program_.status = program_.store.ReadRecordNumber(records::kInventoryDataSlot,
                                                      hits_.at(static_cast<size_t>(i)), record);
    if (program_.status != store::StoreStatus::kOk) record.clear();
    return record;
  }

  void Show() {
    platform::Console& console = program_.console();
    program_.screen.ShowScreen(shell::kGeneralPage);
    console.Print(kHeadingRow, kLeftColumn, Heading(), kHeading);
    for (int row = 0; row < kRows && top_ + row < Count(); ++row) {
      const int i = top_ + row;
      console.Print(kFirstRow + row, kLeftColumn, ListRow(Record(i)), i == at_ ? kChosen : kNormal);
    }
    const std::string count = " " + std::to_string(at_ + 1) + " of " + std::to_string(Count()) +
                              (Count() == 1 ? " item found" : " items found");
    console.Print(kCountRow, kLeftColumn, count, kNormal);
    program_.screen.PutField(kKeysText, shell::kPromptLine);
    console.SetCursorShape(kHiddenCursorLine, 0);
  }

  WordChoice Choose() {
    std::string record = Record(at_);
    if (program_.status != store::StoreStatus::kOk) {
      shell::ShowStoreStatus(program_);
      return {};
    }
    return {Outcome::kChosen, record, platform::Key()};
  }

  shell::Program& program_;
  std::vector<uint32_t> hits_;
  int at_ = 0;   // the item chosen
  int top_ = 0;  // the item on the first row
};

}  // namespace

WordChoice ChooseByWord(shell::Program& program, int prompt_field) {
  const Typed typed = AskWords(program, prompt_field);
  if (typed.key != platform::key::kEnter && typed.key != platform::key::kTab) {
    if (typed.key == platform::key::kEsc) return {};
    return {Outcome::kKey, "", typed.key};
  }
  if (records::IsBlank(typed.words)) return {};

  std::vector<uint32_t> hits;
  program.status = program.wordIndex.Search(typed.words, hits);
  if (program.status != store::StoreStatus::kOk) {
    shell::ShowStoreStatus(program);
    return {};
  }
  if (hits.empty()) {
    program.console().Bell();
    program.screen.PutField(kNothingFound, prompt_field);
    program.keyboard().ReadKey();
    return {};
  }
  return HitList(program, std::move(hits)).Run();
}

bool WordSearchCommand(InventoryStore& store, EntryState& state) {
  shell::Program& program = store.program();
  WordChoice choice = ChooseByWord(program, kCommandLine);
  if (choice.outcome == Outcome::kKey && shell::ClassifyKey(program, choice.key)) return true;
  if (choice.outcome == Outcome::kChosen) {
    // As Get leaves it: the item current, the name index on it for browsing on.
    state.record = choice.record;
    std::string name_key = NameKeyOf(state.record);
    std::string found;
    store.Report(store.FindRecord(records::NameIndex, name_key, found));
  }
  program.screen.ShowScreen(screen::kInventoryScreen);
  ShowCurrentItem(store, state);
  return false;
}

}  // namespace qm::inventory
