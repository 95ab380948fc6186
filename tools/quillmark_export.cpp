// quillmark-export: the command's main; the work is in export_command.cpp.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "exchange/exchange_commands.h"

// Lets the standard options answer first and ends with their status; otherwise passes the
// arguments, without the program's name, to RunExport, whose result becomes the exit status.
int main(int argc, char** argv) {
  if (std::optional<int> answered = qm::cli::AnswerStandardOptions(argc, argv, "quillmark-export",
                                                                   qm::exchange::kExportUsage)) {
    return *answered;
  }
  return qm::exchange::RunExport(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
