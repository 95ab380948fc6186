// The configuration and totals record: the shop's particulars and all running money totals,
// record 1 of QMKCNFG.DAT (417 bytes), with its layout table, the helpers that change and clear
// the totals, and the file that holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "records/money.h"
#include "records/record_layout.h"
#include "records/text.h"

namespace qm::records {

inline constexpr size_t kConfigRecordLength = 417;
inline constexpr const char* kConfigFileName = "QMKCNFG.DAT";

// Every member but the last is a text of code page 437 bytes; PackConfig fits each to its width
// (cut or blank-filled), so a member may hold a text of any length in memory. A member read from
// a new file holds zero bytes.
struct ConfigRecord {
  std::string Password;
  std::string BusinessName;  // a first byte of 0: never set up
  std::string Address;
  std::string City;
  std::string State;
  std::string Zip;
  std::string Phone;
  std::string TaxRate;  // the four digits after "0."
  std::string InventoryValue;
  std::string DailyCashInDrawer;
  std::string DailyCostOfSales;
  std::string DailyTotalSales;
  std::string DailyDiscounts;
  std::string DailyPaidOuts;
  std::string DailyReceivedOnAccount;
  std::string DailyChargedSales;
  std::string DailySalesTax;
  std::string DailyCashCollected;
  std::string DailyChecksCollected;
  std::string DailyBankCardsCollected;
  std::string MonthlyCostOfSales;
  std::string MonthlyTotalSales;
  std::string MonthlyDiscounts;
  std::string MonthlyPaidOuts;
  std::string MonthlyReceivedOnAccount;
  std::string MonthlyChargedSales;
  std::string MonthlySalesTax;
  std::string MonthlyCashCollected;
  std::string MonthlyChecksCollected;
  std::string MonthlyBankCardsCollected;
  std::string YearlyCostOfSales;
  std::string YearlyTotalSales;
  std::string YearlyDiscounts;
  std::string YearlyPaidOuts;
  std::string YearlyReceivedOnAccount;
  std::string YearlyChargedSales;
  std::string YearlySalesTax;
  std::string YearlyCashCollected;
  std::string YearlyChecksCollected;
  std::string YearlyBankCardsCollected;
  std::string BusinessDate;  // YYMMDD, blanks when the day is closed
  int32_t LastInvoiceNumber = 0;
};

// The periods whose clearing blanks a member.
enum class Period { kNone, kDaily, kMonthly, kYearly };

// How a text member is written: as typed, or as a money form.
enum class ConfigForm { kText, kMoney8, kMoney9, kMoney8Blank };

struct ConfigMember {
  std::string ConfigRecord::*member;
  std::string_view name;
  Span span;  // offset and width in the record
  ConfigForm form;
  Period cleared;  // the clearing that blanks it
};

// The layout of the record, in file order. LastInvoiceNumber follows at offset 413: 4 bytes, a
// signed 32-bit integer, least significant byte first.
inline constexpr size_t kLastInvoiceNumberOffset = 413;
inline constexpr std::array<ConfigMember, 41> kConfigLayout = {{
    // member, name, {offset, width}, form, cleared by
    {&ConfigRecord::Password, "Password", {0, 10}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::BusinessName, "BusinessName", {10, 40}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::Address, "Address", {50, 36}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::City, "City", {86, 10}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::State, "State", {96, 2}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::Zip, "Zip", {98, 10}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::Phone, "Phone", {108, 15}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::TaxRate, "TaxRate", {123, 4}, ConfigForm::kText, Period::kNone},
    {&ConfigRecord::InventoryValue, "InventoryValue", {127, 9}, ConfigForm::kMoney9, Period::kNone},
    {&ConfigRecord::DailyCashInDrawer,
     "DailyCashInDrawer",
     {136, 8},
     ConfigForm::kMoney8,
     Period::kDaily},
    {&ConfigRecord::DailyCostOfSales,
     "DailyCostOfSales",
     {144, 8},
     ConfigForm::kMoney8,
     Period::kDaily},
    {&ConfigRecord::DailyTotalSales,
     "DailyTotalSales",
     {152, 8},
     ConfigForm::kMoney8,
     Period::kDaily},
    {&ConfigRecord::DailyDiscounts,
     "DailyDiscounts",
     {160, 8},
     ConfigForm::kMoney8,
     Period::kDaily},
    {&ConfigRecord::DailyPaidOuts, "DailyPaidOuts", {168, 8}, ConfigForm::kMoney8, Period::kDaily},
    {&ConfigRecord::DailyReceivedOnAccount,
     "DailyReceivedOnAccount",
     {176, 8},
     ConfigForm::kMoney8,
     Period::kDaily},
    {&ConfigRecord::DailyChargedSales,
     "DailyChargedSales",
     {184, 8},
     ConfigForm::kMoney8,
     Period::kDaily},
    {&ConfigRecord::DailySalesTax, "DailySalesTax", {192, 8}, ConfigForm::kMoney8, Period::kDaily},
    {&ConfigRecord::DailyCashCollected,
     "DailyCashCollected",
     {200, 9},
     ConfigForm::kMoney8Blank,
     Period::kDaily},
    {&ConfigRecord::DailyChecksCollected,
     "DailyChecksCollected",
     {209, 9},
     ConfigForm::kMoney8Blank,
     Period::kDaily},
    {&ConfigRecord::DailyBankCardsCollected, "DailyBankCardsCollected", 218, 9,
     ConfigForm::kMoney8Blank, Period::kDaily},
    {&ConfigRecord::MonthlyCostOfSales,
     "MonthlyCostOfSales",
     {227, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyTotalSales,
     "MonthlyTotalSales",
     {236, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyDiscounts,
     "MonthlyDiscounts",
     {245, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyPaidOuts,
     "MonthlyPaidOuts",
     {254, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyReceivedOnAccount, "MonthlyReceivedOnAccount", 263, 9,
     ConfigForm::kMoney9, Period::kMonthly},
    {&ConfigRecord::MonthlyChargedSales,
     "MonthlyChargedSales",
     {272, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlySalesTax,
     "MonthlySalesTax",
     {281, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyCashCollected,
     "MonthlyCashCollected",
     {290, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyChecksCollected,
     "MonthlyChecksCollected",
     {299, 9},
     ConfigForm::kMoney9,
     Period::kMonthly},
    {&ConfigRecord::MonthlyBankCardsCollected, "MonthlyBankCardsCollected", 308, 9,
     ConfigForm::kMoney9, Period::kMonthly},
    {&ConfigRecord::YearlyCostOfSales,
     "YearlyCostOfSales",
     {317, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyTotalSales,
     "YearlyTotalSales",
     {326, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyDiscounts,
     "YearlyDiscounts",
     {335, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyPaidOuts,
     "YearlyPaidOuts",
     {344, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyReceivedOnAccount,
     "YearlyReceivedOnAccount",
     {353, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyChargedSales,
     "YearlyChargedSales",
     {362, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlySalesTax,
     "YearlySalesTax",
     {371, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyCashCollected,
     "YearlyCashCollected",
     {380, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyChecksCollected,
     "YearlyChecksCollected",
     {389, 9},
     ConfigForm::kMoney9,
     Period::kYearly},
    {&ConfigRecord::YearlyBankCardsCollected, "YearlyBankCardsCollected", 398, 9,
     ConfigForm::kMoney9, Period::kYearly},
    {&ConfigRecord::BusinessDate, "BusinessDate", {407, 6}, ConfigForm::kText, Period::kDaily},
}};

// The layout entry of a member (for its offset, width and form). The member must be one of the
// record's text members.
const ConfigMember& ConfigMemberOf(std::string ConfigRecord::*member);

// The 417 bytes of record 1: each text member fitted to its width, then LastInvoiceNumber.
std::string PackConfig(const ConfigRecord& record);

// The members of a record text. Bytes missing from a text shorter than 417 bytes count as zero
// bytes (the way a new, empty file reads); bytes past 417 are ignored.
ConfigRecord UnpackConfig(std::string_view bytes);

// True when the record was never set up (the first byte of BusinessName is 0, or it is empty).
bool NeverSetUp(const ConfigRecord& record);

// The money form a member of the record is written in (a text member counts as a Money8).
MoneyForm MoneyFormOf(ConfigForm form);

// Changes a money member by an amount in dollars, in the member's own form, the way every total
// is changed: ChangedAmount of its text, `DailyCashCollected` keeping its Money8 text and trailing
// blank, a Monthly total its Money9. A total that outgrows its form is written as AmountText
// gives it; when even that cannot hold it, the member keeps its text and the answer is false
// (the caller tells the clerk). The member must be one of the money members.
[[nodiscard]] bool AddToTotal(ConfigRecord& record, std::string ConfigRecord::*member,
                              double dollars);

// Blanks every member that the clearing of `period` blanks: the eleven Daily members and
// BusinessDate, or the ten Monthly, or the ten Yearly members. Period::kNone changes nothing.
void ClearPeriod(ConfigRecord& record, Period period);

// The sales tax rate: the value of "." followed by the four TaxRate characters (0775 gives
// 0.0775; blanks or zero bytes give 0).
double TaxRateValue(const ConfigRecord& record);

// QMKCNFG.DAT, open for the whole run: a file of 417-byte records of which only record 1 is used.
class ConfigFile {
 public:
  ConfigFile() = default;
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;
  ConfigFile(ConfigFile&&) = default;
  ConfigFile& operator=(ConfigFile&&) = default;

  // Opens the file by name in the file system's folder, creating it empty when it is missing.
  // kOk on success; otherwise the file system's status and the object stays closed.
  platform::IoStatus Open(platform::FileSystem& files, const std::string& name = kConfigFileName);
  bool IsOpen() const { return file_ != nullptr; }

  // Reads record 1. A file shorter than 417 bytes (a new one is empty) reads as if the missing
  // bytes were zero: kOk. kError when the file is not open; any other failure is passed on and
  // `record` is left unchanged.
  platform::IoStatus Read(ConfigRecord& record);

  // Writes the record as record 1 (bytes 0 to 416). kError when the file is not open.
  platform::IoStatus Write(const ConfigRecord& record);

  // Forces the written record to disk.
  platform::IoStatus Sync();

  void Close() { file_.reset(); }

 private:
  std::unique_ptr<platform::File> file_;
};

// What QMKCNFG.DAT is before start-up opens it: missing or empty (a new shop's), one whole record,
// or of another size (damaged: the program only ever writes record 1, so no other size is its
// own). kUnknown when it is there but cannot be opened for reading or sized; opening it tells.
struct ConfigFileShape {
  enum class Kind { kNew, kRecord, kWrongSize, kUnknown };
  Kind kind = Kind::kUnknown;
  uint64_t size = 0;
};
// Only reads (a read-only open), so that nothing is written before start-up has decided.
ConfigFileShape InspectConfigFile(platform::FileSystem& files);

}  // namespace qm::records
