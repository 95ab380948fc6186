// The count report (stock menu, option 3): the count under way against every title on file,
// shown page by page on the general page and printed on request.
#include <algorithm>
#include <string>
#include <vector>

#include "shell/classify_key.h"
#include "shell/general_page.h"
#include "shell/printer_output.h"
#include "shell/program.h"
#include "shell/show_store_status.h"
#include "stock/counting_page.h"
#include "stock/stock.h"

namespace qm::stock {

namespace {

constexpr size_t kScreenWidth = 54;
constexpr size_t kPrintWidth = 80;
constexpr int kHeadLine = 2;
constexpr int kFirstBodyLine = 3;
constexpr size_t kBodyLines = shell::kLastTextLine - kFirstBodyLine + 1;  // 13 a page
constexpr int kLinesPerPrintedPage = 60;
constexpr char kFormFeed = 12;
const std::string kPrompt = "  [PgDn] [PgUp]   [P] to print   [Esc] to end   [F1] to [F11]";

// Rounds up: 26 body lines make (26 + 12) / 13 = 2 pages and 27 make 3. An empty body still has
// one page, so the heads are shown.
size_t PageCount(size_t body_lines) {
  return std::max<size_t>(1, (body_lines + kBodyLines - 1) / kBodyLines);
}

void ShowPage(shell::Program& program, const std::vector<std::string>& lines, size_t page) {
  const size_t body = lines.size() - 1;
  ShowCountPage(program, " COUNT REPORT   page " + std::to_string(page + 1) + " of " +
                             std::to_string(PageCount(body)));
  program.screen.PutField(lines[0], kHeadLine);
  for (size_t i = 0; i < kBodyLines; ++i) {
    const size_t at = 1 + page * kBodyLines + i;
    if (at >= lines.size()) break;
    program.screen.PutField(lines[at], kFirstBodyLine + static_cast<int>(i));
  }
  program.screen.PutField(kPrompt, shell::kPromptLine);
  program.console().SetCursor(24, 0);
}

// The report on the printer: a title and the column heads on each page of 60 lines.
void PrintReport(shell::Program& program, const std::vector<std::string>& lines) {
  platform::Printer& printer = program.printer();
  printer.NameJob("count report");
  const std::string title = "COUNT REPORT  " + platform::DateText(program.clock().Now()) + "  " +
                            platform::TimeText(program.clock().Now());
  // Starting as if a page were full makes the first body line print the title and heads.
  int on_page = kLinesPerPrintedPage;
  for (size_t i = 1; i < lines.size(); ++i) {
    // The heading takes 3 lines, which leaves 57 for the body; the 58th finds on_page at 60 and
    // starts a new page. No form feed goes before the first page, or a blank sheet would come out.
    if (on_page + 1 > kLinesPerPrintedPage) {
      if (i > 1) shell::PrintLine(printer, std::string(1, kFormFeed));
      shell::PrintLine(printer, title);
      shell::PrintLine(printer);
      shell::PrintLine(printer, lines[0]);
      on_page = 3;
    }
    std::string line = lines[i];
    // For a line of blanks the search gives npos, which plus 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    shell::PrintLine(printer, line);
    ++on_page;
  }
  shell::PrintLine(printer, std::string(1, kFormFeed));
}

}  // namespace

void CountReport(shell::Program& program) {
  std::optional<stock_counts::CountUnderWay> count = ReadCountOrTell(program);
  if (!count) return;
  stock_counts::CountReport report;
  program.status = stock_counts::BuildReport(program.store, *count, &report);
  if (program.status != store::StoreStatus::kOk) {
    shell::ShowStoreStatus(program);
    return;
  }
  const std::vector<std::string> lines = stock_counts::ReportLines(report, kScreenWidth);
  const size_t pages = PageCount(lines.size() - 1);
  size_t page = 0;
  ShowPage(program, lines, page);
  for (;;) {
    platform::Key key = program.keyboard().ReadKey();
    if (key == platform::key::kEsc) return;
    if (shell::ClassifyKey(program, key)) return;
    if (key == platform::key::kPgDn && page + 1 < pages) {
      ++page;
    } else if (key == platform::key::kPgUp && page > 0) {
      --page;
    } else if (key == platform::Key::Character('P') || key == platform::Key::Character('p')) {
      // Laid out anew from the same report, so the paper carries the figures seen on the screen.
      PrintReport(program, stock_counts::ReportLines(report, kPrintWidth));
    } else if (!shell::IsHelpKey(key)) {
      // PgDn on the last page and PgUp on the first end up here too, with no repaint. A help key
      // does not: the help screen has covered the page, which must be painted again.
      continue;
    }
    ShowPage(program, lines, page);
  }
}

}  // namespace qm::stock
