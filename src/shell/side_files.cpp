// The sales journal and the last receipt at start-up: damaged ones set aside, and the invoice
// number caught up with what they hold.
#include "shell/side_files.h"

#include <algorithm>
#include <vector>

#include "journal/kept_aside.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "records/config_forms.h"
#include "shell/page_text.h"
#include "shell/program.h"
#include "shell/show_store_status.h"
#include "shell/stored_config.h"
#include "store/key_rebuild.h"

namespace qm::shell {

namespace {

using platform::IoStatus;

// Members named with their texts on the page; the rest are counted.
constexpr size_t kMembersNamed = 6;

// Keeps the highest invoice seen so far and the file it came from. Only a higher number replaces
// it, so on a tie the file read first stays named: after journal entries 41 and 42, a receipt for
// 42 leaves the journal named, while one for 43 names the receipt.
void Raise(InvoicesOnFile* on_file, int32_t invoice, const std::string& file) {
  if (!on_file->last || invoice > *on_file->last) {
    on_file->last = invoice;
    on_file->file = file;
  }
}

// Gives `name` its kept name: the name, or nothing with *problem saying why.
std::optional<std::string> SetAside(Program& program, const std::string& name,
                                    std::string* problem) {
  platform::FileSystem& files = program.files();
  const std::optional<std::string> kept = journal::FreeKeptAsideName(files, name);
  // The kept name is settled before the file is touched; when none is free, the file stays where
  // it is and the clerk reads the reason.
  if (!kept) {
    *problem = "every name from " + journal::KeptAsideName(name, 1) + " to -" +
               std::to_string(journal::kMostKeptAside) + " is taken";
    return std::nullopt;
  }
  // With real folders one rename does it, and a failed rename leaves the file under its old name.
  // Otherwise the file has to be copied and then removed.
  if (platform::Folders* folders = program.machine.folders) {
    const std::string& folder = program.machine.folder;
    if (folders->Rename(folder + "/" + name, folder + "/" + *kept) != IoStatus::kOk) {
      *problem = folders->LastError().empty() ? "it cannot be renamed" : folders->LastError();
      return std::nullopt;
    }
    // Should the sync fail, a power cut may bring the old name back: the next start then finds
    // the damage again and sets the file aside again. Either way no byte of it is lost.
    static_cast<void>(folders->Sync(folder));
    return kept;
  }
  // The copy must succeed before the remove below, or the only bytes of the file could be lost.
  if (!store::KeepCopy(files, name, *kept)) {
    *problem = "it cannot be copied to " + *kept;
    return std::nullopt;
  }
  if (files.Remove(name) != IoStatus::kOk) {
    // The original is still there, so its copy is taken away again: the caller tells the clerk
    // that the file stays as it is, and the kept name is free for the next try.
    platform::RemoveLeftover(files, *kept);
    *problem = "it cannot be removed after its copy";
    return std::nullopt;
  }
  return kept;
}

// Tells the clerk of a damaged file and sets it aside.
void TellAndSetAside(Program& program, const std::string& name, const std::string& what,
                     const std::string& problem, const std::string& afterwards) {
  std::string why;
  // Done before the page is composed, because its second paragraph depends on the outcome; why is
  // filled only when no kept name comes back.
  const std::optional<std::string> kept = SetAside(program, name, &why);
  std::string sentence = name + ", " + what + ", is damaged (" + problem + ").";
  std::vector<std::string> lines = PageLines(sentence);
  const std::vector<std::string> rest =
      kept ? PageLines("It is kept as " + *kept + ", nothing of it deleted; " + afterwards +
                       " quillmark-check warns while the kept file is there.")
           : PageLines("It could not be set aside (" + why +
                       "): it stays as it is. Run "
                       "quillmark-check after quitting and restore the last backup.");
  lines.push_back("");
  lines.insert(lines.end(), rest.begin(), rest.end());
  ShowNotice(program, lines);
}

}  // namespace

InvoicesOnFile SetDamagedSideFilesAside(Program& program) {
  platform::FileSystem& files = program.files();
  InvoicesOnFile on_file;

  // The walk hands over entries through the callback, so their numbers are gathered even from a
  // journal that is then found damaged and renamed below.
  const journal::JournalWalk journal = journal::WalkJournal(
      files,
      [&](journal::JournalEntry& entry) {
        Raise(&on_file, entry.invoiceNumber, journal::kJournalFileName);
      },
      /*receipts=*/false);
  // A journal that is missing or cannot be read is not set aside; only damage found in one that
  // was read leads to that.
  if (journal.present && journal.readable && journal.damage) {
    TellAndSetAside(program, journal::kJournalFileName, "the sales journal",
                    journal::DescribeDamage(*journal.damage),
                    "the next sale starts a new journal.");
  }

  // Read after the journal, which decides ties in Raise. A damaged receipt adds no number.
  const journal::ReadReceipt receipt = journal::ReadLastReceipt(files);
  if (receipt.state == journal::ReceiptOnFile::kReceipt) {
    Raise(&on_file, receipt.receipt.invoiceNumber, journal::kLastReceiptFileName);
  } else if (receipt.state == journal::ReceiptOnFile::kDamaged) {
    TellAndSetAside(program, journal::kLastReceiptFileName, "the last receipt", receipt.problem,
                    "the next sale writes a new one.");
  }
  return on_file;
}

void CatchUpInvoiceNumber(Program& program, const InvoicesOnFile& on_file) {
  // Without the shop's own record in program.config, its last invoice number means nothing to
  // compare with, and start values must not be raised and written.
  if (program.configUnread || records::NeverSetUp(program.config)) return;
  // Copied before the member is overwritten below, since the notice names the old number too.
  const int32_t configured = program.config.LastInvoiceNumber;
  // The number is only ever raised. With 120 configured, 118 or 120 on file changes nothing; 123
  // on file makes 123 the last invoice and the notice announces 124.
  if (!on_file.last || *on_file.last <= configured) return;
  const std::string on_file_text = std::to_string(*on_file.last);
  program.config.LastInvoiceNumber = *on_file.last;
  std::vector<std::string> lines =
      PageLines(std::string(records::kConfigFileName) + "'s last invoice number is " +
                std::to_string(configured) + ", but " + on_file.file + " already holds invoice " +
                on_file_text + ": " + records::kConfigFileName +
                " was put back from an older copy, or lost its last changes.");
  lines.push_back("");
  for (std::string& line :
       PageLines("No invoice number is given twice: the next sale is invoice " +
                 std::to_string(*on_file.last + 1) +
                 ". The totals are the ones the file holds; check them with F6 and F9.")) {
    lines.push_back(std::move(line));
  }
  // On file before the clerk reads on, so that no later end of the run can give a number twice.
  const bool written = WriteConfig(program);
  // Shown even when the write failed: program.config holds the raised number either way, so this
  // run goes on from it, and the failure gets a page of its own afterwards.
  ShowNotice(program, lines);
  if (!written) ShowFileMessage(program, ConfigNotWrittenMessage());
}

void WarnOfMisformedMembers(Program& program) {
  if (program.configUnread || records::NeverSetUp(program.config)) return;
  const std::vector<records::MisformedMember> found = records::MisformedMembers(program.config);
  if (found.empty()) return;
  std::string named;
  // Stops at kMembersNamed so that the sentence stays short: of 8 members found, 6 are named with
  // their texts and " and 2 more" follows; exactly 6 get no such ending.
  for (size_t i = 0; i < found.size() && i < kMembersNamed; ++i) {
    named += (i == 0 ? "" : ", ") + std::string(found[i].name) + " " +
             records::QuotedMemberText(found[i].text);
  }
  if (found.size() > kMembersNamed) {
    named += " and " + std::to_string(found.size() - kMembersNamed) + " more";
  }
  std::vector<std::string> lines =
      PageLines(std::string(records::kConfigFileName) +
                " holds texts that are not numbers where numbers belong: " + named + ".");
  lines.push_back("");
  for (std::string& line :
       PageLines("Such a text counts only up to its first wrong character, so taxes and totals "
                 "come out wrong. Correct them with F9 before the next sale.")) {
    lines.push_back(std::move(line));
  }
  ShowNotice(program, lines);
}

void LookAfterRegisterFiles(Program& program) {
  // The numbers must be taken from this result: once a damaged journal is renamed, reading it
  // again under its usual name would no longer find them.
  const InvoicesOnFile on_file = SetDamagedSideFilesAside(program);
  CatchUpInvoiceNumber(program, on_file);
  WarnOfMisformedMembers(program);
}

}  // namespace qm::shell
