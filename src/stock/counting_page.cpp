// The counting screens' shared pieces.
#include "stock/counting_page.h"

#include <cctype>

#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/page_text.h"
#include "shell/program.h"

namespace qm::stock {

namespace {
// Paints, tells and asks for the counting screens. A notice starts from ShowCountPage, which
// clears the text lines before it puts the title, then adds its lines and waits for one key; a
// count that is not sound ends in such a notice and an empty result. Questions leave the page
// alone and use only the prompt line.
constexpr int kTitleLine = 1;
constexpr int kFirstNoticeLine = 4;
constexpr int kAnswerField = 17;  // one cell inside the prompt line, column 67
}  // namespace

void ShowCountPage(shell::Program& program, std::string_view title) {
  program.screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(program);
  program.screen.PutField(title, kTitleLine);
}

std::optional<stock_counts::CountUnderWay> ReadCountOrTell(shell::Program& program) {
  stock_counts::CountRead read = stock_counts::ReadCountUnderWay(program.store.files());
  if (read.sound()) return std::move(read.count);
  std::string sentence = std::string(stock_counts::kCountFileName);
  if (!read.walk.readable) {
    sentence += " cannot be read.";
  } else {
    sentence += " is damaged: " + stock_counts::DescribeDamage(*read.walk.damage) +
                ". Nothing is counted until quillmark-check finds it sound.";
  }
  ShowCountNotice(program, " STOCK COUNT", shell::PageLines(sentence), /*bell=*/true);
  return std::nullopt;
}

void ShowCountNotice(shell::Program& program, std::string_view title,
                     const std::vector<std::string>& lines, bool bell) {
  ShowCountPage(program, title);
  int line = kFirstNoticeLine;
  for (const std::string& text : lines) {
    // Lines beyond the last text line are dropped, so that a long notice cannot run into the
    // prompt.
    if (line > shell::kLastTextLine) break;
    program.screen.PutField(text, line++);
  }
  program.screen.PutField(std::string(26, ' ') + "Press Any Key  to Continue", shell::kPromptLine);
  if (bell) program.console().Bell();
  platform::Key key = program.keyboard().ReadKey();
  // The classifier's answer is dropped because the notice ends on any key; Esc closes it without
  // being passed on.
  if (key != platform::key::kEsc) static_cast<void>(shell::ClassifyKey(program, key));
}

char AskOnPromptLine(shell::Program& program, std::string_view question) {
  program.screen.PutField(question, shell::kPromptLine);
  std::string answer(1, ' ');
  const platform::Key ending = program.screen.InputField(answer, kAnswerField);
  if (ending == platform::key::kEsc) return 0;
  // A function key or Alt-Q that ended the entry goes to the key classifier as everywhere.
  platform::Key key = ending;
  if ((shell::IsFunctionKey(key) || key == platform::Key::Alt('Q')) &&
      shell::ClassifyKey(program, key)) {
    return 0;
  }
  // A key the classifier did not take also comes here, and an untouched cell gives a blank, which
  // callers see as neither Y nor N. The cast keeps toupper defined for characters above 127.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
}

}  // namespace qm::stock
