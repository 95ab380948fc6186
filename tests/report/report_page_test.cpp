// The report's page as the owner sees it: drawn by a real browser (headless Chromium), its three
// charts on their canvases without a script error, a screenshot kept in the build folder; the
// page needing nothing beside it; and the page without the chart library.
#include <gtest/gtest.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): setenv, unsetenv

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "report/report_text.h"
#include "report_shop.h"

namespace qm::report::testing {
namespace {

namespace fs = std::filesystem;

// The browser the test draws the page with: Debian's chromium, on the PATH.
std::string Chromium() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / "chromium";
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// Runs the browser headless over the page with these options; its standard output.
std::string RunBrowser(const std::string& browser, const fs::path& page, const std::string& options,
                       const fs::path& work) {
  const fs::path out = work / "browser.out";
  const std::string command = browser +
                              " --headless --no-sandbox --disable-gpu --no-first-run"
                              " --user-data-dir=" +
                              (work / "profile").string() + " --virtual-time-budget=10000 " +
                              options + " file://" + fs::absolute(page).string() + " >" +
                              out.string() + " 2>" + (work / "browser.err").string();
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command << "\n" << Contents((work / "browser.err").string());
  return Contents(out.string());
}

class ReportPageTest : public ::testing::Test {
 protected:
  ReportShop shop;
};

TEST_F(ReportPageTest, HeadlessChromiumDrawsEveryChartAndKeepsAScreenshot) {
  const std::string browser = Chromium();
  if (browser.empty()) {
    GTEST_SKIP() << "chromium is not installed, so the page is not drawn (make test installs "
                    "it: apt-get install chromium)";
  }
  // The artefacts stay in the build folder (the test's working folder): the page and its
  // screenshot.
  const fs::path page = fs::absolute("report_page.html");
  const fs::path screenshot = fs::absolute("report_page.png");
  fs::remove(screenshot);
  const Ran ran = shop.Reported({"--out", page.string()});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const fs::path work = fs::path(shop.folder()) / "browser";
  fs::create_directories(work);

  const std::string dom = RunBrowser(browser, page, "--dump-dom", work);
  // The page's script writes "drawn" only when every chart drew without an error.
  std::smatch drawn;
  ASSERT_TRUE(std::regex_search(dom, drawn, std::regex("id=\"charts-drawn\">([^<]*)<")))
      << dom.substr(0, 2000);
  EXPECT_EQ(drawn[1].str(), "drawn");
  // Each canvas has pixels painted, and its picture is more than an empty canvas's.
  for (const char* id : {"chart-time", "chart-best", "chart-tenders"}) {
    std::smatch canvas;
    ASSERT_TRUE(std::regex_search(
        dom, canvas,
        std::regex(std::string("<canvas[^>]*id=\"") + id +
                   "\"[^>]*data-painted=\"([0-9]+)\" data-url-length=\"([0-9]+)\"")))
        << id;
    EXPECT_GT(std::stol(canvas[1].str()), 1000) << id << ": painted pixels";
    EXPECT_GT(std::stol(canvas[2].str()), 3000) << id << ": the data URL's length";
  }

  RunBrowser(browser, page,
             "--hide-scrollbars --window-size=1280,1600 --screenshot=" + screenshot.string(), work);
  const std::string png = Contents(screenshot.string());
  ASSERT_GT(png.size(), 10000U) << "no screenshot at " << screenshot;
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// The page opens offline: nothing in it names a file or address to fetch.
TEST_F(ReportPageTest, ThePageNeedsNothingBesideIt) {
  const Ran ran = shop.Reported();
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::string page = Contents(shop.PathOf("report.html"));
  ASSERT_TRUE(page.starts_with("<!DOCTYPE html>"));
  for (const char* fetching : {" src=", "<link", "@import", "url(", "<iframe", "fetch("}) {
    EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
  }
  std::string path;
  const std::optional<std::string> library = ReadChartLibrary(&path);
  ASSERT_TRUE(library) << path << ": the chart library (libjs-chart.js) is not installed";
  EXPECT_NE(page.find(*library), std::string::npos) << "the library is inlined as it stands";
  // Every table of the summary is on the page.
  for (const char* title : {"Sales by day", "Best sellers: titles", "House accounts"}) {
    EXPECT_NE(page.find(title), std::string::npos) << title;
  }
}

// Without the chart library the page still has every figure, and says why it has no charts.
TEST_F(ReportPageTest, WithoutTheChartLibraryThePageSaysSoAndKeepsTheTables) {
  const std::string missing = shop.PathOf("no-such-chart.js");
  setenv("QMK_CHART_JS", missing.c_str(), 1);
  const Ran ran = shop.Reported();
  unsetenv("QMK_CHART_JS");
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.err.find("warning: the chart library " + missing + " cannot be read"),
            std::string::npos)
      << ran.err;
  const std::string page = Contents(shop.PathOf("report.html"));
  EXPECT_NE(page.find("The charts are not drawn"), std::string::npos);
  EXPECT_EQ(page.find("<canvas"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("<td>Smith, Anna</td>"), std::string::npos);
}

}  // namespace
}  // namespace qm::report::testing
