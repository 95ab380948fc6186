// quillmark-report statement CUSTOMER: the customer's statement printed on the shop's printer
// (the printer setting of quillmark.conf, as the program prints) or written to a file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace qm::report {

struct StatementRequest {
  const char* command;
  std::string folder;                // the shop's
  std::string customer;              // as typed
  std::optional<std::string> to;     // the last day, YYYY-MM-DD
  const std::string* out = nullptr;  // the file, or null for the printer
};

// The statement of the shop's files as `files` shows them; the exit status, the reason on `err`
// when it is not 0.
int PrintStatement(const StatementRequest& request, platform::FileSystem& files, std::ostream& err);

}  // namespace qm::report
