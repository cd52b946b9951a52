// HTML lines several layouts write with the very same text: header lines,
// thumbnail row lines and the pieces of the eight- and sixteen-tile frames.
// Every space counts: the pages carry these bytes as they stand.
#pragma once

#include <array>
#include <string_view>

namespace album {

// Header lines: the collection title and description.
inline constexpr std::string_view HeaderCollectionTitleLine =
    R"(   <font face="%%FontName%%" size="%%FontSize1%%" color="%%FontColor%%"><b>%%CollectionTitle%%</b></font>)";

// Differs from the title line only in its placeholder, so both show in bold at FontSize1. The
// engine fills in the description HTML-escaped: a text of "A & B" reaches the page line as "A
// &amp; B".
inline constexpr std::string_view HeaderCollectionDescriptionLine =
    R"(   <font face="%%FontName%%" size="%%FontSize1%%" color="%%FontColor%%"><b>%%CollectionDescription%%</b></font>)";

// A row of the thumbnail table.
inline constexpr std::string_view ThumbRowOpenLine = R"(    <tr>)";

// Holds no "%%", so placeholder expansion returns at its first check and leaves the line as it is.
inline constexpr std::string_view ThumbRowCloseLine = R"(    </tr>)";

// Eight-tile thumbnail frame: top row and tile 3, then the cell, then the rest.
// The first element opens the table cell that the writer closes.
inline constexpr auto ThumbFrame8Top = std::to_array<std::string_view>({
    R"(        <td align="center" bgcolor="%%TableItemBackColor%%" width="%%TableWidth%%" height="%%TableHeight%%">)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/0.jpg"></td>)",
    R"(             <td><img width="%%THUMB_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="border/1.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/2.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%THUMB_HEIGHT%%" border="0" src="border/3.jpg"></td>)",
});
// Nine is two opening lines, five for the row of tiles 0 to 2, and two that open the next row with
// tile 3. The array takes its size from the list, so a dropped line, or a missing comma that joins
// two literals, stops the build here.
static_assert(ThumbFrame8Top.size() == 9);

// Goes on inside the row that ThumbFrame8Top left open, so the thumbnail's cell must be written
// between the two. It closes the frame's table but not the cell around it. With a border of 10 and
// a thumbnail of 120 by 90, the tiles make a frame of 140 by 110.
inline constexpr auto ThumbFrame8Bottom = std::to_array<std::string_view>({
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%THUMB_HEIGHT%%" border="0" src="border/4.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/5.jpg"></td>)",
    R"(             <td><img width="%%THUMB_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="border/6.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/7.jpg"></td>)",
    R"(          </tr>)",
    R"(         </table>)",
});
// Tile 4 and its row end, five lines for the bottom row, and the table end: with the nine above,
// seventeen lines surround one thumbnail.
static_assert(ThumbFrame8Bottom.size() == 8);

// Eight-tile main-image frame below the layout's own top: tile 4 and the bottom row.
inline constexpr auto ImageFrame8Bottom = std::to_array<std::string_view>({
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0" src="../border/4.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="../border/5.jpg"></td>)",
    R"(             <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="../border/6.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="../border/7.jpg"></td>)",
    R"(          </tr>)",
    R"(         </table>)",
});
// Line for line the shape of ThumbFrame8Bottom, but sized by the image, and with links that climb
// one folder: a page that carries them has to lie one level below the folder that holds "border".
static_assert(ImageFrame8Bottom.size() == 8);

// Sixteen-tile main-image frame below the layout's own top: the left column,
// the cell, the right column, the bottom row.
inline constexpr auto ImageFrame16Left = std::to_array<std::string_view>({
    R"(     <tr>)",
    R"(      <td>)",
    R"(       <table border="0" cellspacing="0" cellpadding="0">)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/10.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0"  src="../border/3.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/12.jpg"></td>)",
    R"(        </tr>)",
    R"(       </table>)",
});
// The thirteen lines open a row and a cell and close neither; only the inner table is complete.
// HTML lets the next cell's tag end this one. Tiles 10, 3 and 12 stand on top of each other, so
// with a border of 12 and an image 600 high the column is 624 high.
static_assert(ImageFrame16Left.size() == 13);

// Starts with a cell, not a row, because it continues the row ImageFrame16Left opened, after the
// image's own cell. Tiles 11, 4 and 13 mirror 10, 3 and 12 with the same heights, which keeps both
// columns equally tall.
inline constexpr auto ImageFrame16Right = std::to_array<std::string_view>({
    R"(      <td>)",
    R"(       <table border="0" cellspacing="0" cellpadding="0">)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/11.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0"  src="../border/4.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/13.jpg"></td>)",
    R"(        </tr>)",
    R"(       </table>)",
});
// One line fewer than the left column, whose first line opens the row both share.
static_assert(ImageFrame16Right.size() == 12);

// The leading row tag also ends the row the two columns stood in, as HTML allows. The middle cell
// needs a table of its own to set tiles 14, 6 and 15 side by side. With a border of 12 and an
// image 800 wide, the row measures 12 + 12 + 800 + 12 + 12 = 848.
inline constexpr auto ImageFrame16Bottom = std::to_array<std::string_view>({
    R"(      <tr>)",
    R"(         <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/5.jpg"></td>)",
    R"(         <td>)",
    R"(          <table border="0" cellspacing="0" cellpadding="0">)",
    R"(           <tr>)",
    R"(              <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/14.jpg"></td>)",
    R"(              <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%" border="0"  src="../border/6.jpg"></td>)",
    R"(              <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/15.jpg"></td>)",
    R"(           </tr>)",
    R"(          </table>)",
    R"(         </td>)",
    R"(         <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/7.jpg"></td>)",
    R"(      </tr>)",
    R"(     </table>)",
});
// The last of the fourteen lines closes the outer table, which the layout's own top has to have
// opened; no line of the three pieces here opens it.
static_assert(ImageFrame16Bottom.size() == 14);

// Sixteen-tile thumbnail frame: top row, left column, the cell, right column,
// bottom row. The first element opens the table cell that the writer closes.
// Element 14 ends in a space, and the page carries it.
inline constexpr auto ThumbFrame16Top = std::to_array<std::string_view>({
    R"(        <td align="center" bgcolor="%%TableItemBackColor%%" width="%%TableWidth%%" height="%%TableHeight%%">)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(           <td><img  width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0" src="border/0.jpg"></td>)",
    R"(           <td>)",
    R"(            <table border="0" cellspacing="0" cellpadding="0">)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE_REGULATION%%" height="%%BORDER_SIZE%%" border="0"  src="border/8.jpg"></td>)",
    R"(                <td><img width="%%THUMB_WIDTH%%" height="%%BORDER_SIZE%%" border="0" src="border/1.jpg"></td>)",
    R"(                <td><img width="%%BORDER_SIZE_REGULATION%%" height="%%BORDER_SIZE%%" border="0"  src="border/9.jpg"></td>)",
    R"(             </tr>)",
    R"(            </table>)",
    R"(           </td>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/2.jpg"></td> )",
    R"(          </tr>)",
});
// Unlike ThumbFrame8Top, this ends with its row closed, so the left column opens a new one.
// Element 14 counts from one: it is index 13, the line of tile 2. BORDER_SIZE is expanded before
// BORDER_SIZE_REGULATION, yet cannot match inside it, since its name must be followed at once by
// "%%".
static_assert(ThumbFrame16Top.size() == 15);

// Tiles 10 and 12 take their height from BORDER_SIZE_REGULATION, where the main-image frame uses
// BORDER_SIZE. With a regulation of 5 and a thumbnail 90 high, the column is 5 + 90 + 5 = 100
// high; its width stays BORDER_SIZE.
inline constexpr auto ThumbFrame16Left = std::to_array<std::string_view>({
    R"(          <tr>)",
    R"(           <td>)",
    R"(            <table border="0" cellspacing="0" cellpadding="0">)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE_REGULATION%%" border="0"  src="border/10.jpg"></td>)",
    R"(             </tr>)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE%%" height="%%THUMB_HEIGHT%%" border="0"  src="border/3.jpg"></td>)",
    R"(             </tr>)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE_REGULATION%%" border="0"  src="border/12.jpg"></td>)",
    R"(             </tr>)",
    R"(            </table>)",
});
// Thirteen lines, as in ImageFrame16Left: row, cell and table opened, three rows of three lines,
// table closed. The row stays open for the thumbnail and the right column.
static_assert(ThumbFrame16Left.size() == 13);

// Continues the row of ThumbFrame16Left behind the thumbnail's cell, and must keep the same three
// heights as that column.
inline constexpr auto ThumbFrame16Right = std::to_array<std::string_view>({
    R"(           <td>)",
    R"(            <table border="0" cellspacing="0" cellpadding="0">)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE_REGULATION%%" border="0"  src="border/11.jpg"></td>)",
    R"(             </tr>)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE%%" height="%%THUMB_HEIGHT%%" border="0"  src="border/4.jpg"></td>)",
    R"(             </tr>)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE_REGULATION%%" border="0"  src="border/13.jpg"></td>)",
    R"(             </tr>)",
    R"(            </table>)",
    R"(            </td>)",
});
// Also thirteen, but made up differently: no row tag at the start, and a closing cell tag at the
// end, which ImageFrame16Right does not have.
static_assert(ThumbFrame16Right.size() == 13);

// Repeats the widths of the top row, so the two line up: with a border of 10, a regulation of 5
// and a thumbnail 120 wide, both come to 10 + 5 + 120 + 5 + 10 = 150. Its last line closes the
// table that ThumbFrame16Top opened, and leaves the surrounding cell to the writer.
inline constexpr auto ThumbFrame16Bottom = std::to_array<std::string_view>({
    R"(          <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/5.jpg"></td>)",
    R"(           <td>)",
    R"(            <table border="0" cellspacing="0" cellpadding="0">)",
    R"(             <tr>)",
    R"(                <td><img width="%%BORDER_SIZE_REGULATION%%" height="%%BORDER_SIZE%%" border="0"  src="border/14.jpg"></td>)",
    R"(                <td><img width="%%THUMB_WIDTH%%" height="%%BORDER_SIZE%%" border="0"  src="border/6.jpg"></td>)",
    R"(                <td><img width="%%BORDER_SIZE_REGULATION%%" height="%%BORDER_SIZE%%" border="0"  src="border/15.jpg"></td>)",
    R"(             </tr>)",
    R"(            </table>)",
    R"(           </td>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/7.jpg"></td>)",
    R"(          </tr>)",
    R"(         </table>)",
});
// The four pieces come to 15 + 13 + 13 + 14 = 55 lines around each thumbnail.
static_assert(ThumbFrame16Bottom.size() == 14);

}  // namespace album
