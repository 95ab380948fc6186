// The power-cut file system of the tests.
#include "doubles/power_cut_file_system.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace qm::doubles {

namespace {

// Puts bytes at offset, growing the text with zero bytes when needed.
void Put(std::string& text, uint64_t offset, const std::string& bytes, size_t from, size_t n) {
  // Growing first keeps the copy in bounds: 4 bytes at offset 10 of a 6-byte text make it 14 long,
  // with zeros at 6 to 9.
  if (offset + n > text.size()) text.resize(offset + n, '\0');
  std::memcpy(text.data() + offset, bytes.data() + from, n);
}

// The coin tosses of one materialization, in a fixed order (files by name, then operations).
class Coins {
 public:
  // The same seed over the same files and operations tosses the same way, so a disk state can be
  // produced again.
  explicit Coins(const CutPolicy& policy) : kind_(policy.kind), random_(policy.seed) {}
  bool Keep() {
    switch (kind_) {
      case CutPolicy::Kind::kAllLost:
        return false;
      case CutPolicy::Kind::kAllKept:
        return true;
      case CutPolicy::Kind::kRandomSectors:
        return (random_() & 1) != 0;
    }
    return true;
  }

 private:
  CutPolicy::Kind kind_;
  std::mt19937_64 random_;
};

// One file as the disk holds it after the cut, or nothing when its creation was lost.
std::optional<std::string> Survivor(const PowerCutFileSystem::Node& node, Coins& coins,
                                    bool names_need_folder_sync) {
  // A coin is tossed only while the creation is not yet on disk; a file that has been synced
  // cannot vanish here.
  if (!node.created_on_disk && !coins.Keep()) return std::nullopt;
  if (names_need_folder_sync && !node.name_on_disk && !coins.Keep()) return std::nullopt;
  // Starts from the last synced contents and replays the later operations in order. Each is tossed
  // separately, so a later write may survive an earlier one that is lost.
  std::string bytes = node.durable;
  using Kind = PowerCutFileSystem::Operation::Kind;
  for (const PowerCutFileSystem::Operation& op : node.pending) {
    if (op.kind == Kind::kTruncate) {
      // A truncate is kept or lost as a whole.
      if (coins.Keep()) bytes.resize(op.offset, '\0');
      continue;
    }
    // Each sector the write touches, on its own.
    size_t done = 0;
    while (done < op.bytes.size()) {
      const uint64_t at = op.offset + done;
      // Stops at the next sector boundary or the end of the write. If sectors were 512 bytes, 1000
      // bytes at offset 300 would split into 212, 512 and 276.
      const size_t n = std::min<uint64_t>(op.bytes.size() - done, kSectorSize - at % kSectorSize);
      // A lost sector keeps what was there before; if it lay past the end and a later one is kept,
      // the gap reads as zeros.
      if (coins.Keep()) Put(bytes, at, op.bytes, done, n);
      done += n;
    }
  }
  return bytes;
}

}  // namespace

std::string CutPolicy::Name() const {
  const std::string names = names_need_folder_sync ? ", names kept by folder syncs" : "";
  switch (kind) {
    case Kind::kAllLost:
      return "all lost" + names;
    case Kind::kAllKept:
      return "all kept" + names;
    case Kind::kRandomSectors:
      return "random sectors, seed " + std::to_string(seed) + names;
  }
  return "?";
}

// An open handle on a Node, which other handles of the same file share. The node's bytes are what
// the program reads back, durable is what the last sync secured, and pending lists the writes and
// truncates since then, from which Survivor builds the disk after a cut. The owner holds the cut
// state and the counts, so it must outlive the handle.
class PowerCutFile : public File {
 public:
  PowerCutFile(std::shared_ptr<PowerCutFileSystem::Node> node, PowerCutFileSystem& owner)
      : node_(std::move(node)), owner_(owner) {}

  IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    if (owner_.cut_) {
      if (got) *got = 0;
      return IoStatus::kError;
    }
    const std::string& bytes = node_->bytes;
    const size_t available = offset < bytes.size() ? bytes.size() - offset : 0;
    const size_t count = std::min(n, available);
    if (count > 0) std::memcpy(buffer, bytes.data() + offset, count);
    if (got) *got = count;
    // Reading 10 bytes at offset 95 of a 100-byte file copies 5 and answers kShortRead; at or past
    // the end nothing is copied.
    return count == n ? IoStatus::kOk : IoStatus::kShortRead;
  }

  IoStatus WriteAt(uint64_t offset, const void* buffer, size_t n) override {
    // Asked before anything changes, so a write refused by the cut leaves no trace in bytes or
    // pending.
    if (!owner_.MayWrite()) return IoStatus::kError;
    PowerCutFileSystem::Operation op{PowerCutFileSystem::Operation::Kind::kWrite, offset,
                                     std::string(static_cast<const char*>(buffer), n)};
    // Must come before the move below, which takes the bytes out of op.
    Put(node_->bytes, offset, op.bytes, 0, n);
    node_->pending.push_back(std::move(op));
    return IoStatus::kOk;
  }

  IoStatus Size(uint64_t* size) override {
    if (owner_.cut_) return IoStatus::kError;
    *size = node_->bytes.size();
    return IoStatus::kOk;
  }

  IoStatus Truncate(uint64_t size) override {
    // A truncate counts as a write and can be the one the cut falls on.
    if (!owner_.MayWrite()) return IoStatus::kError;
    node_->bytes.resize(size, '\0');
    node_->pending.push_back({PowerCutFileSystem::Operation::Kind::kTruncate, size, {}});
    return IoStatus::kOk;
  }

  IoStatus Sync() override {
    if (!owner_.MaySync()) return IoStatus::kError;
    // Secures the contents and the creation, but not the name, which SyncFolder does.
    node_->durable = node_->bytes;
    node_->created_on_disk = true;
    // Operations left here would be replayed over contents that already include them.
    node_->pending.clear();
    return IoStatus::kOk;
  }

 private:
  std::shared_ptr<PowerCutFileSystem::Node> node_;
  PowerCutFileSystem& owner_;
};

bool PowerCutFileSystem::MayWrite() {
  // writes_ holds those already allowed, so the one asked for is writes_ + 1. With
  // cut_before_write_ 3, two succeed, and the third sets cut_ and fails. Zero plans no cut.
  if (!cut_ && cut_before_write_ != 0 && writes_ + 1 == cut_before_write_) cut_ = true;
  if (cut_) return false;
  ++writes_;
  return true;
}

bool PowerCutFileSystem::MaySync() {
  // File and folder syncs share this count.
  if (!cut_ && cut_before_sync_ != 0 && syncs_ + 1 == cut_before_sync_) cut_ = true;
  if (cut_) return false;
  ++syncs_;
  return true;
}

IoStatus PowerCutFileSystem::Create(const std::string& name, std::unique_ptr<File>* file) {
  if (cut_) return IoStatus::kError;
  if (files_.count(name) != 0) return IoStatus::kExists;
  auto node = std::make_shared<Node>();
  files_[name] = node;
  *file = std::make_unique<PowerCutFile>(node, *this);
  return IoStatus::kOk;
}

IoStatus PowerCutFileSystem::Open(const std::string& name, std::unique_ptr<File>* file) {
  if (cut_) return IoStatus::kError;
  auto found = files_.find(name);
  if (found == files_.end()) return IoStatus::kNotFound;
  *file = std::make_unique<PowerCutFile>(found->second, *this);
  return IoStatus::kOk;
}

bool PowerCutFileSystem::Exists(const std::string& name) {
  // After the cut each name is reported as absent.
  return !cut_ && files_.count(name) != 0;
}

IoStatus PowerCutFileSystem::QueryFreeSpace(const std::string&, FreeSpace* space) {
  if (cut_) return IoStatus::kError;
  *space = FreeSpace{uint64_t{1} << 30, 4096};
  return IoStatus::kOk;
}

IoStatus PowerCutFileSystem::Remove(const std::string& name) {
  if (cut_) return IoStatus::kError;
  auto found = files_.find(name);
  if (found == files_.end()) return IoStatus::kNotFound;
  // Comes after the lookup, so removing a missing name is not counted as a write.
  if (!MayWrite()) return IoStatus::kError;
  // A file still open goes on as an orphan; nothing it does reaches the disk any more.
  files_.erase(found);
  return IoStatus::kOk;
}

IoStatus PowerCutFileSystem::SyncFolder() {
  if (!MaySync()) return IoStatus::kError;
  // Secures names only; a file never synced itself can still lose its creation in Survivor.
  for (auto& [name, node] : files_) node->name_on_disk = true;
  return IoStatus::kOk;
}

void PowerCutFileSystem::SetContents(const std::string& name, const std::string& bytes) {
  // A new name gets an empty pointer, filled below; an existing node is reused, so open handles
  // see the new bytes.
  std::shared_ptr<Node>& node = files_[name];
  if (!node) node = std::make_shared<Node>();
  node->bytes = bytes;
  node->durable = bytes;
  node->created_on_disk = true;
  node->name_on_disk = true;
  node->pending.clear();
}

std::optional<std::string> PowerCutFileSystem::Contents(const std::string& name) const {
  auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  // The program's view, unsynced writes included, and still available after the cut.
  return found->second->bytes;
}

std::map<std::string, std::string> PowerCutFileSystem::Disk(const CutPolicy& policy) const {
  std::map<std::string, std::string> disk;
  // One set of coins serves all files, so a toss spent on one shifts the outcome of those after
  // it. Nothing in the node changes, so one run can be examined under many policies.
  Coins coins(policy);
  for (const auto& [name, node] : files_) {
    if (std::optional<std::string> bytes = Survivor(*node, coins, policy.names_need_folder_sync)) {
      disk[name] = std::move(*bytes);
    }
  }
  return disk;
}

void PowerCutFileSystem::Materialize(const CutPolicy& policy, MemoryFileSystem* out) const {
  // Only survivors are set; a lost file that out already holds is not removed here.
  for (const auto& [name, bytes] : Disk(policy)) out->SetContents(name, bytes);
}

}  // namespace qm::doubles
