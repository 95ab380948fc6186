// A customer's statement, from the journal and the customer file, to the printer or a file.
#include "report/statement_command.h"

#include <chrono>
#include <iostream>

#include "check/config_journal_check.h"
#include "cli/exit_status.h"
#include "exchange/opened_shop.h"
#include "platform/output_file.h"
#include "platform/printer_port.h"
#include "platform/text_printer.h"
#include "records/customer_record.h"
#include "records/text.h"
#include "report/report_command.h"
#include "report/report_figures.h"
#include "report/statement.h"
#include "settings/settings_file.h"
#include "store/record_store.h"

namespace qm::report {

namespace {

// How long the statement's print job may take before it is given up.
constexpr std::chrono::seconds kPrintWait{30};

// The customer's address lines from the customer file (the first customer of that name); none
// when there is no such customer. False when the file cannot be read.
bool AddressOf(platform::FileSystem& files, const std::string& name,
               std::vector<std::string>* address, bool* found) {
  store::RecordStore store(files, exchange::kCommandStoreOptions);
  if (exchange::OpenStoreFiles(store, exchange::Exchanged::kCustomers) != store::StoreStatus::kOk) {
    return false;
  }
  // The key is packed from a record that is blank but for the name, so that the lookup uses the
  // same key form as PackCustomer makes.
  records::CustomerFields fields = records::CustomerFields::Blank();
  fields.Field(1) = name;
  std::string key = records::PackCustomer(fields).key;
  std::string record;
  const store::StoreStatus status =
      store.FindRecord(records::CustomerIndex, records::kCustomerDataSlot, key, record);
  // A missing customer is no failure: `*found` is left as the caller set it and the address stays
  // empty.
  if (status == store::StoreStatus::kKeyNotFound) return true;
  if (status != store::StoreStatus::kOk) return false;
  *found = true;
  const records::CustomerFields stored = records::UnpackCustomer(record);
  if (!records::IsBlank(stored.Field(2))) address->push_back(Trimmed(stored.Field(2)));
  // With all three parts blank the joined text is only two blanks, which the outer trim empties,
  // so no blank address line is added.
  const std::string town = Trimmed(Trimmed(stored.Field(3)) + " " + Trimmed(stored.Field(4)) + " " +
                                   Trimmed(stored.Field(5)));
  if (!town.empty()) address->push_back(town);
  return true;
}

// The statement on the shop's printer as the program would print it; the exit status.
int ToPrinter(const StatementRequest& request, const std::string& name, const std::string& text,
              std::ostream& err) {
  // The printer settings come from the shop's folder itself, not through the `files` the statement
  // was read from.
  std::unique_ptr<platform::FileSystem> folder = platform::MakePosixFileSystem(request.folder);
  settings::Settings shop_settings;
  if (std::optional<std::string> refused =
          settings::LoadShopSettings(*folder, request.folder, &shop_settings)) {
    err << request.command << ": " << *refused << "; nothing was printed\n";
    return cli::kExitFailed;
  }
  std::unique_ptr<platform::Printer> printer =
      platform::WithPrintFormat(platform::MakePrinter(shop_settings.printer, request.folder),
                                shop_settings.print_format, shop_settings.text_page_lines);
  printer->NameJob("the statement of " + name);
  printer->Print(text);
  // The wait is bounded, so a stuck printer cannot hold the command for good. Failed jobs are
  // collected only after the jobs have finished or been abandoned.
  if (!printer->FinishJobs(kPrintWait)) printer->AbandonJobs();
  bool failed = false;
  for (const platform::FailedJob& job : printer->TakeFailedJobs()) {
    err << request.command << ": " << job.name
        << " was not printed: " << platform::JobTroubleText(job) << "\n";
    // The loop goes on after a failure so that each failed job is reported; one is enough to fail
    // the command.
    failed = true;
  }
  return failed ? cli::kExitFailed : cli::kExitDone;
}

}  // namespace

// Does all its reading and composes the whole text before any output starts, so a journal or
// customer file that cannot be read leaves neither a part-printed statement nor a part-written
// file.
int PrintStatement(const StatementRequest& request, platform::FileSystem& files,
                   std::ostream& err) {
  StatementBuilder builder(request.customer, request.to);
  std::string problem;
  if (!WalkJournalInto(
          files, [&](journal::JournalEntry& entry) { builder.AddEntry(entry); }, &problem)) {
    err << request.command << ": " << problem << "; nothing was written. quillmark-check tells "
        << "more.\n";
    return cli::kExitFailed;
  }
  std::vector<std::string> address;
  bool on_file = false;
  // This has to follow the journal walk: the first charge may have replaced the typed name with
  // the journal's spelling, and that is the name looked up.
  if (!AddressOf(files, builder.name(), &address, &on_file)) {
    err << request.command << ": " << records::kCustomerDataFileName
        << " cannot be read; nothing was written. quillmark-check tells more.\n";
    return cli::kExitFailed;
  }
  // Either source is enough. A customer on file without entries gets a statement with a zero
  // balance; one found only in the journal gets a statement without address lines.
  if (!on_file && builder.lines().empty()) {
    err << request.command << ": no customer is named \"" << request.customer
        << "\": none is on file, and no charge or payment in the journal names one; nothing "
        << "was written\n";
    return cli::kExitFailed;
  }
  // Without a configuration record `business` stays as constructed, and the statement is still
  // made.
  records::ConfigRecord business;
  if (const std::optional<std::string> config = check::ConfigRecordBytes(files)) {
    business = records::UnpackConfig(*config);
  }
  const std::string text = StatementText(business, builder.name(), address, builder.lines());
  // Read from a view the program's write-back broke: nothing is printed, the caller reads again.
  if (exchange::ViewBroke(files)) return cli::kExitFailed;
  if (request.out == nullptr) return ToPrinter(request, builder.name(), text, err);
  bool produced = false;
  if (!platform::WriteOutput(
          *request.out,
          [&](std::ostream& file) {
            // The text already holds its own CR LF line ends and is written as it stands;
            // returning the stream's state reports a failed write to WriteOutput.
            file << text;
            return static_cast<bool>(file);
          },
          &produced, &problem)) {
    err << request.command << ": " << *request.out << " " << problem << "; nothing was written\n";
    return cli::kExitFailed;
  }
  return cli::kExitDone;
}

}  // namespace qm::report
