// The checks of quillmark-check over the configuration record's number members and over the
// register's files beside the six: the kept-aside damaged journals and receipts, and a journal
// missing beside a last receipt. Shared by the shop check and the tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/store_checker.h"

namespace qm::check {

// Errors for QMKCNFG.DAT (a whole 417-byte record only): each money member, TaxRate or
// BusinessDate whose text is not of its form (records/config_forms.h), named with its text; the
// program counts such a text only up to its first wrong character. The owner types these members
// as they stand (F9), so the shop check runs it with the settings' check, for the command only.
std::vector<store::Finding> CheckConfigMembers(platform::FileSystem& files);

// The bytes of QMKCNFG.DAT when it holds one whole record; nothing otherwise. At most the record
// and one byte more are read, so that a longer file is told without reading it.
std::optional<std::string> ConfigRecordBytes(platform::FileSystem& files);

// True for a finding of CheckConfigMembers.
bool IsMisformedMember(const store::Finding& finding);

// Warnings: each QMKSALES.DAT.damaged-N and QMKRCPT.DAT.damaged-N that start-up kept aside (they
// stay until the owner removes them); and a QMKRCPT.DAT holding a receipt beside a missing or
// empty QMKSALES.DAT (the first posting makes both, so the journal of the sales before may be
// lost, unless they all came before the program kept a journal).
std::vector<store::Finding> CheckRegisterSideFiles(platform::FileSystem& files);

// The store checker's warning of a data file's last record or a key file's last block cut short
// made an error: the check sees the files once the log has been written back, when no end of the
// program can leave a part of one.
void MakeCutShortAnError(store::Finding* finding);

}  // namespace qm::check
