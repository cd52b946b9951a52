// The HTML texts of the solo album's pages. Pages lie in the album root, so
// every tile source is "border/..." (no "../").
#pragma once

#include <array>
#include <string_view>

#include "core/text_navigation.h"

namespace album::solo {

// clang-format off

inline constexpr std::array<std::string_view, 19> PhotoPageTemplate = {
    "<html>",
    " <head>",
    "  <title>%%CollectionTitle%%</title>",
    " </head>",
    " <body link=\"%%FontColor%%\" vlink=\"%%FontColor%%\" alink=\"%%FontColor%%\" bgColor=\"%%BackColor%%\">",
    "  <center>",
    "   %%HeaderCollectionDescription%%",
    "   <br>",
    "   <br>",
    "   %%Navigation%%",
    "   <br>",
    "   <br>",
    "   %%TableMainImage%%",
    "   <br>",
    "   <font face=\"%%FontName%%\" size=\"%%FontSize3%%\" color=\"%%FontColor%%\">%%PhotoTitle%%</font>",
    "  </center>",
    " </body>",
    "</html>",
    "",  // every page ends with an empty line
};

inline constexpr std::string_view HeaderPhotoTitleLine =
    "   <br><font face=\"%%FontName%%\" size=\"%%FontSize2%%\" color=\"%%FontColor%%\">%%PhotoTitle%%</font>";

// The navigation block opens and closes its font; the Home line holds the
// configured home address between these two pieces.
inline constexpr std::string_view NavFontOpenLine =
    "   <font face=\"%%FontName%%\" size=\"%%FontSize4%%\" color=\"%%FontColor%%\">";
inline constexpr std::string_view HomeLinkLineHead = "   &nbsp;<a href=\"";
inline constexpr std::string_view HomeLinkLineTail = "\">Home</a>&nbsp;";
inline constexpr std::string_view NavFontCloseLine = "   </font>";

// The main image cell: alone, or inside a frame (then on a line of its own).
inline constexpr std::string_view PlainImageCell =
    "   <td><img border=\"0\" alt=\"%%PhotoTitle%%\" src=\"%%PhotoPath%%\"></td>";
inline constexpr std::string_view FramedImageCell =
    "             <td><img border=\"0\" alt=\"%%PhotoTitle%%\" src=\"%%PhotoPath%%\"></td>\n";

inline constexpr std::array<std::string_view, 9> ImageFrame8Top = {
    "        <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\">",
    "         <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/0.jpg\"></td>",
    "             <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/1.jpg\"></td>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/2.jpg\"></td>",
    "          </tr>",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\" src=\"border/3.jpg\"></td>",
};

inline constexpr std::array<std::string_view, 8> ImageFrame8Bottom = {
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\" src=\"border/4.jpg\"></td>",
    "          </tr>",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/5.jpg\"></td>",
    "             <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/6.jpg\"></td>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"border/7.jpg\"></td>",
    "          </tr>",
    "         </table>",
};

inline constexpr std::array<std::string_view, 15> ImageFrame16Top = {
    "    <td  align=\"center\" bgcolor=\"%%TableItemBackColor%%\">",
    "    <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "     <tr>",
    "       <td><img  width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" src=\"border/0.jpg\"></td>",
    "       <td>",
    "        <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "         <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/8.jpg\"></td>",
    "           <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" src=\"border/1.jpg\"></td>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/9.jpg\"></td>",
    "         </tr>        </table>",
    "       </td>",
    "       <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/2.jpg\"></td>",
    "     </tr>",
    "",  // an empty line between the top row and the middle row
};

inline constexpr std::array<std::string_view, 13> ImageFrame16Left = {
    "     <tr>",
    "      <td>",
    "       <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/10.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\"  src=\"border/3.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/12.jpg\"></td>",
    "        </tr>",
    "       </table>",
};

inline constexpr std::array<std::string_view, 12> ImageFrame16Right = {
    "      <td>",
    "       <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/11.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\"  src=\"border/4.jpg\"></td>",
    "        </tr>",
    "        <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/13.jpg\"></td>",
    "        </tr>",
    "       </table>",
};

inline constexpr std::array<std::string_view, 14> ImageFrame16Bottom = {
    "      <tr>",
    "         <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/5.jpg\"></td>",
    "         <td>",
    "          <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "           <tr>",
    "              <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/14.jpg\"></td>",
    "              <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/6.jpg\"></td>",
    "              <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/15.jpg\"></td>",
    "           </tr>",
    "          </table>",
    "         </td>",
    "         <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"border/7.jpg\"></td>",
    "      </tr>",
    "     </table>",
};

// clang-format on

// The pieces the navigation lines are joined from; there is no link back to
// a collection page.
inline constexpr TextNavigationTexts NavigationTexts = {
    .font_open_line = NavFontOpenLine,
    .home_link_head = HomeLinkLineHead,
    .home_link_tail = HomeLinkLineTail,
    .back_start = "",
    .back_end = "",
    .indent = "    ",
    .link_start = "&nbsp;<a href=\"",
    .prev_end = "\">Prev</a>&nbsp;",
    .number_end = "\">%d</a>&nbsp;",
    .next_end = "\">Next</a>&nbsp;",
    .current_page = "&nbsp;<b>%d</b>&nbsp;",
    .ellipsis = "&nbsp;...&nbsp;",
    .font_close_line = NavFontCloseLine,
};

// Pages numbered on each side of the current one; those at this distance
// show the ellipsis instead.
inline constexpr int PageNumberRadius = 10;

}  // namespace album::solo
