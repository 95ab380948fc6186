// What every command of the shop (the program and the tools beside it) does with the options a
// Linux user expects: --help prints the usage on standard output and exits 0 without touching
// anything, --version prints the version and exits 0, and an option the command does not know is
// named on standard error with exit status 2.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "cli/exit_status.h"

namespace qm::cli {

// The version of this build, one place for every command: "1.0.0", and when the build was made
// from a clone, the commit beside it ("1.0.0 (commit 8373f59)").
std::string Version();

// "PROGRAM VERSION", the line --version prints.
std::string VersionLine(std::string_view program);

// Looks for --help and --version among the arguments (before a "--"). When one is there it prints
// `usage` (for --help) or the version line to standard output and returns 0, the status the
// command exits with; otherwise nothing is printed and the answer is empty.
std::optional<int> AnswerStandardOptions(int argc, char** argv, std::string_view program,
                                         std::string_view usage);

// Says on `err` (standard error unless given) what is wrong with the command line ("PROGRAM:
// PROBLEM"), the first line of `usage` (the synopsis) and how to get the rest; returns kExitUsage.
int WrongCommandLine(std::string_view program, std::string_view problem,
                     std::string_view usage = {});
int WrongCommandLine(std::string_view program, std::string_view problem, std::string_view usage,
                     std::ostream& err);

}  // namespace qm::cli
