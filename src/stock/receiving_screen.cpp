// The receiving screen's painting and the supplier's choice.
#include "stock/receiving_screen.h"

#include <algorithm>
#include <set>

#include "records/inventory_record.h"
#include "records/money.h"
#include "records/text.h"
#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/program.h"

namespace qm::stock {

namespace {

constexpr int kTitleLine = 1;
constexpr int kHeadingLine = 2;
constexpr int kFirstLine = 3;
constexpr int kShownLines = 11;
constexpr int kTotalsLine = 15;
constexpr size_t kListedSources = 24;
constexpr size_t kSourceColumn = 27;
constexpr size_t kShownTitle = 26;

// One line as the screen shows it: a mark for the line last touched, ISBN, title, quantity and
// cost of one (54 characters).
std::string LineText(const deliveries::DeliveryLine& line, bool current) {
  return std::string(current ? ">" : " ") + records::FitText(line.isbn, 10) + " " +
         records::FitText(line.title, kShownTitle) + records::RightAlign(line.quantity, 6) + " " +
         records::Money9(line.costCents);
}

// The widths follow LineText's: the blank stands over the mark, and 11 covers the ISBN with the
// blank after it, so 1 + 11 + 26 + 6 + 1 + 9 gives the same 54 characters.
std::string Heading() {
  return " " + records::FitText("ISBN", 11) + records::FitText("Title", kShownTitle) +
         records::RightAlignText("Qty", 6) + " " + records::RightAlignText("Cost", 9);
}

// The sources the items on file name, in order, the first kListedSources of them.
std::vector<std::string> SourcesOnFile(shell::Program& program) {
  // The set drops repeated names and sorts by byte value, so "Smith" and "SMITH" are listed apart,
  // the capitals first.
  std::set<std::string> sources;
  std::string key;
  std::string record;
  const records::Span source = records::ItemSpan(&records::InventoryRecord::source);
  store::StoreStatus status =
      program.store.GetFirst(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  // Any status but kOk ends the walk, and the names gathered so far are listed.
  while (status == store::StoreStatus::kOk) {
    std::string name = Trimmed(records::SpanText(record, source));
    if (!name.empty()) sources.insert(std::move(name));
    status = program.store.GetNext(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  }
  std::vector<std::string> listed(sources.begin(), sources.end());
  // The cut waits for the end of the walk, since a later item may bring a name that sorts earlier.
  if (listed.size() > kListedSources) listed.resize(kListedSources);
  return listed;
}

}  // namespace

std::string Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  // Empty or all-blank text stops here; past this check there is a character for find_last_not_of
  // to find.
  if (begin == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

void TellOnPromptLine(shell::Program& program, std::string_view message) {
  program.console().Bell();
  program.screen.PutField(message, kPromptField);
}

void ShowDelivery(shell::Program& program, const Receiving& r) {
  screen::ScreenEngine& screen = program.screen;
  screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(program);
  screen.PutField("RECEIVE A DELIVERY   Supplier: " + Trimmed(r.delivery.supplier), kTitleLine);
  screen.PutField(Heading(), kHeadingLine);
  const auto& lines = r.delivery.lines;
  const int count = static_cast<int>(lines.size());
  // The last eleven lines show unless the current one lies above them: with 20 lines first is 9,
  // and a current index of 4 moves it to 4, showing 4 to 14.
  int first = std::max(0, count - kShownLines);
  if (r.current >= 0 && r.current < first) first = r.current;
  for (int i = 0; i < kShownLines && first + i < count; ++i) {
    const int at = first + i;
    screen.PutField(LineText(lines[static_cast<size_t>(at)], at == r.current), kFirstLine + i);
  }
  screen.PutField("Lines " + std::to_string(count) + "   Copies " +
                      std::to_string(deliveries::CopiesOf(lines)) + "   Cost " +
                      Trimmed(records::Money9(deliveries::CostOf(lines))),
                  kTotalsLine);
  screen.PutField("Scan or type ISBN", kEntryLabelField);
  screen.PutField("", kSecondLabelField);
  screen.PutField(" Enter adds one   Tab changes a line's quantity and cost   [F10] finish   [Esc]",
                  kPromptField);
}

std::string ChooseSupplier(shell::Program& program, platform::Key* ending) {
  screen::ScreenEngine& screen = program.screen;
  // Read before the loop, so that a repaint after help or an empty entry does not walk the
  // inventory again.
  const std::vector<std::string> sources = SourcesOnFile(program);
  for (;;) {
    screen.ShowScreen(shell::kGeneralPage);
    shell::ClearPageLines(program);
    screen.PutField("RECEIVE A DELIVERY: the supplier", kTitleLine);
    screen.PutField(sources.empty() ? "No sources on file yet" : "Sources on file:", kHeadingLine);
    for (size_t i = 0; i < sources.size(); ++i) {
      const int line = kFirstLine + static_cast<int>(i % 12);
      const std::string text =
          records::FitText(std::to_string(i + 1) + ". " + sources[i], kSourceColumn - 1);
      if (i < 12) {
        screen.PutField(text, line);
      } else {
        // The second column goes beside the first.
        const std::string left =
            records::FitText(std::to_string(i - 11) + ". " + sources[i - 12], kSourceColumn - 1);
        screen.PutField(left + " " + text, line);
      }
    }
    screen.PutField("Supplier", kEntryLabelField);
    screen.PutField(" Type the supplier or its number, then Enter   [Esc] back", kPromptField);
    // Blank again on each pass, so what was typed before help or another key is not kept.
    std::string typed(deliveries::kSupplierWidth, ' ');
    *ending = screen.EditPastField(typed, "", kEntryField);
    platform::Key key = *ending;
    if (key == platform::key::kEsc) return "";
    if (shell::IsFunctionKey(key) || key == platform::Key::Alt('Q')) {
      static_cast<void>(shell::ClassifyKey(program, key));
      return "";
    }
    if (shell::IsHelpKey(key)) {
      shell::ShowHelp(program);
      continue;
    }
    if (key != platform::key::kEnter) continue;
    const std::string name = Trimmed(typed);
    if (name.empty()) continue;
    // Two digits at most keep stoul within range. "07" picks the seventh source, while "0" or a
    // number past the list is returned as a name.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        name.size() <= 2) {
      const size_t number = std::stoul(name);
      if (number >= 1 && number <= sources.size()) return sources[number - 1];
    }
    return name;
  }
}

}  // namespace qm::stock
