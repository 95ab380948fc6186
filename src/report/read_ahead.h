// The shop's files with the sales journal read ahead: the journal's walk asks for each entry's
// frame and then its body, two small reads an entry, so a walk of five years' entries would
// spend most of its time in the system's calls. Through this file system the journal is read a
// megabyte at a time, and each small read is answered from what was read ahead.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qm::report {

inline constexpr size_t kReadAheadBytes = size_t{1} << 20;

class ReadAheadFiles : public platform::ForwardingFileSystem {
 public:
  explicit ReadAheadFiles(platform::FileSystem& files) : ForwardingFileSystem(files) {}
  // The journal opened for reading ahead (its writes refused); any other file as it is.
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override;
};

}  // namespace qm::report
