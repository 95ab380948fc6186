// Wrapping sentences into the general page's text lines.
#include "shell/page_text.h"

#include "shell/general_page.h"
#include "shell/program.h"

namespace qm::shell {

namespace {
// Wraps a sentence word by word into page lines, and shows ready-made lines as a notice that ends
// with any key; ShowNotice does no wrapping itself, so long text goes through PageLines first.
constexpr int kFirstNoticeLine = 4;
}  // namespace

std::vector<std::string> PageLines(std::string_view sentence) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < sentence.size()) {
    const size_t start = sentence.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = sentence.find(' ', start);
    if (end == std::string_view::npos) end = sentence.size();
    std::string_view word = sentence.substr(start, end - start);
    at = end;
    // The 1 is the blank before the word: a line of 48 takes a word of 5 (54 in all), but a word
    // of 6 starts the next line.
    if (!line.empty() && line.size() + 1 + word.size() > kPageLineWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += ' ';
    // The blank leaves 53 characters for a word; `at` is already past the whole word, so the
    // cut-off rest is dropped.
    line += word.substr(0, kPageLineWidth - 1);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

platform::Key ShowNotice(Program& program, const std::vector<std::string>& lines) {
  program.screen.ShowScreen(kGeneralPage);
  ClearPageLines(program);
  int line = kFirstNoticeLine;
  for (const std::string& text : lines) {
    if (line > kLastTextLine) break;
    program.screen.PutField(text, line++);
  }
  program.screen.PutField(std::string(26, ' ') + "Press Any Key  to Continue", kPromptLine);
  program.console().Bell();
  return program.keyboard().ReadKey();
}

}  // namespace qm::shell
