// The shop folder's check: the store checker over both stores, keys rebuilt from their records.
#include "check/shop_check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "check/config_journal_check.h"
#include "check/count_check.h"
#include "check/delivery_check.h"
#include "check/store_files_check.h"
#include "deliveries/delivery_file.h"
#include "journal/journal_check.h"
#include "journal/kept_aside.h"
#include "journal/last_receipt.h"
#include "journal/sales_journal.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "settings/settings_file.h"
#include "shop_stores/shop_stores.h"
#include "stock_counts/count_file.h"
#include "store/data_file.h"
#include "store/key_layout.h"
#include "store/redo_log.h"

namespace qm::check {
namespace {

using platform::IoStatus;
using store::Finding;
using store::Severity;

void CheckConfigFile(platform::FileSystem& files, std::vector<Finding>* out) {
  const std::string name = records::kConfigFileName;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
    out->push_back({Severity::kError, name, "cannot be read"});
    return;
  }
  // The program writes record 1 and nothing else, so a set-up shop's file is exactly one record
  // long; any other length is damage, and the program refuses it.
  if (size == 0 && shop_stores::ShopHasRecords(files)) {
    // What a lost or emptied file leaves: the program asks before it sets the shop up anew.
    out->push_back({Severity::kError, name,
                    "is empty beside item or customer records: the shop's particulars, totals "
                    "and last invoice number are lost"});
  } else if (size == 0) {
    out->push_back({Severity::kWarning, name, "is empty: the business was never set up"});
  } else if (size != records::kConfigRecordLength) {
    out->push_back({Severity::kError, name,
                    "is " + std::to_string(size) + " bytes long, not one record of " +
                        std::to_string(records::kConfigRecordLength) + " bytes"});
  }
}

// The number a store file's header gives at bytes 3-5: live records of a data file, keys (the
// null key included) of a key file; 0 when it cannot be read.
uint32_t StoredCount(platform::FileSystem& files, const std::string& name) {
  std::unique_ptr<platform::File> file;
  uint8_t b[6] = {};
  if (files.Open(name, &file) != IoStatus::kOk || file->ReadAt(0, b, sizeof b) != IoStatus::kOk) {
    return 0;
  }
  return store::Get24(b + 3);
}

// True when every file of a store is there. In a shop folder (one with its configuration file),
// a file missing beside files of its store that hold nothing is what a create that failed leaves
// behind (the next start creates it): a warning. Beside files that hold records or keys it is
// lost data, and in a folder without the configuration file there is no shop at all: errors.
bool StoreComplete(platform::FileSystem& files, const std::vector<std::string>& names,
                   std::vector<Finding>* out) {
  // A file whose create was cut short holds nothing, as a missing one; the next start makes both.
  // names[0] is the data file, the others its key files.
  const auto present = [&](size_t i) {
    const uint64_t whole = i == 0 ? store::kDataHeaderSize : 2 * store::kBlockSize;
    return files.Exists(names[i]) && !store::LeftByCreateCutShort(files, names[i], whole);
  };
  bool complete = true, holds_data = !files.Exists(records::kConfigFileName);
  for (size_t i = 0; i < names.size(); ++i) {
    if (!present(i)) {
      complete = false;
    } else {
      // A key file always holds the null key.
      holds_data = holds_data || StoredCount(files, names[i]) > (i == 0 ? 0u : 1u);
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (present(i)) continue;
    const std::string& name = names[i];
    const bool there = files.Exists(name);
    if (holds_data) {
      out->push_back({Severity::kError, name, there ? "holds no header" : "is missing"});
    } else {
      out->push_back({Severity::kWarning, name,
                      there ? "was being created when the program ended: the next start "
                              "creates it anew"
                            : "is missing: the next start creates it"});
    }
  }
  return complete;
}

// Every change is one transaction of the log, its record and its keys together, and the check
// sees the files as the next start leaves them: a live record that an index does not reach can
// no longer be a change cut short. It is out of the program's reach (an index lost, or created
// anew beside the records): an error.
void MakeUnreachedAnError(Finding* finding) {
  const std::string_view text = finding->text;
  constexpr std::string_view kStart = "live record ", kEnd = " has no key";
  if (finding->severity != Severity::kWarning || text.substr(0, kStart.size()) != kStart ||
      text.size() < kEnd.size() || text.substr(text.size() - kEnd.size()) != kEnd) {
    return;
  }
  finding->severity = Severity::kError;
  finding->text += ": the program cannot reach it";
}

// A file as the check sees it: it reads and never writes.
class ReadOnlyFile : public platform::File {
 public:
  explicit ReadOnlyFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    return file_->ReadAt(offset, buffer, n, got);
  }
  IoStatus WriteAt(uint64_t, const void*, size_t) override { return IoStatus::kDenied; }
  IoStatus Size(uint64_t* size) override { return file_->Size(size); }
  IoStatus Sync() override { return IoStatus::kOk; }

 private:
  std::unique_ptr<platform::File> file_;
};

// The shop folder as the check sees it: every file opens for reading only, and nothing can be
// made, written or removed. So the check runs on a read-only backup medium and for a user who
// may only read the files, and can never change them, whatever the checks below it do.
class ReadOnlyFolder : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  IoStatus Create(const std::string&, std::unique_ptr<platform::File>*) override {
    return IoStatus::kDenied;
  }
  IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    std::unique_ptr<platform::File> inner;
    const IoStatus status = target_.OpenReadOnly(name, &inner);
    if (status == IoStatus::kOk) *file = std::make_unique<ReadOnlyFile>(std::move(inner));
    return status;
  }
  IoStatus OpenReadOnly(const std::string& name, std::unique_ptr<platform::File>* file) override {
    return Open(name, file);
  }
  IoStatus Remove(const std::string&) override { return IoStatus::kDenied; }
};

// The sales journal, its last invoice against the configuration record's (when that record is
// there to be read).
void CheckSalesJournal(platform::FileSystem& files, std::vector<Finding>* out) {
  std::optional<int32_t> last_invoice;
  if (const std::optional<std::string> config = ConfigRecordBytes(files)) {
    last_invoice = records::UnpackConfig(*config).LastInvoiceNumber;
  }
  std::vector<Finding> found = journal::CheckJournal(files, last_invoice);
  out->insert(out->end(), found.begin(), found.end());
}

// quillmark.conf read as the program's start reads it, without the environment (which belongs to
// whoever starts the program, not to the shop). A refused setting stops the start: an error.
void CheckSettingsFile(platform::FileSystem& files, std::vector<Finding>* out) {
  const std::string name = settings::kSettingsFile;
  if (!files.Exists(name)) return;
  std::unique_ptr<platform::File> file;
  settings::SettingsText text;
  if (files.Open(name, &file) == platform::IoStatus::kOk) text = settings::ReadSettingsText(*file);
  if (!file || text.unreadable) {
    out->push_back({Severity::kError, name, "cannot be read"});
    return;
  }
  settings::Settings read;
  std::optional<std::string> refused =
      text.refused ? text.refused : settings::SettingsFromText(text.text, nullptr, &read);
  if (!refused) return;
  // The reason names the file first ("quillmark.conf line 3: ..."); the finding names it too.
  if (refused->starts_with(name + " ")) refused->erase(0, name.size() + 1);
  out->push_back({Severity::kError, name, *refused + ": the program will not start"});
}

// The check of the files as they stand (nothing in the log to write back).
std::vector<Finding> CheckFiles(platform::FileSystem& files, SettingsCheck settings) {
  std::vector<Finding> findings;
  if (!files.Exists(records::kConfigFileName)) {
    findings.push_back({Severity::kError, records::kConfigFileName, "is missing"});
  } else {
    CheckConfigFile(files, &findings);
  }
  for (const store::StoreToRebuild& each : shop_stores::ShopStores()) {
    std::vector<std::string> names = {each.data_file};
    for (const store::IndexToCheck& index : each.indexes) names.push_back(index.file);
    if (!StoreComplete(files, names, &findings)) continue;
    std::vector<Finding> found = store::CheckStoreFiles(files, each.data_file, each.indexes);
    for (Finding& finding : found) {
      MakeUnreachedAnError(&finding);
      MakeCutShortAnError(&finding);
    }
    findings.insert(findings.end(), found.begin(), found.end());
  }
  // The register's last receipt (missing or empty is fine).
  std::vector<Finding> receipt = journal::CheckLastReceipt(files);
  findings.insert(findings.end(), receipt.begin(), receipt.end());
  CheckSalesJournal(files, &findings);
  std::vector<Finding> deliveries = CheckDeliveries(files);
  findings.insert(findings.end(), deliveries.begin(), deliveries.end());
  std::vector<Finding> counts = CheckCounts(files);
  findings.insert(findings.end(), counts.begin(), counts.end());
  std::vector<Finding> side = CheckRegisterSideFiles(files);
  findings.insert(findings.end(), side.begin(), side.end());
  // The number members are typed by the owner as they stand: a slip there, like one in the
  // settings, is the command's to name, and never stops a backup or a restore.
  if (settings == SettingsCheck::kRead) {
    std::vector<Finding> members = CheckConfigMembers(files);
    findings.insert(findings.end(), members.begin(), members.end());
  }
  if (settings == SettingsCheck::kRead) CheckSettingsFile(files, &findings);
  return findings;
}

// True when the file opens and its first bytes (all of them, for a short file) can be read: what
// the commands need before they trust a view of the folder.
bool Readable(platform::FileSystem& files, const std::string& name) {
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) return false;
  std::string first(static_cast<size_t>(std::min<uint64_t>(size, store::kBlockSize)), '\0');
  return first.empty() || file->ReadAt(0, first.data(), first.size()) == IoStatus::kOk;
}

// The first of the shop's files that are there and cannot be read; empty when there is none.
std::string FirstUnreadShopFile(platform::FileSystem& files) {
  for (const char* name :
       {records::kConfigFileName, records::kCustomerDataFileName, records::kCustomerIndexFileName,
        records::kInventoryDataFileName, records::kIsbnIndexFileName, records::kNameIndexFileName,
        journal::kLastReceiptFileName, journal::kJournalFileName, deliveries::kDeliveriesFileName,
        stock_counts::kCountFileName, settings::kSettingsFile, store::kLogFileName}) {
    if (files.Exists(name) && !Readable(files, name)) return name;
  }
  // The damaged files start-up kept aside, which the check still names.
  for (const char* name : {journal::kJournalFileName, journal::kLastReceiptFileName}) {
    for (const std::string& kept : journal::KeptAsideFiles(files, name)) {
      if (!Readable(files, kept)) return kept;
    }
  }
  return "";
}

}  // namespace

NextStartFiles::NextStartFiles() = default;
NextStartFiles::~NextStartFiles() = default;

bool NextStartFiles::ShowRunning(platform::FileSystem& folder, std::string* problem) {
  overlay_.reset();
  view_ = std::make_unique<store::ReadView>();
  if (view_->Take(folder, problem)) return true;
  view_.reset();
  return false;
}

bool NextStartFiles::Show(platform::FileSystem& folder, std::string* problem) {
  overlay_.reset();
  view_.reset();
  read_only_ = std::make_unique<ReadOnlyFolder>(folder);
  const store::LogContents log = store::InspectLog(*read_only_);
  if (!log.readable || !log.belongs || log.damaged) {
    *problem = log.problem;
    return false;
  }
  if (const std::string unread = FirstUnreadShopFile(*read_only_); !unread.empty()) {
    *problem = unread + " cannot be read";
    return false;
  }
  auto overlay = std::make_unique<OverlayFolder>(*read_only_);
  if (log.transactions > 0) {
    store::RedoLog replay(*overlay);
    if (replay.Recover() != store::StoreStatus::kOk) {
      *problem = std::string(store::kLogFileName) + " " + replay.problem();
      return false;
    }
  }
  overlay_ = std::move(overlay);
  return true;
}

IoStatus NextStartFiles::Create(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (view_) return view_->Create(name, file);
  return overlay_ ? overlay_->Create(name, file) : IoStatus::kDenied;
}

IoStatus NextStartFiles::Open(const std::string& name, std::unique_ptr<platform::File>* file) {
  if (view_) return view_->Open(name, file);
  return overlay_ ? overlay_->Open(name, file) : IoStatus::kNotFound;
}

bool NextStartFiles::Exists(const std::string& name) {
  if (view_) return view_->Exists(name);
  return overlay_ && overlay_->Exists(name);
}

IoStatus NextStartFiles::QueryFreeSpace(const std::string& name, platform::FreeSpace* space) {
  if (view_) return view_->QueryFreeSpace(name, space);
  return overlay_ ? overlay_->QueryFreeSpace(name, space) : IoStatus::kNotFound;
}

IoStatus NextStartFiles::Remove(const std::string& name) {
  if (view_) return view_->Remove(name);
  return overlay_ ? overlay_->Remove(name) : IoStatus::kNotFound;
}

std::vector<Finding> CheckShop(platform::FileSystem& folder, SettingsCheck settings) {
  ReadOnlyFolder files(folder);
  const store::LogContents log = store::InspectLog(files);
  std::vector<Finding> findings;
  if (!CheckStoreLog(log, &findings)) return findings;
  if (log.transactions == 0) {
    std::vector<Finding> now = CheckFiles(files, settings);
    findings.insert(findings.end(), now.begin(), now.end());
    return findings;
  }
  // The next start writes the committed changes back first: check the files as they will be
  // then, over the folder in memory, so that the folder itself stays as it is.
  OverlayFolder copies(files);
  store::RedoLog replay(copies);
  if (replay.Recover() != store::StoreStatus::kOk) {
    findings.push_back({Severity::kError, store::kLogFileName, replay.problem()});
    return findings;
  }
  findings.push_back({Severity::kWarning, store::kLogFileName,
                      std::to_string(log.transactions) +
                          " committed changes are written to the files at the next start"});
  std::vector<Finding> after = CheckFiles(copies, settings);
  findings.insert(findings.end(), after.begin(), after.end());
  return findings;
}

std::string DescribeFindings(const std::vector<Finding>& findings) {
  std::string text = store::FormatFindings(findings);
  // A refused setting is no damage: the owner mends the line and the files are as they were.
  const bool only_settings =
      std::all_of(findings.begin(), findings.end(), [](const Finding& finding) {
        return finding.severity != Severity::kError || finding.file == settings::kSettingsFile;
      });
  // Nor is a number member typed wrong: the owner corrects it with F9.
  const bool only_typed = std::all_of(findings.begin(), findings.end(), [](const Finding& f) {
    return f.severity != Severity::kError || f.file == settings::kSettingsFile ||
           IsMisformedMember(f);
  });
  if (store::HasErrors(findings) && only_typed && !only_settings) {
    text += "The shop's files are sound, but the members of " +
            std::string(records::kConfigFileName) +
            " named hold texts that are not numbers: correct them with F9.\n";
  } else if (store::HasErrors(findings) && only_settings) {
    text +=
        "The shop's files are sound, but the program does not start until the setting "
        "named is mended in " +
        std::string(settings::kSettingsFile) + ".\n";
  } else if (store::HasErrors(findings)) {
    text +=
        "The shop's files are damaged. Keep a copy of this folder as it is and restore the last "
        "backup.\n";
  } else if (!findings.empty()) {
    text +=
        "The shop's files are sound. The warnings are what an end without quitting (a power "
        "cut, a killed program, a failed write) leaves behind: a header behind its file, nodes "
        "that nothing uses, a change the next start undoes. The program works on "
        "them as they are.\n";
  } else {
    text += "The shop's files are sound.\n";
  }
  return text;
}

}  // namespace qm::check
