// The owner's report as one HTML page: the head lines, three charts (sales over time, the best
// selling titles, the tenders) drawn by the chart library inlined into the page, and every table
// of the text summary. Nothing is fetched: the page opens offline in any browser.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_table.h"
#include "report/report_text.h"

namespace qm::report {

namespace {

std::string Html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A JSON string of UTF-8 text, safe inside a <script> element ("<" written as \u003c).
std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Cents as a JSON number of units: 1234 as 12.34.
std::string Units(int64_t cents) {
  std::string money = Money(cents);
  std::string plain;
  for (const char c : money) {
    if (c != ',') plain += c;
  }
  return plain;
}

template <typename Each>
std::string JsonList(size_t count, Each each) {
  std::string out = "[";
  for (size_t i = 0; i < count; ++i) out += (i == 0 ? "" : ",") + each(i);
  return out + "]";
}

// The charts' data: sales over time by day, or by month when the period is longer than three
// months of days; the best selling titles by copies; the tenders by amount due.
std::string ChartData(const Figures& f) {
  const bool by_month = f.days.size() > 92;
  const std::map<std::string, Totals>& over_time = by_month ? f.months : f.days;
  std::vector<std::string> labels;
  std::vector<int64_t> sales;
  for (const auto& [key, totals] : over_time) {
    labels.push_back(key);
    sales.push_back(totals.total_sales);
  }
  std::string data = "{\"timeUnit\":" + Json(by_month ? "month" : "day");
  data += ",\"timeLabels\":" + JsonList(labels.size(), [&](size_t i) { return Json(labels[i]); });
  data += ",\"timeSales\":" + JsonList(sales.size(), [&](size_t i) { return Units(sales[i]); });
  const size_t best = std::min<size_t>(f.best_titles.size(), 10);
  data += ",\"bestLabels\":" +
          JsonList(best, [&](size_t i) { return Json(Shown(f.best_titles[i].name)); });
  data += ",\"bestCopies\":" +
          JsonList(best, [&](size_t i) { return std::to_string(f.best_titles[i].copies); });
  data += ",\"tenderLabels\":" +
          JsonList(f.tenders.size(), [&](size_t i) { return Json(Shown(f.tenders[i].tender)); });
  data += ",\"tenderAmounts\":" +
          JsonList(f.tenders.size(), [&](size_t i) { return Units(f.tenders[i].amount); });
  return data + "}";
}

constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; } h2 { font-size: 1.1em; margin-top: 1.6em; }
p.head { margin: 0.2em 0; }
.charts { display: flex; flex-wrap: wrap; gap: 1.5em; }
.chart { width: 460px; height: 300px; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { border-bottom: 1px solid #ddd; padding: 0.2em 0.6em; }
th { background: #f0f0f0; text-align: right; } th:first-child { text-align: left; }
td { text-align: right; } td:first-child { text-align: left; }
.warning { background: #fff3cd; border: 1px solid #e0c36c; padding: 0.6em; }
)";

// Draws each chart without animation (so that it is on its canvas when the script ends), then
// tells what it drew into the page: the element #charts-drawn holds "drawn" when every chart drew
// without error, and each canvas carries the number of its painted pixels.
constexpr const char* kDrawCharts = R"(
(function () {
  var errors = [];
  window.addEventListener('error', function (e) { errors.push(String(e.message)); });
  var data = JSON.parse(document.getElementById('chart-data').textContent);
  var colours = ['#3b6ea8', '#d08c2c', '#4f9a5e', '#b0413e', '#7b5ea7', '#6c757d'];
  var charts = [
    ['chart-time', { type: 'line', data: { labels: data.timeLabels, datasets: [{
        label: 'Total sales by ' + data.timeUnit, data: data.timeSales,
        borderColor: colours[0], backgroundColor: colours[0], tension: 0 }] },
      options: { scales: { y: { beginAtZero: true } },
                 plugins: { title: { display: true, text: 'Sales over time' } } } }],
    ['chart-best', { type: 'bar', data: { labels: data.bestLabels, datasets: [{
        label: 'Copies sold', data: data.bestCopies, backgroundColor: colours[1] }] },
      options: { indexAxis: 'y', scales: { x: { beginAtZero: true } },
                 plugins: { title: { display: true, text: 'Best sellers' } } } }],
    ['chart-tenders', { type: 'doughnut', data: { labels: data.tenderLabels, datasets: [{
        label: 'Amount due', data: data.tenderAmounts, backgroundColor: colours }] },
      options: { plugins: { title: { display: true, text: 'Sales by tender (amount due)' } } } }]
  ];
  var drawn = 0;
  charts.forEach(function (c) {
    try {
      var canvas = document.getElementById(c[0]);
      c[1].options = Object.assign({ animation: false, responsive: false,
                                     maintainAspectRatio: false }, c[1].options || {});
      new Chart(canvas.getContext('2d'), c[1]);
      var pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      var painted = 0;
      for (var i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) ++painted;
      canvas.setAttribute('data-painted', String(painted));
      canvas.setAttribute('data-url-length', String(canvas.toDataURL().length));
      if (painted > 0) ++drawn;
    } catch (e) {
      errors.push(c[0] + ': ' + e.message);
    }
  });
  document.getElementById('charts-drawn').textContent =
      errors.length === 0 && drawn === charts.length ? 'drawn' : 'failed: ' + errors.join('; ');
})();
)";

std::string PageTable(const Table& table) {
  std::string html = "<h2 id=\"" + table.id + "\">" + Html(table.title) + "</h2>\n";
  if (table.rows.empty()) return html + "<p>(none)</p>\n";
  html += "<table>\n<tr>";
  for (const std::string& cell : table.head) html += "<th>" + Html(cell) + "</th>";
  html += "</tr>\n";
  for (const auto& row : table.rows) {
    html += "<tr>";
    for (const std::string& cell : row) html += "<td>" + Html(cell) + "</td>";
    html += "</tr>\n";
  }
  return html + "</table>\n";
}

}  // namespace

std::string ReportPage(const Figures& figures, const std::optional<std::string>& chart_library) {
  const std::vector<std::string> head = HeadLines(figures);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      Html(head.front()) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" +
      Html(head.front()) + "</h1>\n";
  for (size_t i = 1; i < head.size(); ++i) html += "<p class=\"head\">" + Html(head[i]) + "</p>\n";
  html += "<h2>Charts</h2>\n";
  if (chart_library) {
    html += "<div class=\"charts\">\n";
    for (const char* id : {"chart-time", "chart-best", "chart-tenders"}) {
      html += "<canvas class=\"chart\" id=\"" + std::string(id) +
              "\" width=\"460\" height=\"300\"></canvas>\n";
    }
    html += "</div>\n<p hidden id=\"charts-drawn\">not drawn</p>\n";
  } else {
    html +=
        "<p class=\"warning\" id=\"charts-drawn\">The charts are not drawn: the chart "
        "library (Debian's package libjs-chart.js) was not found when this page was made. "
        "Every figure is in the tables below.</p>\n";
  }
  for (const Table& table : Tables(figures)) html += PageTable(table);
  if (chart_library) {
    // The library as it stands; a "</script" inside it would end the element early.
    std::string library = *chart_library;
    for (size_t at = library.find("</"); at != std::string::npos; at = library.find("</", at)) {
      library.replace(at, 2, "<\\/");
    }
    html += "<script type=\"application/json\" id=\"chart-data\">" + ChartData(figures) +
            "</script>\n<script>\n" + library + "\n</script>\n<script>" + kDrawCharts +
            "</script>\n";
  }
  return html + "</body>\n</html>\n";
}

std::optional<std::string> ReadChartLibrary(std::string* path) {
  const char* chosen = std::getenv("QMK_CHART_JS");
  *path = chosen != nullptr && *chosen != '\0' ? chosen : kChartLibraryPath;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (!file.good() && !file.eof()) return std::nullopt;
  std::string library = std::move(text).str();
  if (library.empty()) return std::nullopt;
  return library;
}

}  // namespace qm::report
