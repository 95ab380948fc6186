// The logical content of a shop, as the next start finds it: record 1 of QMKCNFG.DAT, every item
// in ISBN order and every customer in name order, every entry of the sales journal, read through a
// fresh record store (whose first open puts right whatever a cut-off run left). Two shops hold the
// same data exactly when their dumps are equal, whatever bytes their files hold besides.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace qm::reliability {

// One line per thing read: "QMKCNFG.DAT <member>: <bytes>" for each member of record 1, "item <ISBN
// key>: <record>", "customer <name key>: <record>", "QMKSALES.DAT invoice <n>: <entry>", bytes
// outside 0x20-0x7e written as \xNN. A store file that is not there holds nothing (the next start
// creates it); a file that does not open, a config file that is not whole records or a walk that
// ends on a failure adds a line that says so. The files are let go without closing, so the store
// writes nothing but what its opening does.
std::string DumpShop(platform::FileSystem& files);

// True when two dumps hold the same, or differ only in that `after` has a business day open
// where `before` has none: what a start of the program does to a shop whose day was closed.
bool SameButANewBusinessDay(const std::string& before, const std::string& after);

// The first line where two dumps differ, both versions, for a report.
std::string FirstDifference(const std::string& expected, const std::string& found);

}  // namespace qm::reliability
