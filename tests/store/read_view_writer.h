// A writer through the store's redo log on real files, as the program commits and writes back,
// and a reader that checks a view of them against what a number of transactions leaves. Each
// transaction t changes three pages together: the count in page 0 of VIEWA.DAT, and two slots
// (one in VIEWA.DAT, one in VIEWB.DAT); every tenth one grows VIEWB.DAT by a page. So the files
// after c transactions are known exactly, and a view is consistent when they are that for the
// count it holds.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/read_view.h"
#include "store/redo_log.h"

namespace qm::store::testing {

inline constexpr int kSlots = 48;
inline constexpr uint32_t kPage = 512;
inline const char* const kFileA = "VIEWA.DAT";
inline const char* const kFileB = "VIEWB.DAT";

// A page holding value v: v in its first 8 bytes, then bytes of v's low byte.
inline std::string PageOf(uint64_t v) {
  std::string page(kPage, static_cast<char>(v & 0xFF));
  for (int i = 0; i < 8; ++i) page[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return page;
}

inline int SlotA(uint64_t t) { return static_cast<int>(t % kSlots); }
inline int SlotB(uint64_t t) { return static_cast<int>((t * 7 + 3) % kSlots); }

// The value a slot holds after c transactions: the last t <= c that wrote it (0 for none).
inline uint64_t Expected(uint64_t c, bool in_b, int slot) {
  for (uint64_t t = c; t >= 1; --t) {
    if ((in_b ? SlotB(t) : SlotA(t)) == slot) return t;
  }
  return 0;
}

inline std::string MakeTemporaryFolder() {
  char name[] = "/tmp/qm-read-view-XXXXXX";
  const char* made = ::mkdtemp(name);
  return made == nullptr ? "" : made;
}

// The program's side: a log over the real folder, commits synced (as the clerk's are), the log's
// checkpoint small so that checkpoints in slices come often.
class ViewWriter {
 public:
  explicit ViewWriter(const std::string& folder, uint64_t checkpoint_bytes = 64 * 1024)
      : disk_(platform::MakePosixFileSystem(folder)), log_(*disk_), files_(*disk_, log_) {
    log_.set_checkpoint_bytes(checkpoint_bytes);
    ok_ = files_.Create(kFileA, &a_) == platform::IoStatus::kOk &&
          files_.Create(kFileB, &b_) == platform::IoStatus::kOk;
    log_.Begin();
    for (int i = 0; i <= kSlots; ++i) Write(*a_, i, 0);
    for (int i = 0; i < kSlots + 1; ++i) Write(*b_, i, 0);
    ok_ = ok_ && log_.End(false, true) == RedoLog::Outcome::kDone;
  }
  bool ok() const { return ok_; }
  uint64_t count() const { return count_; }
  RedoLog& log() { return log_; }

  // One transaction: the count and two slots together, VIEWB.DAT grown every tenth time.
  bool Commit() {
    const uint64_t t = count_ + 1;
    log_.Begin();
    Write(*a_, 0, t);
    Write(*a_, 1 + SlotA(t), t);
    Write(*b_, SlotB(t), t);
    if (t % 10 == 0) Write(*b_, kSlots + t / 10, t);
    if (log_.End(false, true) != RedoLog::Outcome::kDone) return false;
    count_ = t;
    return true;
  }

 private:
  void Write(platform::File& file, uint64_t page, uint64_t v) {
    const std::string bytes = PageOf(v);
    ok_ = ok_ && file.WriteAt(page * kPage, bytes.data(), bytes.size()) == platform::IoStatus::kOk;
  }

  std::unique_ptr<platform::FileSystem> disk_;
  RedoLog log_;
  LoggedFileSystem files_;
  std::unique_ptr<platform::File> a_, b_;
  uint64_t count_ = 0;
  bool ok_ = false;
};

// What a reader found in one view.
enum class Seen { kConsistent, kInconsistent, kBroken };

// Reads both files through the view and compares them with what their count leaves; *count gets
// the count. `why` says what differed.
inline Seen ReadThroughView(ReadView& view, uint64_t* count, std::string* why) {
  std::unique_ptr<platform::File> a, b;
  if (view.Open(kFileA, &a) != platform::IoStatus::kOk ||
      view.Open(kFileB, &b) != platform::IoStatus::kOk) {
    return view.broken() ? Seen::kBroken : (*why = "a file does not open", Seen::kInconsistent);
  }
  std::string page(kPage, '\0');
  if (a->ReadAt(0, page.data(), kPage) != platform::IoStatus::kOk) {
    return view.broken() ? Seen::kBroken : (*why = "page 0 unread", Seen::kInconsistent);
  }
  uint64_t c = 0;
  std::memcpy(&c, page.data(), 8);
  *count = c;
  if (page != PageOf(c)) return *why = "page 0 torn", Seen::kInconsistent;
  uint64_t size_b = 0;
  if (b->Size(&size_b) != platform::IoStatus::kOk) return Seen::kBroken;
  if (size_b != (kSlots + 1 + c / 10) * kPage) {
    *why = "VIEWB.DAT is " + std::to_string(size_b) + " bytes at count " + std::to_string(c);
    return view.broken() ? Seen::kBroken : Seen::kInconsistent;
  }
  // Both files in one read each, as a walk of a large file reads runs of pages.
  std::string all_a((kSlots + 1) * kPage, '\0'), all_b(size_b, '\0');
  if (a->ReadAt(0, all_a.data(), all_a.size()) != platform::IoStatus::kOk ||
      b->ReadAt(0, all_b.data(), all_b.size()) != platform::IoStatus::kOk) {
    return view.broken() ? Seen::kBroken : (*why = "a run unread", Seen::kInconsistent);
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (all_a.compare((1 + slot) * kPage, kPage, PageOf(Expected(c, false, slot))) != 0 ||
        all_b.compare(slot * kPage, kPage, PageOf(Expected(c, true, slot))) != 0) {
      *why = "slot " + std::to_string(slot) + " disagrees with count " + std::to_string(c);
      return Seen::kInconsistent;
    }
  }
  for (uint64_t j = 1; j <= c / 10; ++j) {
    if (all_b.compare((kSlots + j) * kPage, kPage, PageOf(10 * j)) != 0) {
      *why = "grown page " + std::to_string(j) + " wrong at count " + std::to_string(c);
      return Seen::kInconsistent;
    }
  }
  return view.broken() ? Seen::kBroken : Seen::kConsistent;
}

}  // namespace qm::store::testing
