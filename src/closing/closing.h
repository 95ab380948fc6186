// The closing and utilities activities: the daily sales report with the clearing of totals (F6),
// the check of the previous business day at start-up, the business configuration screen (and
// its first set-up at start-up) and the utilities menu (F9).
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

// Screen 6 with the particulars and all totals of record 1, read afresh. With program.ViewOnly
// set it clears the flag and returns at once; otherwise lines 1 to 8 and D can be edited, Alt-S
// writes record 1 and returns, and a key taken by the classifier returns without writing, the
// shared record put back as it was read (nothing unsaved stays in force). A record never set up is
// first taken through the set-up of its particulars, which writes record 1 on Y.
void BusinessConfiguration(shell::Program& program);

// F9: the menu of the seven maintenance options on the general page, shown again after each
// option, until the key classifier takes a key or the entry ends with Esc.
void UtilitiesMenu(shell::Program& program);

}  // namespace qm::closing
