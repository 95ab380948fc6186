// A SQLite VFS that passes every call on to the default one and counts the calls that reach the
// operating system: reads, writes, syncs, and the rest (opens, deletes, access checks, locks,
// size queries, truncations).
#pragma once

#include "doubles/counting_file_system.h"

namespace qm::bench {

// Registers the VFS as "counting" (once) and answers its counters.
doubles::FileCalls& SqliteCounts();
const char* RegisterCountingVfs();

}  // namespace qm::bench
