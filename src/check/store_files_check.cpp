// The store's log as the shop check reports it.
#include "check/store_files_check.h"

#include <string>

namespace qm::check {

using store::Finding;
using store::Severity;

namespace {

// The log's problem without the log's name in front (the finding names the file).
std::string WithoutName(const std::string& problem) {
  const std::string name = std::string(store::kLogFileName) + " ";
  return problem.rfind(name, 0) == 0 ? problem.substr(name.size()) : problem;
}

}  // namespace

bool CheckStoreLog(const store::LogContents& log, std::vector<Finding>* out) {
  const std::string name = store::kLogFileName;
  if (log.damaged) {
    out->push_back({Severity::kError, name,
                    WithoutName(log.problem) +
                        "; the program refuses to start and writes nothing. Keep this folder "
                        "as it is: the backup taken before those changes is in backups/"});
    return false;
  }
  if (!log.readable || !log.belongs) {
    // The next start refuses such a log and writes nothing: nothing can be said of the files as
    // the program would find them.
    out->push_back({Severity::kError, name, WithoutName(log.problem)});
    return false;
  }
  if (log.torn_header) {
    out->push_back({Severity::kWarning, name,
                    "its header was cut short; it holds nothing to write back and the next "
                    "start begins it anew"});
  }
  if (log.torn_record > 0) {
    out->push_back({Severity::kWarning, name,
                    "its last record (" + std::to_string(log.torn_record) +
                        ") is cut short: a change whose commit never finished, which the next "
                        "start leaves out"});
  }
  return true;
}

}  // namespace qm::check
