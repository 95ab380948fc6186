// Rebuilding a lost key file from the live records of its data file, in one transaction.
#include "store/key_rebuild.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "store/btree.h"
#include "store/bytes.h"
#include "store/data_file.h"
#include "store/io_status.h"
#include "store/key_file.h"

namespace qm::store {
namespace {

using platform::IoStatus;

// The live records of a data file, in record order: every record handed out that is not on the
// free list. False when the file cannot be opened or is damaged (its free list cannot be
// trusted): such a file is reported by its own open and comes back from a backup.
bool LiveRecords(platform::FileSystem& files, const std::string& name, DataFile* data,
                 std::vector<uint32_t>* live) {
  if (data->Open(files, name, 0) != StoreStatus::kOk) return false;
  if (data->is_damaged()) return false;
  std::set<uint32_t> free_records;
  for (uint32_t n = data->header().free_head; n != 0;) {
    std::string record;
    // Open checked the list already; a loop or a record past the file is damage all the same.
    if (!data->IsRecordNumber(n) || !free_records.insert(n).second ||
        data->ReadRecord(n, &record) != StoreStatus::kOk) {
      return false;
    }
    n = Get24(reinterpret_cast<const uint8_t*>(record.data()));
  }
  for (uint32_t n = 1; data->IsRecordNumber(n); ++n) {
    if (free_records.count(n) == 0) live->push_back(n);
  }
  return true;
}

// True when every node the tree reaches from its root reads and checks sound (each once, no
// deeper than the path stack holds): a file whose nodes cannot be read is no index, whatever its
// header says.
bool NodesReadable(KeyFile& key) {
  std::set<uint16_t> seen;
  std::vector<std::pair<uint16_t, int>> next = {{key.header().root, 0}};
  while (!next.empty()) {
    const auto [n, depth] = next.back();
    next.pop_back();
    NodeBytes node{};
    if (depth > kPathLevels || !seen.insert(n).second ||
        key.ReadNode(n, &node) != StoreStatus::kOk) {
      return false;
    }
    for (int i = 0; i <= NodeLayout::Count(node); ++i) {
      if (const uint16_t child = key.layout().Child(node, i); child != 0) {
        next.emplace_back(child, depth + 1);
      }
    }
  }
  return true;
}

// How the key file stands: kOk holding keys, kFileNotFound missing (or holding zero bytes alone),
// kEmptyFile holding the null key alone, or the status of an open that refuses it.
StoreStatus KeyFileState(platform::FileSystem& files, const std::string& name) {
  // A file of zero bytes alone holds nothing: a create cut short. Any other is kept if it goes.
  std::string bytes;
  if (!files.Exists(name) ||
      (platform::ReadWhole(files, name, &bytes) && bytes.find_first_not_of('\0') == bytes.npos)) {
    return StoreStatus::kFileNotFound;
  }
  KeyFile key;
  StoreStatus s = key.Open(files, name, 0);
  if (s == StoreStatus::kOk && !NodesReadable(key)) s = StoreStatus::kFileDamaged;
  // Empty: the root is node 1 holding the null key alone. The tree is read, not the header's key
  // count, which lags behind the tree after an end without a flush.
  NodeBytes node{};
  if (s == StoreStatus::kOk && key.header().root == 1 &&
      key.ReadNode(1, &node) == StoreStatus::kOk && NodeLayout::Count(node) == 1 &&
      key.layout().Child(node, 0) == 0 && key.layout().Child(node, 1) == 0) {
    s = StoreStatus::kEmptyFile;
  }
  key.Release();
  return s;
}

bool NeedsRebuild(StoreStatus state) {
  return state == StoreStatus::kFileNotFound || state == StoreStatus::kEmptyFile ||
         state == StoreStatus::kWrongSignature || IsUntrusted(state);
}

bool IsDamage(StoreStatus state) {
  return state == StoreStatus::kWrongSignature || IsUntrusted(state);
}

// Writes the key file anew (inside the open transaction) with the key of every live record.
StoreStatus WriteIndex(platform::FileSystem& logged, const IndexToCheck& index, DataFile& data,
                       const std::vector<uint32_t>& live, RebuiltIndex* done) {
  if (StoreStatus s = KeyFile::Create(logged, index.file, index.key_length); s != StoreStatus::kOk)
    return s;
  KeyFile key;
  if (StoreStatus s = key.Open(logged, index.file, 0); s != StoreStatus::kOk) return s;
  BTree tree(key);
  for (uint32_t n : live) {
    std::string record;
    if (StoreStatus s = data.ReadRecord(n, &record); s != StoreStatus::kOk) {
      key.Release();
      return s;
    }
    std::string text = index.key_of(record);
    text.resize(static_cast<size_t>(index.key_length), ' ');
    const auto first = static_cast<uint8_t>(text[0]);
    if (first == 0 || first == 0xFF) {
      done->left_out++;
      continue;
    }
    const StoreStatus s = tree.Insert(
        reinterpret_cast<const uint8_t*>(text.data()), [] { return StoreStatus::kOk; },
        [n](uint32_t* record_number) {
          *record_number = n;
          return StoreStatus::kOk;
        });
    if (s == StoreStatus::kKeyExists) {
      done->left_out++;
    } else if (s != StoreStatus::kOk) {
      key.Release();
      return s;
    } else {
      done->keys++;
    }
  }
  return key.Close();
}

}  // namespace

bool KeepCopy(platform::FileSystem& files, const std::string& name, const std::string& kept) {
  std::string bytes;
  if (!platform::ReadWhole(files, name, &bytes)) return false;
  std::unique_ptr<platform::File> copy;
  if (files.Create(kept, &copy) != IoStatus::kOk) return false;
  // Bytes and name on the disk before the caller may remove the original.
  if (copy->WriteAt(0, bytes.data(), bytes.size()) != IoStatus::kOk ||
      copy->Sync() != IoStatus::kOk || files.SyncFolder() != IoStatus::kOk) {
    copy.reset();
    platform::RemoveLeftover(files, kept);
    return false;
  }
  return true;
}

std::string KeptDamagedName(const std::string& file, const std::string& stamp) {
  return file + ".damaged-" + stamp;
}

std::string DamagedStamp(const platform::DateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", when.year, when.month, when.day,
                when.hour, when.minute, when.second);
  return text;
}

RebuildOutcome RebuildLostIndexes(platform::FileSystem& files, RecordStore& store,
                                  const std::vector<StoreToRebuild>& stores,
                                  const std::string& stamp) {
  RebuildOutcome outcome;
  // What is to be done, before anything changes.
  struct Plan {
    std::unique_ptr<DataFile> data = std::make_unique<DataFile>();
    std::vector<uint32_t> live;
    std::vector<std::pair<const IndexToCheck*, RebuiltIndex>> indexes;
  };
  std::vector<Plan> plans;
  for (const StoreToRebuild& s : stores) {
    if (!store.files().Exists(s.data_file)) continue;  // a first start: nothing to rebuild from
    Plan plan;
    for (const IndexToCheck& index : s.indexes) {
      const StoreStatus state = KeyFileState(store.files(), index.file);
      if (!NeedsRebuild(state)) continue;
      RebuiltIndex done;
      done.file = index.file;
      done.data_file = s.data_file;
      done.found = state;
      plan.indexes.emplace_back(&index, done);
    }
    if (plan.indexes.empty()) continue;
    // A key file whose header opens but whose nodes do not read is made anew even beside a data
    // file without records (a first start torn by a power cut leaves one): its keys are those of
    // no record at all. A file of another kind there is only reported, by its open.
    const auto torn = [](const auto& entry) { return IsUntrusted(entry.second.found); };
    const bool damaged = std::any_of(plan.indexes.begin(), plan.indexes.end(), torn);
    if (!LiveRecords(store.files(), s.data_file, plan.data.get(), &plan.live) ||
        (plan.live.empty() && !damaged)) {
      // Nothing to rebuild from: the opening sequence creates or reports the file as it would.
      plan.data->Release();
      continue;
    }
    // Beside no records, only the damaged ones are made anew; the creates see to the others.
    if (plan.live.empty()) {
      std::erase_if(plan.indexes, [&](const auto& entry) { return !torn(entry); });
    }
    plans.push_back(std::move(plan));
  }
  if (plans.empty()) return outcome;

  // A damaged file's bytes are kept, on the disk, before the file goes; an empty one just goes.
  for (Plan& plan : plans) {
    for (auto& [index, done] : plan.indexes) {
      if (done.found == StoreStatus::kFileNotFound) continue;
      if (IsDamage(done.found)) done.kept_as = KeptDamagedName(index->file, stamp);
      if ((!done.kept_as.empty() && !KeepCopy(files, index->file, done.kept_as)) ||
          files.Remove(index->file) != IoStatus::kOk) {
        for (Plan& p : plans) p.data->Release();
        outcome.status = StoreStatus::kDiskFull;
        outcome.problem = done.kept_as.empty() ? index->file + " could not be removed"
                                               : "no copy of " + index->file + " could be kept";
        return outcome;
      }
    }
  }

  // Every new key file in one transaction.
  outcome.status = store.BeginTransaction();
  if (outcome.status != StoreStatus::kOk) outcome.problem = "the store takes no changes";
  for (Plan& plan : plans) {
    for (auto& [index, done] : plan.indexes) {
      if (outcome.status != StoreStatus::kOk) break;
      outcome.status = WriteIndex(store.files(), *index, *plan.data, plan.live, &done);
      if (outcome.status != StoreStatus::kOk)
        outcome.problem = index->file + " could not be written";
    }
  }
  if (outcome.status == StoreStatus::kOk) {
    outcome.status = store.CommitTransaction();
    // Written back at once: until then the new files hold only what their create made (nothing),
    // which a create of the opening sequence would take for one cut short and make anew.
    if (outcome.status == StoreStatus::kOk) outcome.status = store.Checkpoint();
    if (outcome.status != StoreStatus::kOk)
      outcome.problem = "the new key files could not be written";
  } else if (store.in_transaction()) {
    store.RollbackTransaction();
  }
  for (Plan& plan : plans) {
    plan.data->Release();
    if (outcome.status != StoreStatus::kOk) continue;
    for (auto& entry : plan.indexes) outcome.rebuilt.push_back(entry.second);
  }
  return outcome;
}

std::vector<std::string> DescribeRebuild(const RebuildOutcome& outcome) {
  std::vector<std::string> lines;
  for (const RebuiltIndex& index : outcome.rebuilt) {
    if (index.found == StoreStatus::kFileNotFound) {
      lines.push_back(index.file + " was missing.");
    } else if (index.found == StoreStatus::kEmptyFile) {
      lines.push_back(index.file + " held no keys.");
    } else {
      lines.push_back(index.file + " was damaged; it is kept as");
      lines.push_back(index.kept_as + ".");
    }
    std::string rebuilt = "Rebuilt from " + index.data_file + ": " + std::to_string(index.keys) +
                          (index.keys == 1 ? " key" : " keys");
    if (index.left_out > 0) rebuilt += ", " + std::to_string(index.left_out) + " left out";
    lines.push_back(rebuilt + ".");
  }
  if (outcome.status != StoreStatus::kOk) {
    lines.push_back("A lost key file could not be rebuilt:");
    lines.push_back(outcome.problem + ".");
  }
  return lines;
}

}  // namespace qm::store
