// HTML lines several layouts write with the very same text: header lines,
// thumbnail row lines and the pieces of the eight- and sixteen-tile frames.
// Every space counts: the pages carry these bytes as they stand.
#pragma once

#include <array>
#include <string_view>

namespace album {

// clang-format off

// Header lines: the collection title and description.
inline constexpr std::string_view HeaderCollectionTitleLine =
    "   <font face=\"%%FontName%%\" size=\"%%FontSize1%%\" color=\"%%FontColor%%\"><b>%%CollectionTitle%%</b></font>";

inline constexpr std::string_view HeaderCollectionDescriptionLine =
    "   <font face=\"%%FontName%%\" size=\"%%FontSize1%%\" color=\"%%FontColor%%\"><b>%%CollectionDescription%%</b></font>";

// A row of the thumbnail table.
inline constexpr std::string_view ThumbRowOpenLine =
    "    <tr>";

inline constexpr std::string_view ThumbRowCloseLine =
    "    </tr>";

// Eight-tile thumbnail frame: top row and tile 3, then the cell, then the rest.
// The first element opens the table cell that the writer closes.
inline constexpr std::array<std::string_view, 9> ThumbFrame8Top = {
    "        <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\" width=\"%%TableWidth%%\" height=\"%%TableHeight%%\">",
    "         <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/0.jpg\"></td>",
    "             <td><img width=\"%%THUMB_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/1.jpg\"></td>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/2.jpg\"></td>",
    "          </tr>",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%THUMB_HEIGHT%%\" border=\"0\" src=\"border/3.jpg\"></td>",
};

inline constexpr std::array<std::string_view, 8> ThumbFrame8Bottom = {
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%THUMB_HEIGHT%%\" border=\"0\" src=\"border/4.jpg\"></td>",
    "          </tr>",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/5.jpg\"></td>",
    "             <td><img width=\"%%THUMB_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/6.jpg\"></td>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/7.jpg\"></td>",
    "          </tr>",
    "         </table>",
};

// Eight-tile main-image frame below the layout's own top: tile 4 and the bottom row.
inline constexpr std::array<std::string_view, 8> ImageFrame8Bottom = {
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\" src=\"../border/4.jpg\"></td>",
    "          </tr>",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"../border/5.jpg\"></td>",
    "             <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"../border/6.jpg\"></td>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"../border/7.jpg\"></td>",
    "          </tr>",
    "         </table>",
};

// Sixteen-tile main-image frame below the layout's own top: the left column,
// the cell, the right column, the bottom row.
inline constexpr std::array<std::string_view, 13> ImageFrame16Left = {
    "     <tr>",
    "      <td>",
    "       <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/10.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\"  src=\"../border/3.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/12.jpg\"></td>",
    "        </tr>",
    "       </table>",
};

inline constexpr std::array<std::string_view, 12> ImageFrame16Right = {
    "      <td>",
    "       <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/11.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\"  src=\"../border/4.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/13.jpg\"></td>",
    "        </tr>",
    "       </table>",
};

inline constexpr std::array<std::string_view, 14> ImageFrame16Bottom = {
    "      <tr>",
    "         <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/5.jpg\"></td>",
    "         <td>",
    "          <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "           <tr>",
    "              <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/14.jpg\"></td>",
    "              <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/6.jpg\"></td>",
    "              <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/15.jpg\"></td>",
    "           </tr>",
    "          </table>",
    "         </td>",
    "         <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/7.jpg\"></td>",
    "      </tr>",
    "     </table>",
};

// Sixteen-tile thumbnail frame: top row, left column, the cell, right column,
// bottom row. The first element opens the table cell that the writer closes.
// Element 14 ends in a space, and the page carries it.
inline constexpr std::array<std::string_view, 15> ThumbFrame16Top = {
    "        <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\" width=\"%%TableWidth%%\" height=\"%%TableHeight%%\">",
    "         <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "          <tr>",
    "           <td><img  width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" src=\"border/0.jpg\"></td>",
    "           <td>",
    "            <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE_REGULATION%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/8.jpg\"></td>",
    "                <td><img width=\"%%THUMB_WIDTH%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" src=\"border/1.jpg\"></td>",
    "                <td><img width=\"%%BORDER_SIZE_REGULATION%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/9.jpg\"></td>",
    "             </tr>",
    "            </table>",
    "           </td>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/2.jpg\"></td> ",
    "          </tr>",
};

inline constexpr std::array<std::string_view, 13> ThumbFrame16Left = {
    "          <tr>",
    "           <td>",
    "            <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE_REGULATION%%\" border=\"0\"  src=\"border/10.jpg\"></td>",
    "             </tr>",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE%%\" height=\"%%THUMB_HEIGHT%%\" border=\"0\"  src=\"border/3.jpg\"></td>",
    "             </tr>",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE_REGULATION%%\" border=\"0\"  src=\"border/12.jpg\"></td>",
    "             </tr>",
    "            </table>",
};

inline constexpr std::array<std::string_view, 13> ThumbFrame16Right = {
    "           <td>",
    "            <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE_REGULATION%%\" border=\"0\"  src=\"border/11.jpg\"></td>",
    "             </tr>",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE%%\" height=\"%%THUMB_HEIGHT%%\" border=\"0\"  src=\"border/4.jpg\"></td>",
    "             </tr>",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE_REGULATION%%\" border=\"0\"  src=\"border/13.jpg\"></td>",
    "             </tr>",
    "            </table>",
    "            </td>",
};

inline constexpr std::array<std::string_view, 14> ThumbFrame16Bottom = {
    "          <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/5.jpg\"></td>",
    "           <td>",
    "            <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "             <tr>",
    "                <td><img width=\"%%BORDER_SIZE_REGULATION%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/14.jpg\"></td>",
    "                <td><img width=\"%%THUMB_WIDTH%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/6.jpg\"></td>",
    "                <td><img width=\"%%BORDER_SIZE_REGULATION%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/15.jpg\"></td>",
    "             </tr>",
    "            </table>",
    "           </td>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/7.jpg\"></td>",
    "          </tr>",
    "         </table>",
};

// clang-format on

}  // namespace album
