// The check of the previous business day, run once at start-up: an earlier day still open is
// reported and leads to the daily sales report.
#include <string>

#include "closing/closing.h"
#include "configuration/config_io.h"
#include "platform/clock.h"
#include "records/text.h"
#include "shell/general_page.h"
#include "shell/program.h"

namespace qm::closing {

namespace {

constexpr int kFirstWarningLine = 4;  // text lines 4 to 8 of the general page
constexpr const char* kWarning[] = {
    "It appears you have not Posted  yesterdays Sales!",
    "It is important to post  daily sales every night.",
    "Check and verify yesterdays daily report has been",
    "printed and posted. If not, print and post report",
    "Also, verify system date is correct.            ",
};

void WarnOfOpenDay(shell::Program& program) {
  program.screen.ShowScreen(shell::kGeneralPage);
  shell::ClearPageLines(program);
  int line = kFirstWarningLine;
  for (const char* text : kWarning) program.screen.PutField(text, line++);
  program.screen.PutField(std::string(26, ' ') + "Press Any Key  to Continue", shell::kPromptLine);
  program.keyboard().ReadKey();  // any key, discarded
}

}  // namespace

void ClosingCheck(shell::Program& program) {
  // Dates compare as YYMMDD numbers; a blank (or never written) BusinessDate counts 0. Two-digit
  // years keep the rule within one century.
  const std::string today = records::YymmddText(configuration::TodayText(program));
  const double business_day = records::TextValue(program.config.BusinessDate);
  if (business_day >= records::TextValue(today)) return;
  if (business_day == 0) {
    // The day was closed, or the file is new: today becomes the open business day, silently.
    configuration::WriteConfigRecord(program,
                                     [&](records::ConfigRecord& c) { c.BusinessDate = today; });
    return;
  }
  WarnOfOpenDay(program);
  DailySalesReport(program);
}

}  // namespace qm::closing
