// The shop folder's check: the store checker over both stores, keys rebuilt from their records.
#include "shop_check.h"

#include <memory>

#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"

namespace qm::tools {
namespace {

using platform::IoStatus;
using store::Finding;
using store::Severity;

// Checks a shop's folder in two stages and puts the result into words. CheckShop collects findings
// in one list: first which files are missing and whether the configuration file's size is
// plausible, then, if the store files are all present, what the store checker says of the customer
// and inventory files. DescribeFindings takes such a list and adds a closing verdict chosen by its
// worst finding.
constexpr const char* kStoreFiles[] = {
    records::kCustomerDataFileName, records::kCustomerIndexFileName,
    records::kInventoryDataFileName, records::kIsbnIndexFileName, records::kNameIndexFileName};

// Judges the file by its size alone; the contents of its records are not read. A size that cannot
// be had ends the check, since the tests below depend on it.
void CheckConfigFile(platform::FileSystem& files, std::vector<Finding>* out) {
  const std::string name = records::kConfigFileName;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
    out->push_back({Severity::kError, name, "cannot be read"});
    return;
  }
  // Zero has to be caught first: 0 % kConfigRecordLength is 0, so an empty file would otherwise
  // pass as whole records.
  if (size == 0) {
    out->push_back({Severity::kWarning, name, "is empty: the business was never set up"});
  } else if (size % records::kConfigRecordLength != 0) {
    out->push_back({Severity::kError, name,
                    "is " + std::to_string(size) + " bytes long, not whole records of " +
                        std::to_string(records::kConfigRecordLength) + " bytes"});
  }
}

}  // namespace

std::vector<Finding> CheckShop(platform::FileSystem& files) {
  std::vector<Finding> findings;
  // Cleared only by a missing store file. A missing configuration file is reported too, but does
  // not keep the stores from being checked.
  bool all_there = true;
  for (const char* name : kStoreFiles) {
    if (!files.Exists(name)) {
      findings.push_back({Severity::kError, name, "is missing"});
      all_there = false;
    }
  }
  if (!files.Exists(records::kConfigFileName)) {
    findings.push_back({Severity::kError, records::kConfigFileName, "is missing"});
  } else {
    CheckConfigFile(files, &findings);
  }
  // Returns after the loop, not inside it, so that one run names each missing file.
  if (!all_there) return findings;

  auto customers = store::CheckStoreFiles(
      files, records::kCustomerDataFileName,
      {{records::kCustomerIndexFileName, static_cast<int>(records::kCustomerKeyLength),
        [](const std::string& record) { return records::CustomerKey(record); }}});
  auto inventory = store::CheckStoreFiles(
      files, records::kInventoryDataFileName,
      {{records::kIsbnIndexFileName, static_cast<int>(records::kIsbnKeyLength),
        [](const std::string& record) {
          // The ISBN key is made from the record's first kIsbnKeyLength bytes, while the name
          // key's function is given the whole record.
          return records::IsbnKey(std::string_view(record).substr(0, records::kIsbnKeyLength));
        }},
       {records::kNameIndexFileName, static_cast<int>(records::kNameKeyLength),
        [](const std::string& record) { return records::NameKey(record); }}});
  findings.insert(findings.end(), customers.begin(), customers.end());
  findings.insert(findings.end(), inventory.begin(), inventory.end());
  return findings;
}

std::string DescribeFindings(const std::vector<Finding>& findings) {
  std::string text = store::FormatFindings(findings);
  // Errors are tested before warnings: a list with one error and three warnings gets the damaged
  // text, and the sound-with-warnings text needs a list without errors.
  if (store::HasErrors(findings)) {
    text +=
        "The shop's files are damaged. Keep a copy of this folder as it is and restore the last "
        "backup.\n";
  } else if (!findings.empty()) {
    text +=
        "The shop's files are sound. The warnings are what an end without quitting (a power "
        "cut, a killed program) leaves behind: a header behind its file, or records and nodes "
        "that nothing uses. The program works on them as they are.\n";
  } else {
    text += "The shop's files are sound.\n";
  }
  return text;
}

}  // namespace qm::tools
