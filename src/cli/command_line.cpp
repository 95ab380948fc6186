/*
 * Answers the options common to the commands and words their refusals. AnswerStandardOptions scans
 * first: 0 means it has printed, an empty answer lets the command read its own arguments.
 * WrongCommandLine ends a failed reading. Neither exits the process, so the caller must return the
 * status it gets.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/build_version.h"

namespace qm::cli {

std::string Version() {
  std::string version = kBuildVersion;
  if (!std::string_view(kBuildCommit).empty())
    version += std::string(" (commit ") + kBuildCommit + ")";
  return version;
}

std::string VersionLine(std::string_view program) { return std::string(program) + " " + Version(); }

std::optional<int> AnswerStandardOptions(int argc, char** argv, std::string_view program,
                                         std::string_view usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      if (!usage.empty() && usage.back() != '\n') std::fputc('\n', stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s\n", VersionLine(program).c_str());
      return 0;
    }
  }
  return std::nullopt;
}

int WrongCommandLine(std::string_view program, std::string_view problem, std::string_view usage,
                     std::ostream& err) {
  // Without a newline, find gives npos and substr keeps the whole usage; an empty usage gives an
  // empty synopsis, whose line is then left out.
  const std::string_view synopsis = usage.substr(0, usage.find('\n'));
  err << program << ": " << problem << "\n";
  if (!synopsis.empty()) err << synopsis << "\n";
  err << "Try '" << program << " --help' for more information.\n";
  err.flush();
  return kExitUsage;
}

int WrongCommandLine(std::string_view program, std::string_view problem, std::string_view usage) {
  return WrongCommandLine(program, problem, usage, std::cerr);
}

}  // namespace qm::cli
