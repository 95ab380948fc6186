// The number members of QMKCNFG.DAT and the register's side files, for quillmark-check.
#include "check/config_journal_check.h"

#include <string>
#include <string_view>

#include "journal/kept_aside.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "records/config_forms.h"
#include "records/config_record.h"

namespace qm::check {

namespace {

using store::Finding;
using store::Severity;

// Appends one warning for each file kept aside for `name`. The finding is filed under the kept
// copy's own name, since that is the file to be removed; `name` appears only in the text.
void WarnOfKept(platform::FileSystem& files, const std::string& name, const std::string& what,
                std::vector<Finding>* out) {
  for (const std::string& kept : journal::KeptAsideFiles(files, name)) {
    out->push_back({Severity::kWarning, kept,
                    "a damaged " + what +
                        " that the program set aside at start and replaced "
                        "with a new " +
                        name +
                        ": keep it with a copy of the folder for a look, "
                        "then remove it"});
  }
}

// True only when the file is absent or its size was read as 0. A file that exists but cannot be
// opened or measured gives false, so a read failure is not taken for a lost journal.
bool EmptyOrMissing(platform::FileSystem& files, const std::string& name) {
  if (!files.Exists(name)) return true;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  // The order matters: `file` is used only after Open has succeeded.
  return files.Open(name, &file) == platform::IoStatus::kOk &&
         file->Size(&size) == platform::IoStatus::kOk && size == 0;
}

}  // namespace

std::optional<std::string> ConfigRecordBytes(platform::FileSystem& files) {
  std::unique_ptr<platform::File> file;
  if (files.Open(records::kConfigFileName, &file) != platform::IoStatus::kOk) return std::nullopt;
  // One byte more than a record is asked for, so that a single read proves the exact length: a
  // file of the right size ends one byte early, a longer one fills the buffer, and a shorter one
  // leaves `got` too small.
  std::string bytes(records::kConfigRecordLength + 1, '\0');
  size_t got = 0;
  if (file->ReadAt(0, bytes.data(), bytes.size(), &got) != platform::IoStatus::kShortRead ||
      got != records::kConfigRecordLength) {
    return std::nullopt;
  }
  // Drops the spare byte, leaving the record alone.
  bytes.resize(got);
  return bytes;
}

namespace {
// CheckConfigMembers writes this phrase and IsMisformedMember searches for it, so both must go on
// using this one constant.
constexpr std::string_view kNotANumber = ", which is not a number of its form: ";
}  // namespace

// Findings carry no code for their cause, so this one is known by severity, file and phrase
// together.
bool IsMisformedMember(const Finding& finding) {
  return finding.severity == Severity::kError && finding.file == records::kConfigFileName &&
         finding.text.find(kNotANumber) != std::string::npos;
}

std::vector<Finding> CheckConfigMembers(platform::FileSystem& files) {
  std::vector<Finding> findings;
  const std::optional<std::string> bytes = ConfigRecordBytes(files);
  if (!bytes) return findings;  // the size check of the file tells
  for (const records::MisformedMember& member :
       records::MisformedMembers(records::UnpackConfig(*bytes))) {
    findings.push_back({Severity::kError, records::kConfigFileName,
                        std::string(member.name) + " holds " +
                            records::QuotedMemberText(member.text) + std::string(kNotANumber) +
                            "the program counts it only up to its first wrong character; correct "
                            "it with F9"});
  }
  return findings;
}

std::vector<Finding> CheckRegisterSideFiles(platform::FileSystem& files) {
  std::vector<Finding> findings;
  WarnOfKept(files, journal::kJournalFileName, "sales journal", &findings);
  WarnOfKept(files, journal::kLastReceiptFileName, "last receipt", &findings);
  const journal::ReadReceipt receipt = journal::ReadLastReceipt(files);
  // Only a receipt that was read whole counts as evidence of earlier postings; with none, or a
  // damaged one, a missing journal brings no warning here.
  if (receipt.state == journal::ReceiptOnFile::kReceipt &&
      EmptyOrMissing(files, journal::kJournalFileName)) {
    const std::string invoice = std::to_string(receipt.receipt.invoiceNumber);
    findings.push_back(
        {Severity::kWarning, journal::kJournalFileName,
         std::string(files.Exists(journal::kJournalFileName) ? "is empty" : "is missing") +
             " beside " + journal::kLastReceiptFileName + " (the receipt of invoice " + invoice +
             "): the first posting makes both, so the journal of the sales up to invoice " +
             invoice + " is lost, unless they were all made before the program kept a journal"});
  }
  return findings;
}

// Raises the finding in place, and only on an exact match of the whole text: reworded where it is
// made, it would stay a warning. A second call changes nothing, as the severity is then already an
// error.
void MakeCutShortAnError(Finding* finding) {
  constexpr std::string_view kRecord = "the last record is cut short";
  constexpr std::string_view kBlock = "the last block is cut short";
  if (finding->severity != Severity::kWarning ||
      (finding->text != kRecord && finding->text != kBlock)) {
    return;
  }
  finding->severity = Severity::kError;
  finding->text += ": no end of the program leaves that once the log is written back";
}

}  // namespace qm::check
