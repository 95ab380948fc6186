// The day's close: the daily sales report with the clearing of totals (F6) and the check of the
// previous business day at start-up.
#pragma once

namespace qm::shell {
class Program;
}

namespace qm::closing {

// F6: shows every total on the configuration screen, offers to print it as the day's report
// (once per run) and then to clear the Daily totals, and with them the Monthly, and with both
// the Yearly ones; each clearing writes record 1 and prints a log line. Returns when the key
// classifier takes a key, or after N (with F5 pending, so the register comes up).
void DailySalesReport(shell::Program& program);

// The start-up check of the previous business day: nothing when BusinessDate is today or later;
// today's YYMMDD stored silently when it is blank; otherwise the five-line warning on the
// general page, a key, and the daily sales report.
void ClosingCheck(shell::Program& program);

}  // namespace qm::closing
