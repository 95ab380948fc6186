// The read view against a real writer: a thread committing transactions and checkpoints in
// slices on real files while views are taken and read; every view holds a whole number of
// transactions, across checkpoints and new generations; a view changes nothing; a view that a
// write-back overtakes is told broken, and taken again; one that never settles says so.
#include "store/read_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "read_view_writer.h"

namespace qm::store::testing {
namespace {

class ReadViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTemporaryFolder();
    ASSERT_FALSE(folder_.empty());
    disk_ = platform::MakePosixFileSystem(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Every file of the folder: its bytes and its modification time.
  std::map<std::string, std::pair<std::string, int64_t>> Snapshot() const {
    std::map<std::string, std::pair<std::string, int64_t>> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      struct stat st {};
      ::stat(entry.path().c_str(), &st);
      std::string bytes(static_cast<size_t>(st.st_size), '\0');
      FILE* f = std::fopen(entry.path().c_str(), "rb");
      if (f != nullptr) {
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        bytes.resize(got);
        std::fclose(f);
      }
      all[entry.path().filename()] = {bytes,
                                      int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
    }
    return all;
  }

  std::string folder_;
  std::unique_ptr<platform::FileSystem> disk_;
};

TEST_F(ReadViewTest, EveryViewHoldsWholeTransactionsWhileAWriterCommitsAndWritesBackInSlices) {
  ViewWriter writer(folder_);
  ASSERT_TRUE(writer.ok());
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  std::thread clerk([&] {
    // Commits, each carrying a slice once the log is long enough, and slices between them as
    // the program's idle time runs them, until the reader has seen enough.
    for (int i = 0; !stop && !failed; ++i) {
      if (!writer.Commit()) failed = true;
      if (i % 3 == 0) static_cast<void>(writer.log().CheckpointSlice(4));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  int consistent = 0, broken = 0;
  std::set<uint64_t> generations, counts;
  std::string why;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((counts.size() < 300 || generations.size() < 10) && !failed &&
         std::chrono::steady_clock::now() < give_up) {
    ReadView view;
    std::string problem;
    if (!view.Take(*disk_, &problem)) {
      ++broken;
      continue;
    }
    uint64_t count = 0;
    const Seen seen = ReadThroughView(view, &count, &why);
    if (seen == Seen::kInconsistent) stop = true;
    ASSERT_NE(seen, Seen::kInconsistent) << why;
    if (seen == Seen::kBroken) {
      ++broken;
      continue;
    }
    ++consistent;
    generations.insert(view.generation());
    counts.insert(count);
  }
  stop = true;
  clerk.join();
  ASSERT_FALSE(failed);
  EXPECT_GE(counts.size(), 300u);
  EXPECT_GE(generations.size(), 10u) << "views across several generations of the log";
  EXPECT_GT(writer.log().checkpoints(), 3);
  std::printf(
      "%d consistent views of %zu counts in %zu generations; %d broken and taken again; "
      "%lld checkpoints in %llu commits\n",
      consistent, counts.size(), generations.size(), broken,
      static_cast<long long>(writer.log().checkpoints()),
      static_cast<unsigned long long>(writer.count()));
}

TEST_F(ReadViewTest, AViewChangesNoByteNorTimeOfTheFilesOrTheLog) {
  ViewWriter writer(folder_, uint64_t{1} << 30);
  ASSERT_TRUE(writer.ok());
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(writer.Commit());
  // Part written back: some pages in the files, the rest only in the log.
  ASSERT_EQ(writer.log().CheckpointSlice(20), StoreStatus::kOk);
  ASSERT_TRUE(writer.Commit());
  const auto before = Snapshot();
  ReadView view;
  std::string problem, why;
  ASSERT_TRUE(view.Take(*disk_, &problem)) << problem;
  EXPECT_EQ(view.transactions(), 27);
  uint64_t count = 0;
  ASSERT_EQ(ReadThroughView(view, &count, &why), Seen::kConsistent) << why;
  EXPECT_EQ(count, 26u);
  // Nothing can be written, made or removed through it, and the log does not show.
  std::unique_ptr<platform::File> a;
  ASSERT_EQ(view.Open(kFileA, &a), platform::IoStatus::kOk);
  EXPECT_NE(a->WriteAt(0, "x", 1), platform::IoStatus::kOk);
  EXPECT_NE(view.Create("NEW.DAT", &a), platform::IoStatus::kOk);
  EXPECT_NE(view.Remove(kFileB), platform::IoStatus::kOk);
  EXPECT_FALSE(view.Exists(kLogFileName));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ReadViewTest, AWriteBackOfALaterChangeBreaksTheViewAndANewOneSeesIt) {
  ViewWriter writer(folder_, uint64_t{1} << 30);
  ASSERT_TRUE(writer.ok());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(writer.Commit());
  ASSERT_EQ(writer.log().Checkpoint(), StoreStatus::kOk);  // all in the files, a new generation
  ReadView view;
  std::string problem, why;
  ASSERT_TRUE(view.Take(*disk_, &problem)) << problem;
  ASSERT_TRUE(writer.Commit());  // after the view: count 6
  // A slice writes the count's page back (page 0 of VIEWA.DAT comes first) and the generation
  // goes on.
  ASSERT_EQ(writer.log().CheckpointSlice(1), StoreStatus::kOk);
  std::unique_ptr<platform::File> a;
  ASSERT_EQ(view.Open(kFileA, &a), platform::IoStatus::kOk);
  std::string page(kPage, '\0');
  EXPECT_NE(a->ReadAt(0, page.data(), kPage), platform::IoStatus::kOk);
  EXPECT_TRUE(view.broken());

  // A page the later change did not touch reads on in a view taken before it, but not once a
  // checkpoint has ended.
  ReadView before_end;
  ASSERT_TRUE(before_end.Take(*disk_, &problem)) << problem;
  uint64_t count = 0;
  ASSERT_EQ(ReadThroughView(before_end, &count, &why), Seen::kConsistent) << why;
  EXPECT_EQ(count, 6u);
  ASSERT_TRUE(writer.Commit());
  ASSERT_EQ(writer.log().Checkpoint(), StoreStatus::kOk);
  EXPECT_FALSE(before_end.Holds());

  ReadView again;
  ASSERT_TRUE(again.Take(*disk_, &problem)) << problem;
  ASSERT_EQ(ReadThroughView(again, &count, &why), Seen::kConsistent) << why;
  EXPECT_EQ(count, 7u);
}

// The folder, with a hook run after each read of the log's header: a writer that commits and
// ends a checkpoint there ends it while the view is being taken.
class RacingFolder : public platform::ForwardingFileSystem {
 public:
  RacingFolder(platform::FileSystem& target, std::function<void()> race)
      : ForwardingFileSystem(target), race_(std::move(race)) {}
  platform::IoStatus OpenReadOnly(const std::string& name,
                                  std::unique_ptr<platform::File>* file) override {
    const platform::IoStatus io = target_.OpenReadOnly(name, file);
    if (io == platform::IoStatus::kOk && name == kLogFileName) {
      *file = std::make_unique<RacingLog>(std::move(*file), race_);
    }
    return io;
  }

 private:
  class RacingLog : public platform::File {
   public:
    RacingLog(std::unique_ptr<platform::File> log, std::function<void()>& race)
        : log_(std::move(log)), race_(race) {}
    platform::IoStatus ReadAt(uint64_t at, void* out, size_t n, size_t* got) override {
      const platform::IoStatus io = log_->ReadAt(at, out, n, got);
      if (at == 0 && race_) race_();
      return io;
    }
    platform::IoStatus WriteAt(uint64_t, const void*, size_t) override {
      return platform::IoStatus::kDenied;
    }
    platform::IoStatus Size(uint64_t* size) override { return log_->Size(size); }
    platform::IoStatus Sync() override { return platform::IoStatus::kOk; }

   private:
    std::unique_ptr<platform::File> log_;
    std::function<void()>& race_;
  };
  std::function<void()> race_;
};

TEST_F(ReadViewTest, ACheckpointThatRacesTheViewIsTriedAgainAndOneThatNeverSettlesIsTold) {
  ViewWriter writer(folder_, uint64_t{1} << 30);
  ASSERT_TRUE(writer.ok());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.Commit());
  int races = 1;
  const auto commit_and_checkpoint = [&] {
    if (races-- <= 0) return;
    ASSERT_TRUE(writer.Commit());
    ASSERT_EQ(writer.log().Checkpoint(), StoreStatus::kOk);
  };
  RacingFolder racing(*disk_, commit_and_checkpoint);
  std::string problem, why;
  {
    ReadView view;
    ASSERT_TRUE(view.Take(racing, &problem)) << problem;
    EXPECT_EQ(view.tries(), 2);
    uint64_t count = 0;
    ASSERT_EQ(ReadThroughView(view, &count, &why), Seen::kConsistent) << why;
    EXPECT_EQ(count, 4u);
  }
  races = 1000;
  ReadView view;
  EXPECT_FALSE(view.Take(racing, &problem));
  EXPECT_EQ(view.tries(), kViewAttempts);
  EXPECT_EQ(problem,
            "the program wrote its changes back to the files each time they were read (5 times); "
            "try again in a moment");
  std::unique_ptr<platform::File> a;
  EXPECT_NE(view.Open(kFileA, &a), platform::IoStatus::kOk);
}

TEST_F(ReadViewTest, WithoutALogTheViewIsTheFilesAndTheFirstGenerationIsFollowed) {
  {
    ViewWriter writer(folder_);
    ASSERT_TRUE(writer.ok());
    ASSERT_EQ(writer.log().Checkpoint(true), StoreStatus::kOk);
  }
  std::filesystem::remove(folder_ + "/" + kLogFileName);
  ReadView view;
  std::string problem, why;
  ASSERT_TRUE(view.Take(*disk_, &problem)) << problem;
  EXPECT_EQ(view.generation(), 0u);
  // The program starts its first generation after the view and writes a change back.
  auto disk = platform::MakePosixFileSystem(folder_);
  RedoLog log(*disk);
  LoggedFileSystem files(*disk, log);
  std::unique_ptr<platform::File> a;
  ASSERT_EQ(files.Open(kFileA, &a), platform::IoStatus::kOk);
  const std::string page = PageOf(1);
  ASSERT_EQ(a->WriteAt(0, page.data(), page.size()), platform::IoStatus::kOk);
  std::unique_ptr<platform::File> seen;
  ASSERT_EQ(view.Open(kFileB, &seen), platform::IoStatus::kOk);
  ASSERT_EQ(log.CheckpointSlice(0), StoreStatus::kOk);  // the log synced, nothing written back
  ASSERT_EQ(view.Open(kFileA, &seen), platform::IoStatus::kOk);
  std::string read(kPage, '\0');
  ASSERT_EQ(seen->ReadAt(0, read.data(), kPage), platform::IoStatus::kOk);
  EXPECT_EQ(read, PageOf(0));
  ASSERT_EQ(log.CheckpointSlice(1), StoreStatus::kOk);  // page 0 written back
  EXPECT_NE(seen->ReadAt(0, read.data(), kPage), platform::IoStatus::kOk);
  EXPECT_TRUE(view.broken());
}

}  // namespace
}  // namespace qm::store::testing
