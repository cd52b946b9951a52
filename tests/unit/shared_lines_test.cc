/*
 * Checks the markup lines that pages share, both as raw text and after their %% placeholders are
 * filled in. The raw checks compare chosen lines byte for byte, since a lost or added space would
 * change the pages. The frame checks take sizes from FrameSizes, and TilesOf joins the pieces,
 * expands them and reads the image tags back as a list of tiles in page order. In each expansion
 * the settings are filled first, then FormatTemplateValues runs, and only then ExpandPlaceholders.
 */
#include "core/shared_lines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "core/album_builder.h"
#include "core/page_writer.h"

namespace album {
namespace {

TEST(SharedLines, KeepEverySpaceThatPagesCarry) {
  struct Case {
    const char* name;
    std::string_view line;
    const char* text;
  };
  // The indexes count from zero within each array, so a line added or removed above one of these
  // shifts it. The index in the name is typed by hand and has to change with it.
  const std::vector<Case> cases = {
      {"HeaderCollectionTitleLine", HeaderCollectionTitleLine,
       "   <font face=\"%%FontName%%\" size=\"%%FontSize1%%\" "
       "color=\"%%FontColor%%\"><b>%%CollectionTitle%%</b></font>"},
      {"ThumbRowOpenLine", ThumbRowOpenLine, "    <tr>"},
      {"ThumbRowCloseLine", ThumbRowCloseLine, "    </tr>"},
      // Two spaces before "border" in the top row, one at the side tile.
      {"ThumbFrame8Top[3]", ThumbFrame8Top[3],
       "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" "
       "src=\"border/0.jpg\"></td>"},
      {"ThumbFrame8Top[8]", ThumbFrame8Top[8],
       "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%THUMB_HEIGHT%%\" border=\"0\" "
       "src=\"border/3.jpg\"></td>"},
      {"ImageFrame8Bottom[4]", ImageFrame8Bottom[4],
       "             <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" "
       "src=\"../border/6.jpg\"></td>"},
      // Two spaces before "src".
      {"ImageFrame16Left[4]", ImageFrame16Left[4],
       "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  "
       "src=\"../border/10.jpg\"></td>"},
      // Two spaces between "<img" and "width".
      {"ThumbFrame16Top[3]", ThumbFrame16Top[3],
       "           <td><img  width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" "
       "src=\"border/0.jpg\"></td>"},
      // Ends in a space.
      {"ThumbFrame16Top[13]", ThumbFrame16Top[13],
       "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  "
       "src=\"border/2.jpg\"></td> "},
      {"ThumbFrame16Right[12]", ThumbFrame16Right[12], "            </td>"},
      {"ImageFrame16Bottom[13]", ImageFrame16Bottom[13], "     </table>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.text) << c.name;
}

TEST(SharedLines, ThumbnailFramesOpenTheCellTheWriterCloses) {
  const std::string_view cellOpen =
      "        <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\" width=\"%%TableWidth%%\" "
      "height=\"%%TableHeight%%\">";
  // These lines are compared unexpanded. The last line of either frame closes only the inner
  // table, so the cell opened by the first line is still open there.
  EXPECT_EQ(ThumbFrame8Top.front(), cellOpen);
  EXPECT_EQ(ThumbFrame16Top.front(), cellOpen);
  EXPECT_EQ(ThumbFrame8Bottom.back(), "         </table>");
  EXPECT_EQ(ThumbFrame16Bottom.back(), "         </table>");
}

struct Tile {
  int number;
  int width;
  int height;
  friend bool operator==(const Tile&, const Tile&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Tile. A
// failed comparison then prints a side tile as 3:12x80.
void PrintTo(const Tile& tile, std::ostream* out) {
  *out << tile.number << ":" << tile.width << "x" << tile.height;
}

// The tiles a frame shows, in page order, after expansion. Every tile must
// come from `folder`.
std::vector<Tile> TilesOf(std::initializer_list<LineArray> pieces, const StyleSettings& settings,
                          const std::string& folder) {
  std::string block;
  // The pieces are joined in the order given and the tiles are never sorted, so the caller must
  // list them as a page does.
  for (const LineArray piece : pieces) AppendLines(block, piece);
  settings.ExpandPlaceholders(block);
  EXPECT_EQ(block.find("%%"), std::string::npos) << block;

  // Groups 1 to 4 are width, height, folder and file number. The " +" accepts the uneven spacing
  // of the lines, and "-?" lets a negative size show up as a wrong tile instead of a missing one.
  // The raw string needs its "re" delimiter because the pattern itself contains )".
  static const std::regex kImage(
      R"re(<img +width="(-?\d+)" height="(-?\d+)" +border="0" +src="([^"]*)/(\d+)\.jpg">)re");
  std::vector<Tile> tiles;
  // The iterator and its matches point into block, which must not change during the loop.
  for (std::sregex_iterator it(block.begin(), block.end(), kImage), end; it != end; ++it) {
    const std::smatch& match = *it;
    EXPECT_EQ(match[3].str(), folder) << match[0].str();
    tiles.push_back(
        {std::stoi(match[4].str()), std::stoi(match[1].str()), std::stoi(match[2].str())});
  }
  return tiles;
}

// The sizes all differ, so a placeholder used in the wrong place changes the expected tiles.
StyleSettings FrameSizes() {
  StyleSettings s;
  s.thumb_border_size = 12;
  s.border_size_regulation = 5;
  s.thumb_width = 100;
  s.thumb_height = 80;
  s.image_width = 300;
  s.image_height = 200;
  s.FormatTemplateValues(1);
  return s;
}

TEST(SharedLines, EightTileThumbnailFrameShowsTheThumbnailSize) {
  EXPECT_EQ(TilesOf({ThumbFrame8Top, ThumbFrame8Bottom}, FrameSizes(), "border"),
            (std::vector<Tile>{{0, 12, 12},
                               {1, 100, 12},
                               {2, 12, 12},
                               {3, 12, 80},
                               {4, 12, 80},
                               {5, 12, 12},
                               {6, 100, 12},
                               {7, 12, 12}}));
}

// Joints 8, 9, 14 and 15 are 5 wide in the rows, and 10 to 13 are 5 high in the sides. The top row
// thus adds up to 12 + 5 + 100 + 5 + 12 = 134.
TEST(SharedLines, SixteenTileThumbnailFrameHasJointsOfTheRegulation) {
  EXPECT_EQ(TilesOf({ThumbFrame16Top, ThumbFrame16Left, ThumbFrame16Right, ThumbFrame16Bottom},
                    FrameSizes(), "border"),
            (std::vector<Tile>{{0, 12, 12},
                               {8, 5, 12},
                               {1, 100, 12},
                               {9, 5, 12},
                               {2, 12, 12},
                               {10, 12, 5},
                               {3, 12, 80},
                               {12, 12, 5},
                               {11, 12, 5},
                               {4, 12, 80},
                               {13, 12, 5},
                               {5, 12, 12},
                               {14, 5, 12},
                               {6, 100, 12},
                               {15, 5, 12},
                               {7, 12, 12}}));
}

TEST(SharedLines, MainImageFramePiecesShowTheImageSizeFromOneFolderUp) {
  EXPECT_EQ(TilesOf({ImageFrame8Bottom}, FrameSizes(), "../border"),
            (std::vector<Tile>{{4, 12, 200}, {5, 12, 12}, {6, 300, 12}, {7, 12, 12}}));
  // Unlike those of the thumbnail frame, the joints here are 12 by 12: the regulation of 5 plays
  // no part.
  EXPECT_EQ(
      TilesOf({ImageFrame16Left, ImageFrame16Right, ImageFrame16Bottom}, FrameSizes(), "../border"),
      (std::vector<Tile>{{10, 12, 12},
                         {3, 12, 200},
                         {12, 12, 12},
                         {11, 12, 12},
                         {4, 12, 200},
                         {13, 12, 12},
                         {5, 12, 12},
                         {14, 12, 12},
                         {6, 300, 12},
                         {15, 12, 12},
                         {7, 12, 12}}));
}

TEST(SharedLines, HeaderLinesShowTheCollectionTextsEscaped) {
  StyleSettings settings;
  settings.font_name = std::string("Arial");
  settings.collection_title = std::string("50% off");
  settings.collection_desc = std::string("Tom & \"Jerry\"");
  settings.font_size1 = 4;
  // The low byte is red: 255 comes out as #ff0000.
  settings.font_color = 255;
  settings.FormatTemplateValues(1);

  std::string title(HeaderCollectionTitleLine);
  settings.ExpandPlaceholders(title);
  // The percent sign of the title comes out doubled.
  EXPECT_EQ(title, "   <font face=\"Arial\" size=\"4\" color=\"#ff0000\"><b>50%% off</b></font>");

  std::string description(HeaderCollectionDescriptionLine);
  settings.ExpandPlaceholders(description);
  EXPECT_EQ(description,
            "   <font face=\"Arial\" size=\"4\" color=\"#ff0000\"><b>Tom &amp; "
            "&quot;Jerry&quot;</b></font>");
}

}  // namespace
}  // namespace album
