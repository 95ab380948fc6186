// The data files and key files measured against each other before the opening sequence.
#include "shell/store_files_fit.h"

#include <memory>

#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "shell/files_refused.h"
#include "shell/page_text.h"
#include "store/bytes.h"
#include "store/data_file.h"
#include "store/key_layout.h"

namespace qm::shell {

namespace {

using platform::IoStatus;

constexpr size_t kShownOnPage = 2;

struct IndexFile {
  const char* name;
  int key_length;
};

struct StorePair {
  const char* data_file;
  uint16_t record_length;
  const char* what;  // what a record is, for the sentences
  std::vector<IndexFile> indexes;
};

const std::vector<StorePair>& Pairs() {
  static const std::vector<StorePair> pairs = {
      {records::kCustomerDataFileName,
       static_cast<uint16_t>(records::kCustomerRecordLength),
       "customers",
       {{records::kCustomerIndexFileName, 31}}},
      {records::kInventoryDataFileName,
       static_cast<uint16_t>(records::kInventoryRecordLength),
       "items",
       {{records::kIsbnIndexFileName, 10}, {records::kNameIndexFileName, 51}}},
  };
  return pairs;
}

// A file's size and its first bytes (as many as it has, up to `head`); nothing when it is not
// there or cannot be read (the opening sequence reports those).
struct Look {
  uint64_t size = 0;
  std::string head;
};

std::optional<Look> LookAt(platform::FileSystem& files, const std::string& name, size_t head) {
  if (!files.Exists(name)) return std::nullopt;
  std::unique_ptr<platform::File> file;
  Look look;
  if (files.Open(name, &file) != IoStatus::kOk || file->Size(&look.size) != IoStatus::kOk) {
    return std::nullopt;
  }
  look.head.assign(static_cast<size_t>(std::min<uint64_t>(look.size, head)), '\0');
  if (!look.head.empty() && file->ReadAt(0, look.head.data(), look.head.size()) != IoStatus::kOk) {
    return std::nullopt;
  }
  return look;
}

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

std::string Count(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A data file as its key files see it: the records it holds whole, or nothing when it is
// missing, empty, without a header (a create cut short) or no data file at all (its open reports
// that one), said in `absent` (empty when its own damage was told already).
struct DataLook {
  std::optional<uint32_t> held;
  std::string absent;
};

// The data file's own damage is added to *found.
DataLook CheckDataFile(platform::FileSystem& files, const StorePair& pair,
                       std::vector<StoreFileDamage>* found) {
  const std::string name = pair.data_file;
  if (!files.Exists(name)) return {std::nullopt, "it is missing"};
  const std::optional<Look> look = LookAt(files, name, store::kDataHeaderSize);
  if (look && look->size == 0) return {std::nullopt, "it is empty"};
  if (!look || look->head.size() < store::kDataHeaderSize || look->head[0] != 'S' ||
      store::LeftByCreateCutShort(files, name, store::kDataHeaderSize)) {
    return {std::nullopt, "it holds no data file header"};
  }
  const store::DataFileHeader h = store::DecodeDataHeader(Bytes(look->head));
  if (h.record_length != pair.record_length) {
    found->push_back({name, "its header gives records of " + std::to_string(h.record_length) +
                                " bytes, not " + std::to_string(pair.record_length)});
    return {std::nullopt, ""};  // told already: its records cannot be counted
  }
  const uint64_t body = look->size - store::kDataHeaderSize;
  const auto held = static_cast<uint32_t>(body / h.record_length);
  if (body % h.record_length != 0) {
    found->push_back({name, "it is " + std::to_string(look->size) +
                                " bytes long: its last record is cut short"});
  }
  if (h.next_new > uint64_t{held} + 1) {
    found->push_back({name, "its header has given out " +
                                Count(h.next_new - 1, "record", "records") +
                                ", but the file holds " + std::to_string(held)});
  }
  return {held, ""};
}

// One key file against its data file.
void CheckKeyFile(platform::FileSystem& files, const StorePair& pair, const IndexFile& index,
                  const DataLook& data, std::vector<StoreFileDamage>* found) {
  const std::string name = index.name;
  // Missing, empty or zero bytes alone: the rebuild of lost key files or the create makes it.
  if (!files.Exists(name)) return;
  const std::optional<Look> look = LookAt(files, name, store::kKeyHeaderSize);
  if (!look || look->head.size() < store::kKeyHeaderSize || look->head[0] != '*') return;
  const store::KeyFileHeader h = store::DecodeKeyHeader(Bytes(look->head));
  if (h.key_length != index.key_length || h.max_entries != store::MaxEntries(h.key_length)) return;
  const uint32_t keys = h.key_count > 0 ? h.key_count - 1 : 0;  // the null key is no record's
  // Beside a data file without records, a key file naming none can lose nothing (a first start
  // cut short leaves such files): the opening sequence makes or rebuilds it.
  if (keys == 0 && data.held.value_or(0) == 0) return;
  if ((!data.held && !data.absent.empty()) || (data.held && *data.held < keys)) {
    const std::string state =
        data.held ? "it holds " + Count(*data.held, "record", "records") : data.absent;
    found->push_back({pair.data_file, state + ", but " + name + " names " + std::to_string(keys) +
                                          " " + pair.what});
  }
  const uint64_t blocks = (look->size + store::kBlockSize - 1) / store::kBlockSize;
  if (look->size % store::kBlockSize != 0) {
    found->push_back(
        {name, "it is " + std::to_string(look->size) + " bytes long: its last block is cut short"});
  }
  if (h.next_new > blocks) {
    found->push_back({name, "its header has given out " + std::to_string(h.next_new) +
                                " blocks, but the file holds " + std::to_string(blocks)});
  }
}

}  // namespace

std::vector<StoreFileDamage> StoreFilesThatDoNotFit(platform::FileSystem& files) {
  std::vector<StoreFileDamage> found;
  for (const StorePair& pair : Pairs()) {
    const DataLook data = CheckDataFile(files, pair, &found);
    for (const IndexFile& index : pair.indexes) CheckKeyFile(files, pair, index, data, &found);
  }
  return found;
}

FilesRefused StoreFilesRefused(const std::vector<StoreFileDamage>& damage,
                               const std::string& backups) {
  std::string folder = backups.empty() ? "backups" : backups;
  if (folder.back() != '/') folder += '/';
  FilesRefused refused;
  std::string problem;
  for (size_t i = 0; i < damage.size(); ++i) {
    const StoreFileDamage& each = damage[i];
    problem += (problem.empty() ? "" : "; ") + each.file + " is damaged: " + each.problem;
    // The page has room for two; stderr gets them all.
    if (i == kShownOnPage && damage.size() > kShownOnPage) {
      refused.screen.push_back(" ... and " + std::to_string(damage.size() - kShownOnPage) +
                               " more (quillmark-check names them).");
    }
    if (i >= kShownOnPage) continue;
    for (std::string& line : PageLines(each.file + " is damaged: " + each.problem + ".")) {
      refused.screen.push_back(std::move(line));
    }
  }
  for (std::string& line :
       PageLines("Nothing was written. Restore the shop's files from the last backup in " + folder +
                 " (quillmark-restore); quillmark-check tells what else is wrong.")) {
    refused.screen.push_back(std::move(line));
  }
  refused.problem = problem;
  refused.advice = "nothing was written; restore the shop's files from the last backup in " +
                   folder + " (quillmark-restore)";
  return refused;
}

}  // namespace qm::shell
