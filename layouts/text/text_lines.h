// The texts of the text album's pages: the two page templates, the one-line
// pieces, the tops of the main-image frames, the cell literals and the
// pieces of the text navigation. Every space counts: the pages carry these
// bytes as they stand.
#pragma once

#include <array>
#include <string_view>

#include "core/text_navigation.h"

namespace album::text {

// clang-format off

// The page of one photo, in the pages folder.
inline constexpr std::array<std::string_view, 18> PhotoPageTemplate = {
    "<html>",
    " <head>",
    "  <title>%%PhotoTitle%%</title>",
    " </head>",
    " <body link=\"%%FontColor%%\" vlink=\"%%FontColor%%\" alink=\"%%FontColor%%\" bgColor=\"%%BackColor%%\">",
    "  <center>",
    "   %%HeaderCollectionDescription%%",
    "   <br>",
    "   <br>",
    "   %%Navigation%%",
    "   <br>",
    "   <br>",
    "%%TableMainImage%%",
    "   <br>",
    "   %%HeaderPhotoTitle%%",
    "  </center>",
    " </body>",
    "</html>",
};

// An index page of thumbnails, in the album root.
inline constexpr std::array<std::string_view, 18> IndexPageTemplate = {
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
    "\t<br>",
    "\t<br>",
    "   <table border=\"%%TableBorderSize%%\" cellspacing=\"%%TableSpacing%%\" cellpadding=\"%%TablePadding%%\" bgcolor=\"%%TableBackColor%%\" %%TableBorderStyle%%>",
    "    %%TableContent%%",
    "   </table>",
    "  </center>",
    " </body>",
    "</html>",
};

inline constexpr std::string_view HeaderPhotoTitleLine =
    "   <font face=\"%%FontName%%\" size=\"%%FontSize2%%\" color=\"%%FontColor%%\"><div align=\"center\">%%PhotoTitle%%</div></font>";

// The navigation block opens and closes its font; the Home line holds the
// configured home address between these two pieces.
inline constexpr std::string_view NavFontOpenLine =
    "   <font face=\"%%FontName%%\" size=\"%%FontSize4%%\" color=\"%%FontColor%%\">";
inline constexpr std::string_view HomeLinkLineHead = "   &nbsp;<a href=\"";
inline constexpr std::string_view HomeLinkLineTail = "\">Home</a>&nbsp;";
inline constexpr std::string_view NavFontCloseLine = "   </font>";

// Head of the eight-tile frame around the main image; the shared
// ImageFrame8Bottom completes it.
inline constexpr std::array<std::string_view, 9> ImageFrame8Top = {
    "        <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\" width=\"%%TableWidth%%\" height=\"%%TableHeight%%\">",
    "         <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"../border/0.jpg\"></td>",
    "             <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"../border/1.jpg\"></td>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\"  border=\"0\" src=\"../border/2.jpg\"></td>",
    "          </tr>",
    "          <tr>",
    "             <td><img width=\"%%BORDER_SIZE%%\" height=\"%%IMAGE_HEIGHT%%\" border=\"0\" src=\"../border/3.jpg\"></td>",
};

// Head of the sixteen-tile frame around the main image; its last element
// gives an empty line. The shared ImageFrame16Left, ImageFrame16Right and
// ImageFrame16Bottom complete it.
inline constexpr std::array<std::string_view, 15> ImageFrame16Top = {
    "    <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\" width=\"%%TableWidth%%\" height=\"%%TableHeight%%\">",
    "    <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "     <tr>",
    "       <td><img  width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" src=\"../border/0.jpg\"></td>",
    "       <td>",
    "        <table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">",
    "         <tr>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/8.jpg\"></td>",
    "           <td><img width=\"%%IMAGE_WIDTH%%\" height=\"%%BORDER_SIZE%%\" border=\"0\" src=\"../border/1.jpg\"></td>",
    "           <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/9.jpg\"></td>",
    "         </tr>        </table>",
    "       </td>",
    "       <td><img width=\"%%BORDER_SIZE%%\" height=\"%%BORDER_SIZE%%\" border=\"0\"  src=\"../border/2.jpg\"></td>",
    "     </tr>",
    "",
};

// The main image: alone, or as the cell inside its frame.
inline constexpr std::string_view PlainImageCell =
    "   <td><img border=\"0\" alt=\"%%PhotoTitle%%\" src=\"%%PhotoPath%%\"></td>";
inline constexpr std::string_view FramedImageCell =
    "             <td><img border=\"0\" alt=\"%%PhotoTitle%%\" src=\"%%PhotoPath%%\"></td>\n";

// A thumbnail of an index page: the plain cell follows ThumbCellOpenLine on
// its line; the framed cell stands inside the thumbnail frame. Every cell
// ends with the caption, which also closes the table cell.
inline constexpr std::string_view ThumbCellOpenLine =
    "     <td align=\"center\" bgcolor=\"%%TableItemBackColor%%\" width=\"%%TableWidth%%\" height=\"%%TableHeight%%\">";
inline constexpr std::string_view PlainThumbCell =
    "<center><a href=\"%%PhotoPage%%\"><img border=\"0\" alt=\"%%PhotoTitle%%\" src=\"%%PhotoPath%%\"></a></center>\n";
inline constexpr std::string_view FramedThumbCell =
    "             <td><center><a href=\"%%PhotoPage%%\"><img border=\"0\" alt=\"%%PhotoTitle%%\" src=\"%%PhotoPath%%\"></a></center></td>\n";
inline constexpr std::string_view ThumbCaptionLine =
    "         <font face=\"%%FontName%%\" size=\"%%FontSize3%%\" color=\"%%FontColor%%\"><div align=\"center\">%%PhotoTitle%%</div></font><br>\n"
    "        </td>";

// clang-format on

// The pieces the navigation lines are joined from.
inline constexpr TextNavigationTexts NavigationTexts = {
    .font_open_line = NavFontOpenLine,
    .home_link_head = HomeLinkLineHead,
    .home_link_tail = HomeLinkLineTail,
    .back_start = "&nbsp;<a href=\"../",
    .back_end = "\">Back to collection</a>&nbsp;",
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

}  // namespace album::text
