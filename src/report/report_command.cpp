// quillmark-report: the owner's picture of the shop as one HTML page and a text summary, and a
// house-account customer's statement. It reads the shop's files without writing them, opened as
// quillmark-export opens them (exchange::ReadShop: under the lock, or as a read view while the
// program runs).
#include "report/report_command.h"

#include <iostream>
#include <utility>

#include "check/config_journal_check.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/shop_command.h"
#include "exchange/exchange_commands.h"
#include "exchange/opened_shop.h"
#include "exchange/sales_export.h"
#include "journal/sales_journal.h"
#include "platform/output_file.h"
#include "records/config_record.h"
#include "records/inventory_record.h"
#include "report/read_ahead.h"
#include "report/report_text.h"
#include "report/statement_command.h"
#include "store/record_store.h"

namespace qm::report {

const char* const kReportUsage =
    "usage: quillmark-report [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--out FILE]\n"
    "                        [--shop FOLDER | FOLDER]\n"
    "       quillmark-report statement CUSTOMER [--to YYYY-MM-DD] [--out FILE]\n"
    "                        [--shop FOLDER | FOLDER]\n"
    "Writes the owner's report of the shop in FOLDER (default: the current folder) as one HTML\n"
    "page, FILE (default: quillmark-report.html in the current folder), which opens offline in\n"
    "any browser, and prints its figures as text on standard output: the sales by day, month,\n"
    "tender and hour, the best sellers and slow movers by title, author and supplier, the\n"
    "titles with stock that did not sell, the stock's value, the titles to re-order, the\n"
    "turnover and the house accounts. The charts are drawn by Chart.js, read from\n"
    "/usr/share/javascript/chart.js/chart.min.js (package libjs-chart.js; QMK_CHART_JS names\n"
    "another file) and inlined; without it the page has no charts and a warning says so.\n"
    "statement prints the statement of one house-account customer (every charge and payment\n"
    "in the journal, the balance) on the shop's printer, or writes it to FILE.\n"
    "The shop's files are only read, while the program runs too (the clerk does not wait\n"
    "for it); a damaged journal gives no report at all.\n"
    "  --from, --to DAY  the days of the report, both included (a statement: up to DAY)\n"
    "  --out FILE        the page's (or the statement's) file, written whole or not at all\n"
    "Exit status: 0 written, 1 not written (the reason on standard error), 2 wrong command\n"
    "line, 4 another of the shop's commands has the shop.\n";

namespace {

constexpr const char* kCommand = "quillmark-report";

// Every item of the inventory in ISBN order; the store's status.
store::StoreStatus WalkItems(platform::FileSystem& files, FigureBuilder& builder) {
  store::RecordStore store(files, exchange::kCommandStoreOptions);
  store::StoreStatus status = exchange::OpenStoreFiles(store, exchange::Exchanged::kInventory);
  if (status != store::StoreStatus::kOk) return status;
  std::string key, record;
  // The walk stops at the first status other than kOk, and the status that stopped it is sorted
  // out after the loop.
  status = store.GetFirst(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  while (status == store::StoreStatus::kOk) {
    builder.AddItem(record);
    status = store.GetNext(records::IsbnIndex, records::kInventoryDataSlot, key, record);
  }
  // Running off the last record and finding no record at all are both a complete walk; an empty
  // inventory is no error. Any other status means items were missed, and the caller gives up the
  // report.
  if (status == store::StoreStatus::kEndOfFile || status == store::StoreStatus::kEmptyFile) {
    return store::StoreStatus::kOk;
  }
  return status;
}

// The page written, then the summary printed; nothing on `out` when the page was not written.
int WritePageAndSummary(const Figures& figures, const std::string& page_file, std::ostream& out,
                        std::ostream& err) {
  std::string library_path;
  // A missing library is not a failure: the empty optional is passed on to ReportPage, and the
  // path that was tried is kept for the warning.
  const std::optional<std::string> library = ReadChartLibrary(&library_path);
  if (!library) {
    err << kCommand << ": warning: the chart library " << library_path
        << " cannot be read (install the package libjs-chart.js): the page has no charts\n";
  }
  bool produced = false;
  std::string problem;
  const bool written = platform::WriteOutput(
      page_file,
      [&](std::ostream& page) {
        page << ReportPage(figures, library);
        // The stream's state tells WriteOutput whether the whole page went through, so a write
        // that failed halfway is not taken for a finished page.
        return static_cast<bool>(page);
      },
      &produced, &problem);
  if (!written) {
    err << kCommand << ": " << page_file << " " << problem << "; nothing was written\n";
    return cli::kExitFailed;
  }
  // The summary comes after the page has been written, so that figures on standard output mean
  // there is a page to go with them.
  out << SummaryText(figures);
  out.flush();
  // This goes to the error stream, which leaves standard output with the summary alone for a pipe
  // or a file.
  err << kCommand << ": the page is " << page_file << "\n";
  // The stream was flushed above so that a failed write shows here: the run then counts as failed
  // even though the page is in place.
  return out ? cli::kExitDone : cli::kExitFailed;
}

}  // namespace

// Success is judged by *problem being empty at the end, and nothing here clears it: the caller
// must pass in an empty string. Since entries are visited before damage further on is found,
// whatever the visitor gathered must be thrown away when this returns false.
bool WalkJournalInto(platform::FileSystem& files, const journal::EntryVisitor& visit,
                     std::string* problem) {
  // Both the read-ahead and the choice to leave the receipts out serve a walk over the whole
  // journal, which needs the entries' figures and not their printed text.
  ReadAheadFiles ahead(files);
  const journal::JournalWalk walk = journal::WalkJournal(ahead, visit, /*receipts=*/false);
  if (!walk.readable) {
    *problem = std::string(journal::kJournalFileName) + " cannot be read";
  } else if (walk.damage) {
    *problem =
        std::string(journal::kJournalFileName) + ": " + journal::DescribeDamage(*walk.damage);
  }
  return problem->empty();
}

// The order matters: the journal is walked first because FigureBuilder::AddItem looks up what each
// title sold, and an item added earlier would be taken for unsold. *figures is assigned at the
// very end, so a failure leaves it as it was.
bool GatherFigures(platform::FileSystem& files, const Period& period, Figures* figures,
                   std::string* problem) {
  FigureBuilder builder(period);
  // Without a configuration record the report goes on, and no business name is set.
  if (const std::optional<std::string> config = check::ConfigRecordBytes(files)) {
    const std::string name = records::UnpackConfig(*config).BusinessName;
    // A name of nothing but blanks and NUL bytes becomes empty; otherwise the blanks after it are
    // cut off. The length 2 is needed because a plain C string would end at the NUL and search for
    // blanks only.
    builder.SetBusiness(name.find_first_not_of(std::string(" \0", 2)) == std::string::npos
                            ? std::string()
                            : name.substr(0, name.find_last_not_of(' ') + 1));
  }
  if (!WalkJournalInto(
          files, [&](journal::JournalEntry& entry) { builder.AddEntry(entry); }, problem)) {
    return false;
  }
  const store::StoreStatus items = WalkItems(files, builder);
  if (items != store::StoreStatus::kOk) {
    *problem = "the inventory cannot be read: " + std::string(store::StatusText(items)) + " (" +
               std::to_string(store::StatusNumber(items)) + ")";
    return false;
  }
  *figures = builder.Finish();
  return true;
}

// Works in two stages: the whole command line is settled first, each mistake ending with a usage
// status, and then the shop is opened and the work done inside the function handed to ReadShop.
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  cli::CommandLine split;
  if (std::optional<int> wrong = cli::ReadShopCommandLine(
          args, kCommand, kReportUsage, {.with_value = {"--out", "--from", "--to"}, .words = 2},
          &split, err)) {
    return *wrong;
  }
  // The words are "statement CUSTOMER", or else the shop's folder given plainly.
  const bool statement = !split.words.empty() && split.words.front() == "statement";
  // Exactly one word must follow "statement"; a customer's name with blanks in it has to be quoted
  // in the shell to arrive as one word.
  if (statement && split.words.size() != 2) {
    err << kCommand << ": say whose statement: statement CUSTOMER\n";
    return cli::kExitUsage;
  }
  if (!statement && !split.words.empty()) {
    // Two folders given in any way are refused rather than one being picked: "A B" names A and B,
    // and so does "--shop A B", where the first comes from the option.
    if (split.words.size() > 1 || split.shop.named) {
      const std::string first = split.shop.named ? split.shop.path : split.words.front();
      return cli::WrongCommandLine(
          kCommand, "one shop folder only: '" + first + "' and '" + split.words.back() + "'",
          kReportUsage, err);
    }
    // From here on a folder given plainly is the same as one given with --shop, and its existence
    // is checked before anything is opened.
    split.shop = {split.words.front(), true};
    if (!cli::ShopFolderIsThere(kCommand, split.shop, err)) return cli::kExitUsage;
  }
  exchange::SalesDays days;
  if (!exchange::ReadDays(split, kCommand, &days, err)) return cli::kExitUsage;
  const Period period{days.from, days.to};
  // Leaving out early charges would make the balance of a statement wrong, so --from is an error
  // here and is not silently ignored.
  if (statement && period.from) {
    err << kCommand << ": a statement has every charge and payment: --from is not taken\n";
    return cli::kExitUsage;
  }

  // The shop as quillmark-export opens it: under its lock, or as a read view while the program
  // runs (read again when the program's write-back broke the view in the middle).
  const std::string* out_file = split.Value("--out");
  // The function may be run more than once, so it keeps its figures and its problem text in locals
  // that start empty on each run. Its messages go to `said`, the stream ReadShop hands it, and not
  // directly to `err`.
  return exchange::ReadShop(
      kCommand, split.shop.path, exchange::Exchanged::kInventory, "nothing was written", err,
      [&](exchange::OpenedShop& shop, std::ostream& said) -> int {
        // Checked before any figure is gathered, so that a folder lacking one of these files is
        // named as such and does not end in a report with parts missing.
        for (const exchange::Exchanged also :
             {exchange::Exchanged::kCustomers, exchange::Exchanged::kSales}) {
          if (std::string missing = exchange::MissingStoreFile(shop.next_start, also);
              !missing.empty()) {
            said << kCommand << ": " << split.shop.path << ": " << missing
                 << "; nothing was written\n";
            return cli::kExitFailed;
          }
        }
        if (statement) {
          return PrintStatement({kCommand, split.shop.path, split.words[1], period.to, out_file},
                                shop.next_start, said);
        }
        Figures figures;
        std::string problem;
        if (!GatherFigures(shop.next_start, period, &figures, &problem)) {
          said << kCommand << ": " << problem
               << "; nothing was written. quillmark-check tells more.\n";
          return cli::kExitFailed;
        }
        // This stands before the page is written: figures read from a view that broke may mix two
        // states of the shop, and a page or summary already put out could not be taken back by a
        // second run.
        if (exchange::ViewBroke(shop.next_start)) return cli::kExitFailed;
        return WritePageAndSummary(figures, out_file != nullptr ? *out_file : kDefaultPage, out,
                                   said);
      });
}

}  // namespace qm::report
