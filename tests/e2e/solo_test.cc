// soloalbum end to end: the files of an album, its exit codes, the
// navigation and whole pages compared byte for byte with hand-made pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/album_run.h"
#include "tests/support/test_support.h"

namespace album::test {
namespace {

namespace fs = std::filesystem;

// A collection on the default style, every font size distinct so that a
// line taking the wrong one shows.
TestConfig Collection(std::string title, std::string desc, std::vector<TestPhoto> photos,
                      std::map<std::string, std::string> styleChanges = {}) {
  // The emplace adds the size where styleChanges has no font_size4 yet, so a test that sets the
  // key itself keeps its own value over the 5 here.
  styleChanges.emplace("font_size4", "5");
  return {std::move(title), std::move(desc), std::move(photos), DefaultStyleWith(styleChanges)};
}

// Tiles have the border's size: without a border none can be written.
const std::map<std::string, std::string> kFramed = {{"thumb_border_size", "2"}};

// One album size for the file set test, with or without the request for thumbnails.
struct FileSetCase {
  // From 0 to 3: the test takes each source's size from tables of three rows, and a larger count
  // would read past their end.
  int photos;
  Thumbnails thumbnails;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints; without it a failure would show the raw bytes of the struct.
void PrintTo(const FileSetCase& c, std::ostream* os) {
  *os << c.photos << " photos";
}

class SoloFileSetTest : public testing::TestWithParam<FileSetCase> {};

// Every photo has its main image, its thumbnail (asked for or not) and its
// page in the album root; no page shows a thumbnail.
TEST_P(SoloFileSetTest, WritesImagesThumbnailsTilesPagesAndResult) {
  // Follows one album from its sources to the disk: it makes a source for each photo, runs the
  // program, then checks the folder listings, the decoded sizes, the pages and finally the result
  // file.
  const FileSetCase c = GetParam();
  const AlbumRun run("soloalbum");
  // Row i belongs to photo i here and in thumbSizes, so the two tables must keep the same order
  // and length.
  const int sizes[][2] = {{40, 30}, {30, 40}, {20, 20}};
  // Sources smaller than the box are enlarged until one side meets it: 40 x 30 doubles to 80 x 60,
  // 30 x 40 grows by 1.5 to 45 x 60, and 20 x 20 triples to 60 x 60.
  const int thumbSizes[][2] = {{80, 60}, {45, 60}, {60, 60}};  // fit into 80 x 60
  std::vector<TestPhoto> photos;
  for (int i = 0; i < c.photos; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    run.AddSource(name, sizes[i][0], sizes[i][1]);
    photos.push_back({"Photo " + std::to_string(i), name});
  }

  // A failed run stops the test here, since the checks below read the files it should have
  // written.
  ASSERT_EQ(run.Run(Collection("Trip", "Coast", photos, kFramed), c.thumbnails), 0);

  // Comparing the whole listing makes a stray file fail the test just as a missing one does.
  EXPECT_EQ(ListFolder(run.AlbumPath("")),
            RootEntries({"album.xml", "border", "images", "thumbs"}, IndexPageNames(c.photos)));
  // The tiles depend on the style and not on the photos: the case without photos expects the same
  // 16.
  EXPECT_EQ(ListFolder(run.AlbumPath("border")), Numbered(16, ".jpg"));
  EXPECT_EQ(ListFolder(run.AlbumPath("images")), Numbered(c.photos, ".jpg"));
  // The count is the same for kNotAsked, which the case of three photos uses: soloalbum writes
  // thumbnails without being asked.
  EXPECT_EQ(ListFolder(run.AlbumPath("thumbs")), Numbered(c.photos, ".jpg"));
  for (int i = 0; i < c.photos; ++i) {
    const Pixels image = ReadPixels(run.AlbumPath("images/" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(image.width, sizes[i][0]);
    EXPECT_EQ(image.height, sizes[i][1]);
    const Pixels thumb = ReadPixels(run.AlbumPath("thumbs/" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(thumb.width, thumbSizes[i][0]);
    EXPECT_EQ(thumb.height, thumbSizes[i][1]);
    // Page i shows photo i; the first is index.htm and the second index-1.htm.
    const std::string page = run.Page(IndexPageName(i));
    EXPECT_NE(page.find("src=\"images/" + std::to_string(i) + ".jpg\""), std::string::npos);
    EXPECT_EQ(page.find("thumbs"), std::string::npos);
  }

  std::vector<ResultPhoto> expected;
  // The result names a photo by its position, counted from 0 and written as text, and gives its
  // title. Without photos the expected list stays empty.
  for (int i = 0; i < c.photos; ++i) expected.emplace_back(std::to_string(i), photos[i].title);
  EXPECT_EQ(ResultPhotos(run.ResultPath()), expected);
}

INSTANTIATE_TEST_SUITE_P(PhotoCounts, SoloFileSetTest,
                         testing::Values(FileSetCase{0, Thumbnails::kAsked},
                                         FileSetCase{1, Thumbnails::kAsked},
                                         FileSetCase{3, Thumbnails::kNotAsked}),
                         [](const testing::TestParamInfo<FileSetCase>& info) {
                           // Gives "0PhotosThumbnailsAsked", "1PhotosThumbnailsAsked" and
                           // "3Photos". GoogleTest wants these names unique and made of letters,
                           // digits and underscores.
                           return std::to_string(info.param.photos) + "Photos" +
                                  (info.param.thumbnails == Thumbnails::kAsked ? "ThumbnailsAsked"
                                                                               : "");
                         });

// A source that cannot be read gets no images, but its page and its photo
// element all the same; the run goes on.
TEST(SoloAlbumTest, UnreadableSourceStillGetsPageAndElement) {
  const AlbumRun run("soloalbum");
  run.AddSource("a.png", 40, 30);
  run.AddSource("c.png", 30, 40);
  // No source is made for missing.png. It stands between two readable photos, so the test also
  // shows what happens to the numbers after a gap.
  const TestConfig config =
      Collection("Trip", "Coast", {{"A", "a.png"}, {"Gone", "missing.png"}, {"C", "c.png"}});

  ASSERT_EQ(run.Run(config, Thumbnails::kNotAsked), 0);

  // File numbers follow the position in the configuration, not the count of images written: the
  // third photo stays 2.jpg although 1.jpg does not exist.
  EXPECT_EQ(ListFolder(run.AlbumPath("images")), (std::vector<std::string>{"0.jpg", "2.jpg"}));
  EXPECT_EQ(ListFolder(run.AlbumPath("thumbs")), (std::vector<std::string>{"0.jpg", "2.jpg"}));
  EXPECT_TRUE(FileExists(run.AlbumPath("index-1.htm")));
  EXPECT_TRUE(FileExists(run.AlbumPath("index-2.htm")));
  EXPECT_EQ(ResultPhotos(run.ResultPath()),
            (std::vector<ResultPhoto>{{"0", "A"}, {"1", "Gone"}, {"2", "C"}}));
}

// The result file cannot be saved where a folder stands: exit code 4, every
// image, tile and page on disk, and no result file or stray file left.
TEST(SoloAlbumTest, UnsavableResultGivesExitCodeFourAndKeepsTheAlbum) {
  // The folder has to be created before the run, so that it already occupies the place of the
  // result file when the program comes to save.
  const AlbumRun run("soloalbum");
  run.AddSource("a.png", 40, 30);
  run.AddSource("b.png", 30, 40);
  fs::create_directory(run.ResultPath());

  // EXPECT rather than ASSERT: even with a wrong exit code, the checks of what is left on disk
  // still run.
  EXPECT_EQ(run.Run(Collection("Trip", "Coast", {{"A", "a.png"}, {"B", "b.png"}}, kFramed),
                    Thumbnails::kNotAsked),
            4);

  // album.xml in this list is the folder made above. The names stand in byte order, in which '-'
  // comes before '.', so index-1.htm precedes index.htm.
  EXPECT_EQ(ListFolder(run.AlbumPath("")),
            (std::vector<std::string>{"album.xml", "border", "images", "index-1.htm", "index.htm",
                                      "thumbs"}));
  EXPECT_TRUE(fs::is_directory(run.ResultPath()));
  // The program must not have put anything inside the folder that blocks its result file either.
  EXPECT_TRUE(ListFolder(run.ResultPath()).empty());
  EXPECT_EQ(ListFolder(run.AlbumPath("border")), Numbered(16, ".jpg"));
  EXPECT_EQ(ListFolder(run.AlbumPath("images")), Numbered(2, ".jpg"));
  EXPECT_EQ(ListFolder(run.AlbumPath("thumbs")), Numbered(2, ".jpg"));
}

// Navigation lines, written by hand.
const std::string kNavOpen = "   <font face=\"Verdana\" size=\"5\" color=\"#ff0000\">";
const std::string kNavClose = "   </font>";
const std::string kEllipsis = "    &nbsp;...&nbsp;";
// Takes a file name and not a page number, unlike Number and Current, so the cases spell out the
// link targets.
std::string Prev(const std::string& page) {
  return "    &nbsp;<a href=\"" + page + "\">Prev</a>&nbsp;";
}
std::string Next(const std::string& page) {
  return "    &nbsp;<a href=\"" + page + "\">Next</a>&nbsp;";
}
// Pages are shown counting from 1 but named counting from 0: Number(7) reads "7" and links to
// index-6.htm.
std::string Number(int shown) {
  return "    &nbsp;<a href=\"" + IndexPageName(shown - 1) + "\">" + std::to_string(shown) +
         "</a>&nbsp;";
}
// The page being shown stands in bold and has no link to itself.
std::string Current(int shown) {
  return "    &nbsp;<b>" + std::to_string(shown) + "</b>&nbsp;";
}

// One page of an album and the navigation block expected on it.
struct NavigationCase {
  std::string name;
  int photos;
  // Position of the photo counted from 0, and less than photos: the sixteenth of thirty has index
  // 15.
  int index;
  // The lines in page order, without the opening line, the Home line and the closing line, which
  // the test adds around them.
  std::vector<std::string> between_home_and_close;
};
void PrintTo(const NavigationCase& c, std::ostream* os) {
  *os << c.name;
}

class SoloNavigationTest : public testing::TestWithParam<NavigationCase> {};

TEST_P(SoloNavigationTest, PageShowsTheNavigationBlock) {
  const NavigationCase& c = GetParam();
  const AlbumRun run("soloalbum");
  run.AddSource("p.png", 8, 6);
  // The photos share one tiny source, as the navigation depends on their number and not on their
  // images.
  std::vector<TestPhoto> photos(c.photos, TestPhoto{"P", "p.png"});
  ASSERT_EQ(run.Run(Collection("Trip", "Coast", photos), Thumbnails::kNotAsked), 0);

  const std::vector<std::string> lines = PageLines(run.Page(IndexPageName(c.index)));
  // The whole line must match, including size 5, the font_size4 that Collection sets; a block in
  // another of the style's font sizes would not be found.
  const auto open = std::find(lines.begin(), lines.end(), kNavOpen);
  ASSERT_NE(open, lines.end());
  // The search starts at the opening line, so a closing tag with the same indent earlier on the
  // page cannot be taken for the end of the block.
  const auto close = std::find(open, lines.end(), kNavClose);
  ASSERT_NE(close, lines.end());

  std::vector<std::string> expected = {kNavOpen, HomeNavigationLine()};
  expected.insert(expected.end(), c.between_home_and_close.begin(), c.between_home_and_close.end());
  expected.push_back(kNavClose);
  // The end of a range is exclusive, hence close + 1 to take in the closing line. Comparing the
  // full block also catches extra, missing or reordered lines.
  EXPECT_EQ(std::vector<std::string>(open, close + 1), expected);
}

// Up to nine pages show on each side of the current one, and an ellipsis stands where more follow.
// Page 1 of 12 shows 1 to 10, then the ellipsis; page 16 of 30 shows 16 - 9 = 7 to 16 + 9 = 25,
// with an ellipsis at both ends. Prev and Next are left out where there is no such page.
INSTANTIATE_TEST_SUITE_P(
    Windows, SoloNavigationTest,
    testing::Values(
        NavigationCase{"OnePhoto", 1, 0, {}},
        NavigationCase{"MiddleOfThree",
                       3,
                       1,
                       {Prev("index.htm"), Number(1), Current(2), Number(3), Next("index-2.htm")}},
        NavigationCase{
            "FirstOfTwelve",
            12,
            0,
            {Current(1), Number(2), Number(3), Number(4), Number(5), Number(6), Number(7),
             Number(8), Number(9), Number(10), kEllipsis, Next("index-1.htm")}},
        NavigationCase{
            "SixteenthOfThirty",
            30,
            15,
            {Prev("index-14.htm"), kEllipsis,   Number(7),           Number(8),  Number(9),
             Number(10),           Number(11),  Number(12),          Number(13), Number(14),
             Number(15),           Current(16), Number(17),          Number(18), Number(19),
             Number(20),           Number(21),  Number(22),          Number(23), Number(24),
             Number(25),           kEllipsis,   Next("index-16.htm")}}),
    ByCaseName);

struct FixtureCase {
  // File name below the solo fixtures. The part before the first '-' becomes the test's name, so
  // it has to differ between cases.
  std::string fixture;
  std::string title;
  std::string desc;
  // At least two photos, since the page compared is that of the second one.
  std::vector<TestPhoto> photos;
  // Changes to the default style; an empty map leaves the style unframed.
  std::map<std::string, std::string> style;
};
void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.fixture;
}

class SoloPageTest : public testing::TestWithParam<FixtureCase> {};

// Sources: a.png 40 x 30, b.png 30 x 40. Each fixture is the page of photo 1
// (index-1.htm); the style is saved as loaded, framed or not.
TEST_P(SoloPageTest, PageMatchesHandMadePageAndStyleIsSavedAsLoaded) {
  const FixtureCase& c = GetParam();
  const AlbumRun run("soloalbum");
  run.AddSource("a.png", 40, 30);
  run.AddSource("b.png", 30, 40);
  const TestConfig config = Collection(c.title, c.desc, c.photos, c.style);
  ASSERT_EQ(run.Run(config, Thumbnails::kNotAsked), 0);

  const std::string expected = ExpectedPage("solo/" + c.fixture);
  // Without this check, an empty fixture and an empty page would compare equal and the test would
  // pass.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(run.Page("index-1.htm"), expected);
  // Compares with config.style and not c.style: the program was given the full style, with the
  // defaults and the font size that Collection adds.
  ExpectStyleSavedAsLoaded(run.ResultPath(), config.style);
}

INSTANTIATE_TEST_SUITE_P(Frames, SoloPageTest,
                         testing::Values(
                             // Escaped collection texts, a percent sign in the photo title.
                             FixtureCase{
                                 "plain-index-1.htm",
                                 "Sea & Sun 100%",
                                 "Days & \"nights\" <2024>",
                                 {{"Dunes", "a.png"}, {"Beach 50%", "b.png"}, {"Pier", "a.png"}},
                                 {}},
                             // No description line; the last page has no Next.
                             FixtureCase{"eight-index-1.htm",
                                         "Album",
                                         "",
                                         {{"First", "a.png"}, {"Second", "b.png"}},
                                         {{"thumb_border_size", "5"}, {"thumb_style", "1"}}},
                             // The frame's edges shrink by both borders; an empty title.
                             FixtureCase{"sixteen-index-1.htm",
                                         "Trip",
                                         "Coast",
                                         {{"One", "a.png"}, {"", "b.png"}, {"Three", "a.png"}},
                                         {{"thumb_border_size", "4"}, {"thumb_style", "3"}}}),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                           // Turns "plain-index-1.htm" into "plain", as GoogleTest accepts neither
                           // '-' nor '.' in a test name.
                           return info.param.fixture.substr(0, info.param.fixture.find('-'));
                         });

struct TitleMarkerCase {
  std::string name;
  std::string photo_title;
  // The complete line, with its indent, since the test compares whole lines.
  std::string title_line;  // what stands where the photo title line was
};
void PrintTo(const TitleMarkerCase& c, std::ostream* os) {
  *os << c.name;
}

class SoloTitleMarkerTest : public testing::TestWithParam<TitleMarkerCase> {};

// Lines are tested for markers after expansion: a photo title that holds a
// marker turns its title line into that marker's block.
TEST_P(SoloTitleMarkerTest, MarkerInPhotoTitleReplacesTheTitleLine) {
  const TitleMarkerCase& c = GetParam();
  const AlbumRun run("soloalbum");
  run.AddSource("a.png", 40, 30);
  ASSERT_EQ(run.Run(Collection("Trip", "Coast", {{c.photo_title, "a.png"}}), Thumbnails::kNotAsked),
            0);

  const std::vector<std::string> lines = PageLines(run.Page("index.htm"));
  // The title is looked for from the end of its block: it is the last line before the closing
  // center tag, whatever comes above.
  const auto center = std::find(lines.begin(), lines.end(), "  </center>");
  ASSERT_NE(center, lines.end());
  // Keeps center - 2 below from pointing before the first line.
  ASSERT_GE(center - lines.begin(), 2);
  // The line break before the title is still in place, so the marker's block took up exactly the
  // one line of the title.
  EXPECT_EQ(*(center - 2), "   <br>");
  EXPECT_EQ(*(center - 1), c.title_line);
}

// The font sizes tell the two blocks apart: 4 for the collection title, 3 for the photo title. In
// the second case the block shows the photo title itself, whose doubled percent signs come out as
// single ones.
INSTANTIATE_TEST_SUITE_P(
    Markers, SoloTitleMarkerTest,
    testing::Values(
        TitleMarkerCase{
            "CollectionTitle", "%%HeaderCollectionTitle%%",
            "   <font face=\"Verdana\" size=\"4\" color=\"#ff0000\"><b>Trip</b></font>"},
        TitleMarkerCase{"PhotoTitle", "%%HeaderPhotoTitle%%",
                        "   <br><font face=\"Verdana\" size=\"3\" "
                        "color=\"#ff0000\">%HeaderPhotoTitle%</font>"}),
    ByCaseName);

}  // namespace
}  // namespace album::test
