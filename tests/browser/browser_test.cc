// Albums as a reader meets them: every page that the five programs make of
// the example configuration, served over HTTP as "text/html" without a
// charset (the common servers' default) and loaded in headless Chromium.
// Titles with non-ASCII letters must read as written, every image must
// load, every relative link must lead to a file, and text must stand out
// from whatever it is drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/album_builder.h"
#include "core/template_engine.h"
#include "layouts/index/index_pages.h"
#include "tests/browser/static_server.h"
#include "tests/support/album_run.h"
#include "tests/support/example_album.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr std::chrono::seconds kBrowserLimit{120};
constexpr int kInspectionPasses = 3;

// One album page and what it must show, as HTML source: the text a reader
// sees is what the browser makes of it.
struct ExpectedPage {
  std::string path;  // below the served root
  std::string title;
  std::vector<std::string> texts;
};

// The pages of `program`'s album of the example. The collection's texts
// reach the pages escaped, photo titles as they stand.
std::vector<ExpectedPage> ExpectedPages(const std::string& program, const AlbumBuilder& example) {
  const StyleSettings& style = example.settings;
  const std::string collectionTitle = EscapeXml(style.collection_title);
  const std::string description = EscapeXml(style.collection_desc);
  const int count = example.PhotoCount();
  std::vector<ExpectedPage> pages;
  if (program == "buttonalbum" || program == "textalbum") {
    const index::IndexPagination pagination =
        index::PaginateIndex(count, style.table_columns, style.table_rows);
    for (int p = 0; p < pagination.page_count; ++p) {
      ExpectedPage page{program + "/" + PageFileName(true, p, pagination.page_count),
                        collectionTitle,
                        {description}};
      for (int i = p * pagination.per_page; i < std::min(count, (p + 1) * pagination.per_page);
           ++i) {
        page.texts.push_back(
            ApplyTextLimit(example.photos[i].title, style.text_limit, style.text_limit_type));
      }
      pages.push_back(page);
    }
    for (int i = 0; i < count; ++i) {
      const std::string& title = example.photos[i].title;
      pages.push_back(
          {program + "/pages/" + PageFileName(false, i, count), title, {description, title}});
    }
  } else {
    for (int i = 0; i < count; ++i) {
      pages.push_back({program + "/" + PageFileName(true, i, count),
                       collectionTitle,
                       {description, example.photos[i].title}});
    }
  }
  return pages;
}

// Every byte but letters and digits as %XX, so the harness stays ASCII.
std::string PercentEncoded(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 && byte < 0x80) {
      encoded += c;
    } else {
      encoded += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return encoded;
}

// A page that loads every album page in a frame of its own and runs the
// inspection script on them. It declares no encoding: a frame of the same
// origin falls back to its parent's, which must be the browser's default.
std::string Harness(const std::vector<ExpectedPage>& pages, const std::string& script) {
  std::string html =
      "<!DOCTYPE html>\n<html><head><title>Album pages</title></head><body>\n"
      "<pre id=\"report\"></pre>\n";
  for (const ExpectedPage& page : pages) {
    std::string texts;
    for (const std::string& text : page.texts) texts += PercentEncoded(text) + " ";
    html += "<iframe src=\"" + page.path + "\" data-title=\"" + PercentEncoded(page.title) +
            "\" data-texts=\"" + texts + "\"></iframe>\n";
  }
  return html + "<script>\n" + script + "</script>\n</body></html>\n";
}

// The lines the script wrote into the report element of the dumped page.
std::vector<std::string> ReportLines(const std::string& dom) {
  const std::string open = "<pre id=\"report\">";
  const std::size_t start = dom.find(open);
  const std::size_t end = dom.find("</pre>", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  std::string text = dom.substr(start + open.size(), end - start - open.size());
  for (const auto& [entity, character] :
       {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}}) {
    text = ReplaceAll(std::move(text), entity, character);
  }
  std::vector<std::string> lines;
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t to = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return lines;
}

// What one pass of Chromium over the harness found: an error that ends the
// test, or the pages inspected and what a reader would see wrong.
struct Inspection {
  std::string error;
  std::size_t inspected = 0;
  std::string failures;
  std::string chromium_err;
};

Inspection Inspect(const std::string& root, std::size_t pageCount) {
  const TempDir profile;
  ProgramOutput chromium;
  {
    const StaticServer server(root);
    chromium = RunProgramCapturingOutput(
        kChromium,
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         // A container or chroot may have no /dev/shm of useful size.
         "--disable-dev-shm-usage", "--user-data-dir=" + profile.path(), "--dump-dom",
         server.Url("harness.html")},
        kBrowserLimit);
  }
  Inspection inspection;
  inspection.chromium_err = chromium.err;
  if (chromium.exit_code != 0) {
    inspection.error = "Chromium failed:\n" + chromium.err;
    return inspection;
  }
  const std::vector<std::string> report = ReportLines(chromium.out);
  if (report.empty() || report.back() != "DONE " + std::to_string(pageCount)) {
    inspection.error = "no complete report in the page Chromium dumped";
    return inspection;
  }
  for (const std::string& line : report) {
    if (line.starts_with("PAGE ")) ++inspection.inspected;
    if (line.starts_with("FAIL ")) inspection.failures += line.substr(5) + "\n";
    if (line.starts_with("LINK ")) {
      const std::string target = line.substr(line.rfind(' ') + 1);
      if (!FileExists(root + target)) {
        inspection.failures +=
            line.substr(5, line.rfind(' ') - 5) + ": no file for link " + target + "\n";
      }
    }
  }
  return inspection;
}

TEST(BrowserTest, AlbumPagesReadRightOverHttp) {
  ASSERT_TRUE(FileExists(kChromium)) << "no Chromium: scripts/install-deps installs it";
  const TempDir root;
  AlbumBuilder example;
  ASSERT_TRUE(example.LoadConfiguration(ExampleConfigPath()));

  // One collection for every program: they only read its pictures.
  const TempDir collection;
  ASSERT_TRUE(MakeExampleCollection(collection.path()));

  std::vector<ExpectedPage> pages;
  for (const std::string& program : AlbumPrograms()) {
    // Every album in a folder of the served root; a configuration for each
    // run, as every run deletes its own.
    const AlbumRun run(program, collection / (program + ".xml"), root / program);
    ASSERT_EQ(RunExample(run), 0) << program;
    const std::vector<ExpectedPage> programPages = ExpectedPages(program, example);
    pages.insert(pages.end(), programPages.begin(), programPages.end());
  }
  WriteFile(root / "harness.html", Harness(pages, ReadFile(ALBUM_BROWSER_SCRIPT)));

  // A fault of the album shows on every pass; an image that a loaded
  // machine's browser failed to fetch once loads on the next.
  Inspection inspection;
  for (int pass = 0; pass < kInspectionPasses; ++pass) {
    inspection = Inspect(root.path(), pages.size());
    // A frame that did not load is a failure too.
    if (!inspection.error.empty() || inspection.failures.empty()) break;
  }
  ASSERT_EQ(inspection.error, "");
  EXPECT_EQ(inspection.inspected, pages.size());
  EXPECT_TRUE(inspection.failures.empty()) << inspection.failures << "Chromium said:\n"
                                           << inspection.chromium_err;
}

}  // namespace
}  // namespace album::test
