// Running a command of the build in a folder and waiting for it, for the tests that drive the
// real binaries.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qm::reliability {

// Starts argv[0] with its arguments in `folder`, standard input from /dev/null, standard output
// and standard error into `output_file` (when given). Answers the child's process id.
pid_t StartCommand(const std::string& folder, const std::vector<std::string>& argv,
                   const std::string& output_file = "");
// Waits for the child; its exit status, or 128 + the signal that ended it.
int WaitCommand(pid_t child);
// Both, and the output as text.
int RunCommand(const std::string& folder, const std::vector<std::string>& argv,
               std::string* output = nullptr);

// A new empty folder under TMPDIR (or /tmp), and its removal with everything in it.
std::string MakeFolder();
void RemoveFolder(const std::string& folder);
// The names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace qm::reliability
