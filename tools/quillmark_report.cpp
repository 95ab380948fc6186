// quillmark-report: the command's main; the work is in src/report.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "report/report_command.h"

// RunReport gets the arguments after argv[0] and both output streams, but only when
// AnswerStandardOptions came back empty; a value from it, even 0, ends the command first.
int main(int argc, char** argv) {
  if (std::optional<int> answered = qm::cli::AnswerStandardOptions(argc, argv, "quillmark-report",
                                                                   qm::report::kReportUsage)) {
    return *answered;
  }
  return qm::report::RunReport(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr);
}
