// Start-up's care of the register's two files beside the six: the sales journal (QMKSALES.DAT)
// and the last receipt (QMKRCPT.DAT). A damaged one would refuse every sale (the journal is only
// ever appended to a journal) or be lost under the next receipt, so it is set aside under a name
// that says so (journal/kept_aside.h), never deleted, and the next posting starts a new one. And
// the invoice numbers they hold are weighed against QMKCNFG.DAT's, so that a configuration put
// back from an older copy never numbers a sale as one already issued.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qm::shell {

class Program;

// What the register's files say of the invoices issued: the highest invoice number of the
// journal's sound entries and of a sound last receipt, and which file holds it.
struct InvoicesOnFile {
  std::optional<int32_t> last;
  std::string file;
};

// Reads both files (as the store's log has written them back); each that is damaged is told on
// the general page (what is wrong, the name it is kept under) and renamed to its kept name, the
// folder then synced, so that after a power cut the file is under one name or the other and
// nothing of it is lost. Without the machine's folders (files that are not a real folder) it is
// copied to that name, synced, and then removed. A file that cannot be set aside stays as it is,
// and the clerk is told so. Answers the invoices the files hold, damaged ones' sound entries
// included.
InvoicesOnFile SetDamagedSideFilesAside(Program& program);

// The next invoice after everything on file: when `on_file` is ahead of the configuration
// record's LastInvoiceNumber, the clerk is told both numbers, and LastInvoiceNumber becomes the
// one on file (written as record 1), so that the next sale is numbered after it. Nothing when the
// record was not read or never set up.
void CatchUpInvoiceNumber(Program& program, const InvoicesOnFile& on_file);

// Tells the clerk, naming each, of the number members of the configuration record that hold
// something other than a number of their form (records/config_forms.h). It only warns: the
// owner corrects them with F9.
void WarnOfMisformedMembers(Program& program);

// The three above, in that order: run by start-up after the first set-up and before the day's
// backup, so that the backup holds the files as the program goes on with them.
void LookAfterRegisterFiles(Program& program);

}  // namespace qm::shell
