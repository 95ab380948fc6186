// The owner's report as plain text (the summary on standard output) and as one HTML page that
// needs nothing beside it: its styles inline, its charts drawn by a chart library inlined into it.
#pragma once

#include <optional>
#include <string>

#include "report/report_figures.h"

namespace qm::report {

// The summary: every figure of the report, table by table, in lines ended by "\n".
std::string SummaryText(const Figures& figures);

// The page. `chart_library` is the chart library's script, inlined as it stands; without it the
// page has every table and, where the charts would be, a note that they could not be drawn.
std::string ReportPage(const Figures& figures, const std::optional<std::string>& chart_library);

// The chart library's script: the file named by QMK_CHART_JS when that is set, otherwise the
// one the Debian package libjs-chart.js installs (kChartLibraryPath). Nothing when it cannot be
// read; *path says which file was looked for.
inline constexpr const char* kChartLibraryPath = "/usr/share/javascript/chart.js/chart.min.js";
std::optional<std::string> ReadChartLibrary(std::string* path);

}  // namespace qm::report
