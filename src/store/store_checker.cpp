// The checker of a data file and its key files. A key file's nodes and a data file's records are
// read one at a time as the walks need them (a key file larger than its 65,536 blocks is refused
// unread), and what the walks have met is kept as flags, a bit a node or record: so the largest
// files are checked in a few megabytes (the keys of one key file, and a megabyte of records at a
// time when they are read back against them). Every number is
// bounds-checked before it is followed; walks stop at nodes already seen.
#include "store/store_checker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "store/bytes.h"
#include "store/data_file.h"
#include "store/key_layout.h"

namespace qm::store {
namespace {

using platform::IoStatus;

// No range is checked here; callers must first establish that the bytes they read from `at` onward
// lie inside the string.
const uint8_t* U(const std::string& s, size_t at = 0) {
  return reinterpret_cast<const uint8_t*>(s.data()) + at;
}

class Checker {
 public:
  Checker(platform::FileSystem& files, std::vector<Finding>* out) : files_(files), out_(out) {}

  void CheckData(const std::string& name);
  void CheckIndex(const IndexToCheck& index);

 private:
  void Error(const std::string& file, const std::string& text) {
    out_->push_back({Severity::kError, file, text});
  }
  void Warning(const std::string& file, const std::string& text) {
    out_->push_back({Severity::kWarning, file, text});
  }
  struct KeyWalk;
  void Visit(KeyWalk& w, uint16_t n, int depth);
  // After the walk of the tree: the free node list, and every node either in the tree or free.
  void CheckFreeNodes(const KeyWalk& w, uint16_t free_head);
  // After the walk: each keyed record read back, in file order, against the key it is filed under.
  void CompareKeys(const KeyWalk& w);

  // Record n's bytes from offset `at` (n bytes of it), or nothing when they cannot be read.
  std::optional<std::string> RecordBytes(uint32_t n, size_t at, size_t length);

  platform::FileSystem& files_;
  std::vector<Finding>* out_;
  // The data file as found.
  bool data_ok_ = false;
  std::unique_ptr<platform::File> data_;
  int record_length_ = 0;
  uint32_t records_held_ = 0;
  // The records on the free list, one flag a record (0 unused): a set of flags, not of numbers,
  // so that the check of the largest file holds a few hundred kilobytes.
  std::vector<bool> free_records_;
  uint32_t free_count_ = 0;
  bool IsFree(uint32_t n) const { return n < free_records_.size() && free_records_[n]; }
};

std::optional<std::string> Checker::RecordBytes(uint32_t n, size_t at, size_t length) {
  std::string bytes(length, '\0');
  const uint64_t offset = kDataHeaderSize + uint64_t{n - 1} * record_length_ + at;
  if (data_->ReadAt(offset, bytes.data(), length) != IoStatus::kOk) return std::nullopt;
  return bytes;
}

void Checker::CheckData(const std::string& name) {
  uint64_t size = 0;
  std::string head(kDataHeaderSize, '\0');
  size_t got = 0;
  if (files_.Open(name, &data_) != IoStatus::kOk || data_->Size(&size) != IoStatus::kOk) {
    return Error(name, "cannot be read");
  }
  const IoStatus read = data_->ReadAt(0, head.data(), head.size(), &got);
  if (read != IoStatus::kOk && read != IoStatus::kShortRead) return Error(name, "cannot be read");
  if (got < kDataHeaderSize || head[0] != 'S') return Error(name, "no data file header");
  DataFileHeader h = DecodeDataHeader(U(head));
  if (h.record_length < 3) return Error(name, "record length below 3");
  record_length_ = h.record_length;
  uint64_t body = size - kDataHeaderSize;
  // Record numbers are 24-bit: a file holding more records than they can number is no data file.
  if (body / h.record_length > kMax24) {
    return Error(name, "is " + std::to_string(size) +
                           " bytes long: more records than a data file can number");
  }
  records_held_ = static_cast<uint32_t>(body / h.record_length);
  if (body % h.record_length != 0) Warning(name, "the last record is cut short");
  if (h.next_new < records_held_ + 1) {
    Warning(name, "header lags: next new record " + std::to_string(h.next_new) +
                      ", the file holds " + std::to_string(records_held_) + " records");
  } else if (h.next_new > records_held_ + 1) {
    Error(name, "file shorter than its header: next new record " + std::to_string(h.next_new) +
                    ", the file holds " + std::to_string(records_held_) + " records");
  }
  for (uint32_t n = h.free_head; n != 0;) {
    if (n > records_held_) {
      Error(name, "free record list leaves the file at " + std::to_string(n));
      break;
    }
    if (free_records_.empty()) free_records_.assign(size_t{records_held_} + 1, false);
    if (free_records_[n]) {
      Error(name, "free record list loops at " + std::to_string(n));
      break;
    }
    free_records_[n] = true;
    ++free_count_;
    const std::optional<std::string> link = RecordBytes(n, 0, 3);
    if (!link) return Error(name, "cannot be read");
    n = Get24(U(*link));
  }
  uint32_t live = records_held_ - free_count_;
  if (h.live_count != live) {
    Warning(name, "header counts " + std::to_string(h.live_count) + " live records, the file " +
                      std::to_string(live));
  }
  data_ok_ = true;
}

// The walk of one key file's tree. Its nodes are read one at a time as the walk reaches them, and
// what it has met is kept as flags (a node reached, a record keyed), beside the keys it met and
// their records: a few megabytes at the largest files.
struct Checker::KeyWalk {
  const IndexToCheck& index;
  platform::File& file;
  NodeLayout layout;
  int m;
  uint32_t blocks;
  std::vector<bool> seen;     // by node number
  std::vector<bool> records;  // by record number: keyed by this index
  bool read_failed = false;
  std::string last_key;
  bool have_last = false;
  uint32_t entries = 0;
  bool node1_leftmost = false;
  // The keyed records and their keys (key_length bytes each), in the walk's order: the records
  // are then read once, in file order, rather than once a key in key order. Their count is
  // bounded by what the key file can hold, whatever the data file's size.
  std::vector<uint32_t> keyed = {};
  std::string keys = {};
};

void Checker::CompareKeys(const KeyWalk& w) {
  const std::string& name = w.index.file;
  const auto k = static_cast<size_t>(w.layout.key_length());
  const auto length = static_cast<size_t>(record_length_);
  std::vector<uint32_t> order(w.keyed.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&w](uint32_t a, uint32_t b) { return w.keyed[a] < w.keyed[b]; });
  // About 1 MiB of records a read, from the first keyed record not yet read.
  const uint32_t per_read = std::max<uint32_t>(1, static_cast<uint32_t>((1u << 20) / length));
  std::string chunk;
  uint32_t first = 0, count = 0;
  bool read = false;
  for (const uint32_t i : order) {
    const uint32_t r = w.keyed[i];
    if (count == 0 || r >= first + count) {
      first = r;
      count = std::min(per_read, records_held_ - r + 1);
      chunk.resize(size_t{count} * length);
      const uint64_t offset = kDataHeaderSize + uint64_t{first - 1} * length;
      read = data_->ReadAt(offset, chunk.data(), chunk.size()) == IoStatus::kOk;
    }
    if (!read) {
      Error(name, "record " + std::to_string(r) + " cannot be read");
      continue;
    }
    std::string want = w.index.key_of(chunk.substr(size_t{r - first} * length, length));
    want.resize(k, ' ');
    if (want.compare(0, k, w.keys, size_t{i} * k, k) != 0) {
      Error(name, "the key of record " + std::to_string(r) + " differs");
    }
  }
}

void Checker::Visit(KeyWalk& w, uint16_t n, int depth) {
  const std::string& name = w.index.file;
  std::string node_name = "node " + std::to_string(n);
  if (n >= w.blocks) return Error(name, node_name + " is past the end of the file");
  if (w.seen[n]) return Error(name, node_name + " is reached twice");
  w.seen[n] = true;
  if (depth > kPathLevels) return Error(name, node_name + " is deeper than the path stack holds");
  NodeBytes node{};
  if (w.file.ReadAt(uint64_t{n} * kBlockSize, node.data(), kBlockSize) != IoStatus::kOk) {
    if (!w.read_failed) Error(name, "cannot be read");
    w.read_failed = true;
    return;
  }
  int c = NodeLayout::Count(node);
  if (c < 1 || c > w.m) return Error(name, node_name + " holds " + std::to_string(c) + " entries");
  int k = w.layout.key_length();
  for (int i = 0; i <= c; ++i) {
    uint16_t child = w.layout.Child(node, i);
    if (child != 0) Visit(w, child, depth + 1);
    if (i == c) break;
    std::string key(reinterpret_cast<const char*>(w.layout.Key(node, i)), k);
    uint32_t rec = w.layout.Record(node, i);
    w.entries++;
    if (w.have_last && key <= w.last_key) Error(name, node_name + " breaks the key order");
    w.last_key = key;
    bool first = !w.have_last;
    w.have_last = true;
    if (first) {
      // The smallest key is the null key, entry 0 of node 1, the leftmost leaf.
      w.node1_leftmost = n == 1 && i == 0 && w.layout.Child(node, 0) == 0;
      if (key != std::string(k, '\0') || rec != 0) Error(name, "the first key is not the null key");
      continue;
    }
    if (key[0] == '\0') Error(name, node_name + " holds a key starting with byte 0");
    if (!data_ok_) continue;
    if (rec < 1 || rec > records_held_ || IsFree(rec)) {
      Error(name, node_name + " points at record " + std::to_string(rec) + ", not a live record");
      continue;
    }
    if (w.records[rec]) Error(name, "record " + std::to_string(rec) + " has two keys");
    w.records[rec] = true;
    if (w.index.key_of) {
      w.keyed.push_back(rec);
      w.keys += key;
    }
  }
}

void Checker::CheckIndex(const IndexToCheck& index) {
  const std::string& name = index.file;
  std::unique_ptr<platform::File> file;
  uint64_t size = 0;
  if (files_.Open(name, &file) != IoStatus::kOk || file->Size(&size) != IoStatus::kOk) {
    return Error(name, "cannot be read");
  }
  // Node numbers are 16-bit: a longer file is no key file, and is not read.
  if (size > uint64_t{kMostKeyBlocks} * kBlockSize) {
    return Error(name, "is " + std::to_string(size) + " bytes long: more than the " +
                           std::to_string(kMostKeyBlocks) + " blocks a key file can hold");
  }
  // The header block; the nodes are read as the walk reaches them.
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(size, kBlockSize)), '\0');
  if (!bytes.empty() && file->ReadAt(0, bytes.data(), bytes.size()) != IoStatus::kOk) {
    return Error(name, "cannot be read");
  }
  if (size < 2 * kBlockSize || bytes[0] != '*') return Error(name, "no key file header");
  KeyFileHeader h = DecodeKeyHeader(U(bytes));
  if (h.key_length != index.key_length) return Error(name, "key length differs");
  if (h.max_entries != MaxEntries(h.key_length)) return Error(name, "wrong entries per node");
  if (bytes.compare(460, 2, "\r\n") != 0 || bytes.compare(510, 2, "\r\n") != 0 ||
      bytes.find_first_not_of(' ', kKeyHeaderSize) < 460) {
    Warning(name, "header block layout differs");
  }
  if (size % kBlockSize != 0) Warning(name, "the last block is cut short");
  const auto blocks = static_cast<uint32_t>(size / kBlockSize);
  KeyWalk w{index,
            *file,
            NodeLayout(h.key_length),
            h.max_entries,
            blocks,
            std::vector<bool>(blocks, false),
            std::vector<bool>(size_t{records_held_} + 1, false),
            false,
            {}};
  if (h.next_new < w.blocks) {
    Warning(name, "header lags: next new node " + std::to_string(h.next_new) + ", the file holds " +
                      std::to_string(w.blocks) + " blocks");
  } else if (h.next_new > w.blocks) {
    Error(name, "file shorter than its header");
  }
  if (h.root == 0) return Error(name, "no root node");
  if (data_ok_ && index.key_of) {
    // Room for the keys the header counts, no more than the file's nodes can hold.
    const uint64_t most = std::min<uint64_t>(h.key_count, uint64_t{blocks} * h.max_entries);
    w.keyed.reserve(static_cast<size_t>(most));
    w.keys.reserve(static_cast<size_t>(most * h.key_length));
  }
  Visit(w, h.root, 0);
  if (w.read_failed) return;
  if (data_ok_ && index.key_of) CompareKeys(w);
  if (!w.node1_leftmost) Error(name, "node 1 is not the leftmost leaf holding the null key");
  if (h.key_count != w.entries) {
    Warning(name, "header counts " + std::to_string(h.key_count) + " keys, the tree holds " +
                      std::to_string(w.entries));
  }
  CheckFreeNodes(w, h.free_head);
  if (!data_ok_) return;
  // Each of the first few is named; the rest are counted in one finding.
  constexpr int kNamed = 20;
  int unkeyed = 0;
  uint32_t first_unnamed = 0;
  for (uint32_t r = 1; r <= records_held_; ++r) {
    if (!IsFree(r) && !w.records[r]) {
      // Also what an end between writing a record and its key leaves behind.
      if (++unkeyed <= kNamed) {
        Warning(name, "live record " + std::to_string(r) + " has no key");
      } else if (first_unnamed == 0) {
        first_unnamed = r;
      }
    }
  }
  if (unkeyed > kNamed) {
    Warning(name, "live record " + std::to_string(first_unnamed) + " and " +
                      std::to_string(unkeyed - kNamed - 1) +
                      " more live records after it: each has no key");
  }
}

void Checker::CheckFreeNodes(const KeyWalk& w, uint16_t free_head) {
  const std::string& name = w.index.file;
  std::vector<bool> free_nodes(w.blocks, false);
  for (uint16_t n = free_head; n != 0;) {
    if (n < 2 || n >= w.blocks) {
      Error(name, "free node list leaves the file at " + std::to_string(n));
      break;
    }
    if (free_nodes[n]) {
      Error(name, "free node list loops at " + std::to_string(n));
      break;
    }
    free_nodes[n] = true;
    if (w.seen[n]) Error(name, "node " + std::to_string(n) + " is free and in the tree");
    uint8_t link[2] = {};
    if (w.file.ReadAt(uint64_t{n} * kBlockSize, link, sizeof link) != IoStatus::kOk) {
      return Error(name, "cannot be read");
    }
    n = Get16(link);
  }
  for (uint32_t n = 1; n < w.blocks; ++n) {
    if (!w.seen[n] && !free_nodes[n]) {
      Warning(name, "node " + std::to_string(n) + " is neither in the tree nor free");
    }
  }
}

}  // namespace

std::vector<Finding> CheckStoreFiles(platform::FileSystem& files, const std::string& data_file,
                                     const std::vector<IndexToCheck>& indexes) {
  std::vector<Finding> findings;
  Checker checker(files, &findings);
  checker.CheckData(data_file);
  for (const IndexToCheck& index : indexes) checker.CheckIndex(index);
  return findings;
}

// Warnings alone, or an empty list, answer false.
bool HasErrors(const std::vector<Finding>& findings) {
  for (const Finding& f : findings) {
    if (f.severity == Severity::kError) return true;
  }
  return false;
}

std::string FormatFindings(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) {
    text += f.severity == Severity::kError ? "error: " : "warning: ";
    text += f.file + ": " + f.text + "\n";
  }
  return text;
}

}  // namespace qm::store
