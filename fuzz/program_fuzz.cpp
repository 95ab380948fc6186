// Fuzz target: an arbitrary key stream driven through the whole program headless (every activity
// of the table is reachable: each pair of input bytes picks a key as the monkey does), over files
// held in memory. Afterwards the shop's files must pass the check and the next start must open
// them; anything else stops the fuzzer as a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "check/shop_check.h"
#include "headless_program.h"
#include "monkey_keys.h"
#include "platform/memory_file_system.h"
#include "scripted_day.h"
#include "store/store_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  platform::MemoryFileSystem files;
  reliability::WriteSetUpConfig(files);
  {
    reliability::HeadlessProgram program(files);
    program.clock().Set(reliability::DayDate());
    program.Run(reliability::KeysFromBytes(data, size));
  }
  std::vector<store::Finding> findings = check::CheckShop(files);
  if (store::HasErrors(findings)) {
    std::fprintf(stderr, "the files are damaged after the keys:\n%s",
                 store::FormatFindings(findings).c_str());
    std::abort();
  }
  // The next start on the same files reaches the quit page and ends.
  reliability::HeadlessProgram next(files);
  next.clock().Set(reliability::DayDate());
  next.Run(reliability::NamedKeysOf({"Esc", "Esc", "Esc", "Alt-Q"}));
  return 0;
}
