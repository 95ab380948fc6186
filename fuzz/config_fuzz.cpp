// Fuzz target: a configuration file of arbitrary bytes (the first 417 bytes are record 1, the
// rest, if any, picks keys as the monkey does) shown on the configuration screen, the daily
// report and the utilities, edited and written back, with the register, the start-up set-up and
// the closing check on the way. The record carries no check value, so nothing it holds may crash
// the program or damage the other files. A file of any length but 0 or one record is refused at
// start: then nothing may be written at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check/shop_check.h"
#include "headless_program.h"
#include "monkey_keys.h"
#include "platform/memory_file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "scripted_day.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const size_t record = size < records::kConfigRecordLength ? size : records::kConfigRecordLength;
  platform::MemoryFileSystem files;
  files.SetContents(records::kConfigFileName,
                    std::string(reinterpret_cast<const char*>(data), record));

  // The configuration screen (F9 option 1), an edit and Alt-S, the daily report with its
  // printing, the other utilities, a sale screen; then whatever the rest of the input types.
  std::vector<platform::Key> keys =
      reliability::NamedKeysOf({"Enter", "Y",  "Esc", "F9",    "1",   "Enter", "Down", "x",
                                "Alt-S", "F6", "Y",   "P",     "Esc", "F9",    "2",    "Enter",
                                "Esc",   "F9", "7",   "Enter", "Esc", "F5",    "CASH", "Enter"});
  std::vector<platform::Key> more = reliability::KeysFromBytes(data + record, size - record);
  keys.insert(keys.end(), more.begin(), more.end());
  {
    reliability::HeadlessProgram program(files);
    program.clock().Set(reliability::DayDate());
    program.Run(keys);
  }
  if (record != 0 && record != records::kConfigRecordLength) {
    const bool untouched = files.Contents(records::kConfigFileName) ==
                               std::string(reinterpret_cast<const char*>(data), record) &&
                           !files.Exists(records::kCustomerDataFileName) &&
                           !files.Exists(records::kInventoryDataFileName);
    if (!untouched) {
      std::fprintf(stderr, "a configuration file of %zu bytes was written to\n", record);
      std::abort();
    }
    return 0;
  }
  std::vector<store::Finding> findings = check::CheckShop(files);
  if (store::HasErrors(findings)) {
    std::fprintf(stderr, "the files are damaged:\n%s", store::FormatFindings(findings).c_str());
    std::abort();
  }
  return 0;
}
