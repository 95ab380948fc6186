// The work of quillmark-report after its standard options, as functions over the arguments and
// two output streams, so that the tests and the benchmark run it in their own process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "journal/sales_journal.h"
#include "platform/file_system.h"
#include "report/report_figures.h"

namespace qm::report {

extern const char* const kReportUsage;

// The page's file when --out names none, in the current folder.
inline constexpr const char* kDefaultPage = "quillmark-report.html";

// quillmark-report [--from DAY] [--to DAY] [--out FILE] [--shop FOLDER | FOLDER]
// quillmark-report statement CUSTOMER [--to DAY] [--out FILE] [--shop FOLDER | FOLDER]
// `args` without the program's name.
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The figures of `period` from the shop's files as `files` shows them (the journal walked one
// entry at a time, then the inventory, record 1 for the business's name). False, with the reason
// in *problem, when a file cannot be read or the journal is damaged.
bool GatherFigures(platform::FileSystem& files, const Period& period, Figures* figures,
                   std::string* problem);

// The sound entries of QMKSALES.DAT in turn (without their receipts); false, with the reason in
// *problem, when it cannot be read or is damaged (the entries before the damage were visited).
bool WalkJournalInto(platform::FileSystem& files, const journal::EntryVisitor& visit,
                     std::string* problem);

}  // namespace qm::report
