// The peak memory of every command-line tool at the largest shop the key files allow: 262,140
// items and 393,210 customers imported into an empty shop, then changed by a second import,
// exported, checked, backed up, restored, and a journal of 20,000 fourteen-line sales exported.
// Each tool is the real program (built beside this one), run as a child process; its figure is
// the child's peak resident memory as the kernel counts it (getrusage of the child).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "journal/sales_journal.h"
#include "platform/file_system.h"
#include "records/config_record.h"
#include "records/customer_record.h"
#include "records/inventory_record.h"
#include "records/isbn.h"
#include "records/text.h"
#include "sample_sales.h"
#include "store/record_store.h"
#include "store_files.h"

// Builds a throwaway shop folder, runs the command-line tools on it one after another and prints a
// table row with exit status, peak memory and time for each run. The writers fill CSV files and a
// journal whose contents follow from the row number alone, so repeated runs measure the same data.
// The steps share that one folder and each works on what the earlier ones left, so their order
// matters. RunTool starts a child, waits for it and hands back a Ran, from which main prints the
// row and decides its own exit status.
extern char** environ;  // NOLINT(readability-redundant-declaration): posix_spawn's environment

namespace qm::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kItems = 262'140;
constexpr int kCustomers = 393'210;
constexpr int kSales = 20'000;

// The shop: its configuration, the five store files empty, limits raised to the key files'.
std::string NewShop() {
  char name[] = "/tmp/qm_tools_memoryXXXXXX";
  const std::string folder = mkdtemp(name);
  std::unique_ptr<platform::FileSystem> files = platform::MakePosixFileSystem(folder);
  // An all-blank record is unpacked first, so that every field not set below holds what
  // UnpackConfig makes of blanks.
  records::ConfigRecord config =
      records::UnpackConfig(std::string(records::kConfigRecordLength, ' '));
  config.BusinessName = "Quill Books";
  config.BusinessDate = "240315";
  // Matches the journal written later, whose invoices run from 1 to kSales.
  config.LastInvoiceNumber = kSales;
  // The stream is a temporary: it is flushed and closed at the end of the statement, before any
  // tool can read the file.
  std::ofstream(folder + "/" + records::kConfigFileName, std::ios::binary)
      << records::PackConfig(config);
  std::ofstream(folder + "/quillmark.conf")
      << "item_limit = " << kItems << "\ncustomer_limit = " << kCustomers << "\n";
  store::RecordStore store(*files);
  CreateStoreFiles(store);
  return folder;
}

// A catalogue of every item, its titles long, each priced at `price`.
void WriteCatalogue(const std::string& path, const char* price) {
  std::ofstream csv(path, std::ios::binary);
  csv << "ISBN,Title,Author,Publisher,Cost,Price,Qty\r\n";
  for (int i = 0; i < kItems; ++i) {
    // The remainder is taken before the addition, so the number keeps nine digits and, with 978,
    // makes twelve: i = 1 gives 978100007919 before the check digit. 7919 shares no factor with
    // 900,000,000, so no ISBN repeats. Both catalogues get the same ISBNs and differ only in
    // price, which makes the second import change every item.
    const std::string twelve =
        "978" + std::to_string(100'000'000 + int64_t{i} * 7919 % 900'000'000);
    csv << twelve << records::Ean13Check(twelve) << ",\"The collected letters, " << i % 7000
        << ", volume " << i << "\",Author " << i % 613 << ",Publisher,4.50," << price << ","
        << i % 40 << "\r\n";
  }
}

void WriteCustomers(const std::string& path) {
  std::ofstream csv(path, std::ios::binary);
  csv << "Name,Address,City,State,Zip,Note\r\n";
  for (int i = 0; i < kCustomers; ++i) {
    // 7919 has no factor in common with kCustomers, so each number below it comes up exactly once,
    // in scattered order: row 50 gives 395,950 % 393,210 = 2,740. The product passes the range of
    // a 32-bit int in the later rows, hence int64_t.
    csv << "\"Reader " << (int64_t{i} * 7919) % kCustomers
        << ", Anna\",12 High Street,Springfield,IL," << 62701 + i % 90 << ",regular\r\n";
  }
}

void WriteJournal(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << journal::JournalHeader();
  const std::string receipt = SampleReceipt();
  for (int sale = 0; sale < kSales; ++sale) {
    // Fourteen lines of 25.90 come to 362.60, so the 400.00 tendered covers every sale, with 37.40
    // change. Days cycle through 1 to 28.
    file << journal::EncodeEntry(
        SampleSale(sale + 1, sale % 28 + 1, "03", "2024", 14, 0, 40000, receipt));
  }
}

struct Ran {
  // Stays -1 when the tool could not be started or did not exit by itself, for example when a
  // signal ended it; main counts that as a failure.
  int status = -1;
  double mib = 0;
  double seconds = 0;
};

// Runs the tool with its arguments (standard output to /dev/null, standard input from `input`).
Ran RunTool(const std::string& tool, std::vector<std::string> args, const char* input) {
  // The name goes in before any pointer is taken, because inserting moves the strings. The
  // pointers in argv stay valid only while args is left unchanged.
  args.insert(args.begin(), tool);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  Ran ran;
  // posix_spawn does not search PATH, so the tool must come as a path.
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) return ran;
  posix_spawn_file_actions_destroy(&actions);
  int ended = 0;
  rusage usage{};
  // wait4 reports the usage of this one child; getrusage with RUSAGE_CHILDREN would give the
  // largest of all children so far, hiding the smaller tools that follow a big one.
  if (wait4(child, &ended, 0, &usage) != child) return ran;
  ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ran.status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  // Linux gives ru_maxrss in KiB, so 51,200 becomes 50.0 MiB.
  ran.mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return ran;
}

}  // namespace
}  // namespace qm::bench

int main() {
  using qm::bench::RunTool;
  // The tools are looked for one folder above the one that holds this program.
  const std::string tools = qm::bench::fs::canonical("/proc/self/exe").parent_path().parent_path();
  const std::string shop = qm::bench::NewShop();
  const std::string items = shop + "/items.csv", changed = shop + "/changed.csv";
  const std::string customers = shop + "/customers.csv", yes = shop + "/yes.txt";
  qm::bench::WriteCatalogue(items, "9.95");
  qm::bench::WriteCatalogue(changed, "10.95");
  qm::bench::WriteCustomers(customers);
  std::ofstream(yes) << "YES\n";
  struct Step {
    const char* what;
    std::string tool;
    std::vector<std::string> args;
    std::string input = "/dev/null";
  };
  const std::string backup = shop + "/by-hand";
  const std::vector<Step> steps = {
      {"import inventory, 262,140 added", "quillmark-import", {"inventory", items, shop}},
      {"import customers, 393,210 added", "quillmark-import", {"customers", customers, shop}},
      {"import inventory --dry-run, 262,140 changed",
       "quillmark-import",
       {"inventory", changed, "--dry-run", shop}},
      {"import inventory, 262,140 changed", "quillmark-import", {"inventory", changed, shop}},
      {"export inventory", "quillmark-export", {"inventory", "--out", shop + "/out.csv", shop}},
      {"export customers", "quillmark-export", {"customers", shop}},
      {"export sales (20,000 sales)", "quillmark-export", {"sales", shop}},
      {"check", "quillmark-check", {"--quiet", shop}},
      {"check --repair", "quillmark-check", {"--quiet", "--repair", shop}},
      {"backup", "quillmark-backup", {"--to", backup, shop}},
      {"restore", "quillmark-restore", {backup, shop}},
      {"password --clear", "quillmark-password", {"--clear", shop}, yes},
  };
  std::printf("| tool at 262,140 items, 393,210 customers | exit | peak MiB | seconds |\n");
  std::printf("|---|---|---|---|\n");
  bool failed = false;
  for (const Step& step : steps) {
    // Written only now, so the imports and exports before this step run without the journal, while
    // the check, backup and restore after it have it in the folder. The label is matched by its
    // beginning because it goes on with the count.
    if (std::string(step.what).starts_with("export sales")) {
      qm::bench::WriteJournal(shop + "/" + qm::journal::kJournalFileName);
    }
    // The backup's own name under the folder is not known beforehand, so it is looked up here and
    // replaces the arguments listed in the step.
    if (step.tool == "quillmark-restore") {
      // The backup is the only one in its folder.
      for (const auto& entry : qm::bench::fs::directory_iterator(backup)) {
        const qm::bench::Ran ran =
            RunTool(tools + "/" + step.tool, {entry.path().string(), shop}, "/dev/null");
        std::printf("| %s | %d | %.1f | %.2f |\n", step.what, ran.status, ran.mib, ran.seconds);
        failed = failed || ran.status != 0;
      }
      continue;
    }
    const qm::bench::Ran ran = RunTool(tools + "/" + step.tool, step.args, step.input.c_str());
    std::printf("| %s | %d | %.1f | %.2f |\n", step.what, ran.status, ran.mib, ran.seconds);
    std::fflush(stdout);
    // A failed tool does not stop the run: the remaining steps still get their rows, and the exit
    // status becomes 1 at the end.
    failed = failed || ran.status != 0;
  }
  qm::bench::fs::remove_all(shop);
  return failed ? 1 : 0;
}
