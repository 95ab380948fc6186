// The owner's report over five years of a busy shop: 100,000 titles (from 3,000 authors and 120
// suppliers) and a journal of 250,000 entries (sales of one to four lines over the titles, most
// sales going to a few titles, every tender, charges to 300 house accounts, paid-outs and
// payments on account, each with its receipt as the register prints it), written with the
// journal's encoder. It times quillmark-report's work in this process (the whole journal, and
// one year of it), then runs the real program as a child for its peak memory (getrusage of the
// child), at 50,000 entries and at 250,000: the memory must not grow with the entries.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "big_shop.h"
#include "journal/sales_journal.h"
#include "platform/shop_lock.h"
#include "records/inventory_record.h"
#include "records/text.h"
#include "report/report_command.h"
#include "shop_store.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): posix_spawn's environment

namespace qm::bench {
namespace {

namespace fs = std::filesystem;
using cash_register::testing::RegisterShop;

constexpr int kTitles = 100'000;
constexpr int kEntries = 250'000;
constexpr int kDays = 5 * 365 + 1;  // 2022-01-01 to 2026-12-31

// Titles with authors and suppliers, plenty on hand, a re-order level on every tenth.
bool FillShop(RegisterShop& shop) {
  harness::ShopStore files(shop.files());
  for (int i = 0; i < kTitles; ++i) {
    records::ItemFields fields = records::ItemFields::Blank();
    fields.Field(1) = IsbnOf(i);
    fields.Field(2) = TitleOf(i);
    fields.Field(3) = "AUTHOR " + std::to_string(i % 3000);
    fields.Field(4) = "SUPPLIER " + std::to_string(i % 120);
    fields.Field(6) = std::to_string(4 + i % 20) + ".50";
    fields.Field(7) = std::to_string(9 + i % 30) + ".95";
    fields.Field(10) = std::to_string(i % 40);
    if (i % 10 == 0) fields.Field(11) = "5";
    records::PackedItem packed = records::PackItem(fields);
    for (;;) {
      std::string key = packed.nameKey, record = packed.record;
      const store::StoreStatus status =
          files.store().AddRecord(records::NameIndex, records::kInventoryDataSlot, key, record);
      if (status == store::StoreStatus::kOk) break;
      if (status != store::StoreStatus::kKeyExists || !records::AdvanceItemSuffix(packed)) {
        return false;
      }
    }
    if (files.store().AddKey(records::IsbnIndex, records::kInventoryDataSlot, packed.isbnKey) !=
        store::StoreStatus::kOk) {
      return false;
    }
  }
  return true;
}

std::string DateOf(int day) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{year{2022} / January / 1} + days{day}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
  return text;
}

// The journal's entries, `count` of them spread evenly over the five years.
void WriteJournal(const std::string& path, int count) {
  std::ofstream file(path, std::ios::binary);
  file << journal::JournalHeader();
  std::mt19937 random(20261231);
  // Most sales go to a few titles: the square of a uniform number picks a title.
  std::uniform_real_distribution<double> unit(0, 1);
  const auto title = [&] { return static_cast<int>(unit(random) * unit(random) * kTitles); };
  for (int n = 0; n < count; ++n) {
    journal::JournalEntry e;
    e.invoiceNumber = n + 1;
    e.date = DateOf(static_cast<int>(static_cast<int64_t>(n) * kDays / count));
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", 9 + n % 10, n % 60, (n * 7) % 60);
    e.time = time;
    const int kind = n % 100;
    std::string receipt = "QUILL BOOKS\r\n12 Market Street\r\nInvoice " +
                          std::to_string(e.invoiceNumber) + "  " + e.date + " " + e.time + "\r\n";
    if (kind < 4 || kind >= 94) {
      e.kind = kind < 4 ? journal::EntryKind::kPaidOut : journal::EntryKind::kReceivedOnAccount;
      e.customer = records::FitText(kind < 4 ? "! PAID-OUT" : "! REC'D ACCT", 30);
      e.tenderType = kind < 4 ? "PAID OUT" : "CASH    ";
      const std::string what = kind < 4 ? "Delivery" : "Customer " + std::to_string(n % 300);
      e.lines.push_back({1, "Paid Out  ", records::FitText(what, 50), false, 0, 0, 0, 0});
      e.subTotalCents = e.totalCents = 1000 + n % 5000;
      (kind < 4 ? e.changeCents : e.tenderedCents) = e.totalCents;
    } else {
      const bool charge = kind >= 84;
      e.customer = records::FitText(charge ? "Customer " + std::to_string(n % 300) : "! CASH", 30);
      e.tenderType = charge      ? "CHARGE  "
                     : kind < 50 ? "CASH    "
                     : kind < 65 ? "CHECK   "
                                 : "BANKCARD";
      const int lines = 1 + n % 4;
      for (int l = 1; l <= lines; ++l) {
        const int t = title();
        const int32_t quantity = 1 + (n + l) % 2;
        const int64_t price = (9 + t % 30) * 100 + 95;
        e.lines.push_back({l, IsbnOf(t), records::FitText(TitleOf(t), 50), false, quantity, price,
                           (4 + t % 20) * 100 + 50, price * quantity});
        e.subTotalCents += price * quantity;
        e.costTotalCents += ((4 + t % 20) * 100 + 50) * quantity;
        receipt += "  " + records::FitText(TitleOf(t), 30) + std::to_string(quantity) + "  " +
                   std::to_string(price) + "\r\n";
      }
      e.taxCents = e.subTotalCents * 775 / 10000;
      e.totalCents = e.amountDueCents = e.subTotalCents + e.taxCents;
      e.tenderedCents = kind < 50 ? (e.amountDueCents / 1000 + 1) * 1000 : e.amountDueCents;
      e.changeCents = e.tenderedCents - e.amountDueCents;
      if (charge) e.chargedCents = e.amountDueCents, e.tenderedCents = e.amountDueCents;
    }
    receipt += "  TOTAL " + std::to_string(e.totalCents) + "\r\n  Thank you\r\n";
    e.receipt = receipt;
    file << journal::EncodeEntry(e);
  }
}

struct Child {
  int status = -1;
  double mib = 0;
  double seconds = 0;
};

Child RunChild(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  Child ran;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return ran;
  int ended = 0;
  rusage usage{};
  if (wait4(child, &ended, 0, &usage) != child) return ran;
  ran.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ran.status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  ran.mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return ran;
}

// The report's work in this process, `runs` times; its timings.
std::vector<double> TimeReport(const std::vector<std::string>& args, int runs, bool* failed) {
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    std::ostringstream out, err;
    const auto start = Clock::now();
    const int status = report::RunReport(args, out, err);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (status != 0) {
      std::fprintf(stderr, "the report failed: %s", err.str().c_str());
      *failed = true;
    }
  }
  return ms;
}

}  // namespace
}  // namespace qm::bench

int main(int argc, char** argv) {
  using namespace qm::bench;
  int runs = 7;
  // --beside-program: this process holds the shop's lock as the program does, so that the report
  // reads a view of the files (store/read_view.h), as it does while the program runs.
  bool beside = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--beside-program") {
      beside = true;
    } else if (!IntOption(argv[i], "--runs=", &runs)) {
      std::fprintf(stderr, "usage: report_bench [--runs=N] [--beside-program]\n");
      return 2;
    }
  }
  const std::string tool =
      (fs::canonical("/proc/self/exe").parent_path().parent_path() / "quillmark-report").string();
  RegisterShop shop;
  if (!FillShop(shop)) return 1;
  std::unique_ptr<qm::platform::ShopLock> held;
  if (beside) {
    qm::platform::ShopLock::Result lock = qm::platform::ShopLock::Acquire(shop.folder());
    if (lock.outcome != qm::platform::ShopLock::Outcome::kLocked) return 1;
    held = std::move(lock.lock);
  }
  const std::string journal = shop.folder() + "/" + qm::journal::kJournalFileName;
  const std::string page = shop.folder() + "/report.html";
  bool failed = false;
  std::printf("| %d titles, journal of | report | time (min / median / max) | peak MiB |\n",
              kTitles);
  std::printf("|---|---|---|---|\n");
  for (const int entries : {50'000, kEntries}) {
    WriteJournal(journal, entries);
    const double journal_mib = static_cast<double>(fs::file_size(journal)) / (1 << 20);
    const std::vector<std::string> whole = {"--shop", shop.folder(), "--out", page};
    std::vector<std::string> year = whole;
    year.insert(year.end(), {"--from", "2026-01-01", "--to", "2026-12-31"});
    for (const auto& [what, args] : {std::pair{"five years", whole}, std::pair{"2026", year}}) {
      const std::vector<double> ms = TimeReport(args, runs, &failed);
      std::vector<std::string> child_args = {tool};
      child_args.insert(child_args.end(), args.begin(), args.end());
      const Child child = RunChild(child_args);
      failed = failed || child.status != 0;
      std::printf("| %d entries (%.0f MiB) | %s | %s | %.1f |\n", entries, journal_mib, what,
                  Spread(ms).c_str(), child.mib);
    }
  }
  return failed ? 1 : 0;
}
