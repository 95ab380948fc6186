// The report's figures laid out once as titled tables of texts, for the text summary and the
// page alike, so that both show the same figures in the same words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/report_figures.h"

namespace qm::report {

struct Table {
  std::string id;  // a short name for the page's anchors: "days", "tenders"
  std::string title;
  std::vector<std::string> head;
  std::vector<std::vector<std::string>> rows;  // the first cell names the row, the rest figures
};

// The lines above the tables: the shop, the period, what was read, the period's totals.
std::vector<std::string> HeadLines(const Figures& figures);

// Every table of the report, in the order shown.
std::vector<Table> Tables(const Figures& figures);

// Text of the shop's files (code page 437) as UTF-8.
std::string Shown(std::string_view cp437);

// A count with its thousands marked: "12,345".
std::string Count(int64_t count);

}  // namespace qm::report
