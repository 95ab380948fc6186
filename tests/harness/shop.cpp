// The headless shop.
#include "shop.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "shell/run.h"
#include "shell/stored_data.h"
#include "store/store_checker.h"

namespace qm::harness {

// The scripted keyboard with checks: before it hands out a key it runs the checks that were
// appended after the keys read so far.
class Shop::Keyboard : public platform::Keyboard {
 public:
  doubles::ScriptedKeyboard script;
  std::multimap<size_t, std::function<void()>> checks;  // by the number of keys typed before

  // Stays the same while keys are read, because a key only moves from Remaining to Consumed.
  // Checks can therefore be added between runs and still be filed at the right place.
  size_t Typed() const { return script.Consumed() + script.Remaining(); }
  bool KeyPressed() override { return script.KeyPressed(); }

 protected:
  // The checks come before ReadKey, so one filed after the last key still runs before the script
  // is found to be used up. KeyPressed runs no checks.
  platform::Key Read() override {
    RunChecks();
    return script.ReadKey();
  }

 private:
  void RunChecks() {
    for (;;) {
      auto due = checks.find(script.Consumed());
      if (due == checks.end()) return;
      // The entry is taken out before the call. Left in the map, it would be found again at the
      // same key count and the loop would not end. A check that files another one for this count
      // gets it run in the next pass.
      std::function<void()> check = std::move(due->second);
      checks.erase(due);
      check();
    }
  }
};

namespace {

std::string MakeTemporaryFolder() {
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so the same
  // string holds the real folder name afterwards.
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qm-shop-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

// The order in which the header declares the members matters here: files_ is built on the path in
// folder_, and program_files_ points to what files_ owns.
Shop::Shop()
    : folder_(MakeTemporaryFolder()),
      files_(platform::MakePosixFileSystem(folder_)),
      program_files_(files_.get()),
      keyboard_(std::make_unique<Keyboard>()),
      activities_(app::StandardActivities()) {
  // A scenario starts in a shop that is already set up and whose day is open: the first set-up
  // and the closing check would otherwise take the first keys of every script. Their own tests
  // put them back with WithStartUpSteps().
  activities_.first_set_up = nullptr;
  activities_.closing_check = nullptr;
  // Stays off even after WithStartUpSteps(), which puts back only the two entries above.
  activities_.day_backup = nullptr;
}

Shop& Shop::WithStartUpSteps() {
  // Copies two entries out of a new standard table instead of replacing the whole table, so
  // activities a test has already set are kept.
  const shell::Activities standard = app::StandardActivities();
  activities_.first_set_up = standard.first_set_up;
  activities_.closing_check = standard.closing_check;
  return *this;
}

Shop::~Shop() {
  // The program goes before its folder does. The error_code form of remove_all then reports a file
  // system failure through its argument instead of throwing from a destructor.
  program_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void Shop::TypeOne(std::string_view name) { keyboard_->script.Type(name); }

Shop& Shop::TypeKey(platform::Key key) {
  keyboard_->script.TypeKey(key);
  return *this;
}

Shop& Shop::Then(std::function<void()> check) {
  // Filed under the number of keys typed up to now: after Type("x", "y") that is 2, so the check
  // runs when the third key is asked for. Before any typing it is 0, the first read.
  keyboard_->checks.emplace(keyboard_->Typed(), std::move(check));
  return *this;
}

size_t Shop::KeysLeft() const { return keyboard_->script.Remaining(); }

Shop& Shop::SetActivity(int function_key, shell::Activity activity) {
  // F1 is entry 0. A number outside the table makes at() throw.
  activities_.by_function_key.at(function_key - 1) = std::move(activity);
  return *this;
}

namespace {

// A running program's files as its store sees them, for reading only: the store's log is hidden
// (what it holds is already in the view), and nothing can be written.
class RunningView : public platform::ForwardingFileSystem {
 public:
  explicit RunningView(platform::FileSystem& program_files) : ForwardingFileSystem(program_files) {}
  platform::IoStatus Create(const std::string&, std::unique_ptr<platform::File>*) override {
    return platform::IoStatus::kError;
  }
  platform::IoStatus Open(const std::string& name, std::unique_ptr<platform::File>* file) override {
    // A store opened over this view must not find the running program's log; Exists gives the same
    // answer. On any failure the caller's file pointer is left as it was.
    if (name == store::kLogFileName) return platform::IoStatus::kNotFound;
    std::unique_ptr<platform::File> inner;
    platform::IoStatus io = target_.Open(name, &inner);
    if (io == platform::IoStatus::kOk) *file = std::make_unique<ReadOnly>(std::move(inner));
    return io;
  }
  bool Exists(const std::string& name) override {
    return name != store::kLogFileName && target_.Exists(name);
  }
  platform::IoStatus Remove(const std::string&) override { return platform::IoStatus::kError; }

 private:
  class ReadOnly : public platform::File {
   public:
    explicit ReadOnly(std::unique_ptr<platform::File> inner) : inner_(std::move(inner)) {}
    platform::IoStatus ReadAt(uint64_t offset, void* buffer, size_t n, size_t* got) override {
      return inner_->ReadAt(offset, buffer, n, got);
    }
    platform::IoStatus WriteAt(uint64_t, const void*, size_t) override {
      return platform::IoStatus::kError;
    }
    platform::IoStatus Size(uint64_t* size) override { return inner_->Size(size); }
    // No write gets through this wrapper, so there is nothing to flush and kOk is the true answer.
    platform::IoStatus Sync() override { return platform::IoStatus::kOk; }

   private:
    std::unique_ptr<platform::File> inner_;
  };
};

}  // namespace

int Shop::Run() {
  // Without this reset the new program would be built while the old one still existed, both over
  // the same files.
  program_.reset();
  program_ = std::make_unique<shell::Program>(
      shell::Machine{console_, *keyboard_, clock_, *program_printer_, *program_files_, folder_,
                     program_folders_},
      activities_);
  // Made anew for each run, because it refers to the files of this program's store.
  running_view_ = std::make_unique<RunningView>(program_->store.files());
  // While this is set, Stored(), FileBytes() and CheckFiles() read through the view instead of the
  // folder, so checks in the middle of a script see what is committed so far.
  running_ = true;
  const int status = shell::Run(*program_);
  running_ = false;
  return status;
}

void Shop::RunActivity(const shell::Activity& activity) {
  program_.reset();
  program_ = std::make_unique<shell::Program>(
      shell::Machine{console_, *keyboard_, clock_, *program_printer_, *program_files_, folder_,
                     program_folders_},
      activities_);
  running_view_ = std::make_unique<RunningView>(program_->store.files());
  running_ = true;
  // The script may run out during start-up or in the activity. Both end up in the catch, and the
  // close below runs once either way; other exceptions pass through.
  try {
    shell::StartUp(*program_);
    activity(*program_);
  } catch (const platform::InputEnded&) {
  }
  shell::CloseStoredData(*program_);
  running_ = false;
}

StoredRecords Shop::Stored() const {
  // StoredRecords can be neither copied nor moved, so each return has to build it directly in the
  // caller's object.
  if (running_) return StoredRecords(*running_view_);
  return StoredRecords(folder_);
}

shell::Program& Shop::program() {
  if (!program_) throw std::logic_error("Shop::program() before any run");
  return *program_;
}

std::string Shop::Row(int row) const { return console_.RowText(row); }

std::string Shop::Text(int row, int column, int length) const {
  std::string text;
  // Nothing is clipped here: row, column and length have to stay on the screen.
  for (int i = 0; i < length; ++i)
    text += static_cast<char>(console_.At(row, column + i).character);
  return text;
}

std::string Shop::Field(int field) const {
  // Empty before the first run. Afterwards the place comes from the screen the program shows now,
  // or showed last if the run is over.
  if (!program_) return {};
  const screen::ScreenField& where = program_->screen.Field(field);
  return Text(where.row, where.column, where.length);
}

platform::Cell Shop::Cell(int row, int column) const { return console_.At(row, column); }

uint8_t Shop::Attribute(int row, int column) const { return console_.At(row, column).attribute; }

int Shop::CursorRow() const { return console_.CursorRow(); }
int Shop::CursorColumn() const { return console_.CursorColumn(); }

int Shop::ScreenNumber() const { return program_ ? program_->screen.CurrentScreen() : 0; }

std::string Shop::Screen() const {
  std::string all;
  for (int row = 0; row < platform::kRows; ++row) all += Row(row) + "\n";
  return all;
}

bool Shop::ScreenHas(std::string_view text) const {
  for (int row = 0; row < platform::kRows; ++row) {
    // Rows are searched one at a time, so text that continues on the next row is not found.
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

int Shop::Bells() const { return console_.Bells(); }

const std::string& Shop::Printed() const { return printer_.Sent(); }

bool Shop::FileExists(const std::string& name) const {
  // Looks in the folder even during a run, unlike FileBytes.
  return std::filesystem::exists(folder_ + "/" + name);
}

std::string Shop::FileBytes(const std::string& name) const {
  if (running_) {
    std::string bytes;
    return platform::ReadWhole(*running_view_, name, &bytes) ? bytes : "";
  }
  // A missing file leaves the stream unopened and the result empty, just like a file of no bytes;
  // FileExists tells the two apart.
  std::ifstream in(folder_ + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Shop::WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Shop::CheckFiles() const {
  // Between runs this reads files_, not a file system set with UseFiles, so a test's wrapper does
  // not affect the check.
  platform::FileSystem& files = running_ ? *running_view_ : *files_;
  std::vector<store::Finding> findings =
      store::CheckStoreFiles(files, "QMKCUST.DAT", {{"QMKCUST.KEY", 31, nullptr}});
  std::vector<store::Finding> inventory = store::CheckStoreFiles(
      files, "QMKINVN.DAT", {{"QMKINVN1.KEY", 10, nullptr}, {"QMKINVN2.KEY", 51, nullptr}});
  findings.insert(findings.end(), inventory.begin(), inventory.end());
  return store::FormatFindings(findings);
}

}  // namespace qm::harness
