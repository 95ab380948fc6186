// Child processes and temporary folders for the tests.
#include "process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qm::reliability {

// Starts programs without a shell, waits for them, and makes, lists and removes the temporary
// folders they work in. RunCommand joins the pieces: StartCommand forks and sends the output to a
// file, WaitCommand turns the end of the child into one number, and the file is then read back.
// The child changes folder before it opens or runs anything, so relative paths count from
// `folder`. It leaves with 126 if that fails and with 127 if the program can't be run.
pid_t StartCommand(const std::string& folder, const std::vector<std::string>& argv,
                   const std::string& output_file) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0) ::dup2(in, STDIN_FILENO);
    const int out = output_file.empty()
                        ? ::open("/dev/null", O_WRONLY)
                        : ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return child;
}

int WaitCommand(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int RunCommand(const std::string& folder, const std::vector<std::string>& argv,
               std::string* output) {
  // The output gets a folder of its own, so it never shows up among the files of `folder`.
  const std::string capture = MakeFolder();
  const std::string file = capture + "/output";
  const int status = WaitCommand(StartCommand(folder, argv, file));
  if (output) {
    std::ifstream in(file, std::ios::binary);
    output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  RemoveFolder(capture);
  return status;
}

std::string MakeFolder() {
  const char* base = ::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qm-reliability-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so `pattern` is then the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order; sorting lets two listings be compared.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qm::reliability
