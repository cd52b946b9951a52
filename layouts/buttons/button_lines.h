// The texts of the button album's pages: the page templates, the main-image
// and thumbnail cells, the tops of the main-image frames and the pieces of
// the image-button row. Every space counts: the pages carry these bytes.
#pragma once

#include <array>
#include <string_view>

namespace album::buttons {

// ---- Photo page (in the pages folder, so links to other folders start with "..").

inline constexpr std::array<std::string_view, 17> PhotoPageTemplate = {
    R"(<html>)",
    R"( <head>)",
    R"(  <title>%%PhotoTitle%%</title>)",
    R"( </head>)",
    R"( <body link="%%FontColor%%" vlink="%%FontColor%%" alink="%%FontColor%%" bgColor="%%BackColor%%">)",
    R"(  <center>)",
    R"(   %%HeaderCollectionDescription%%)",
    R"(   <br>)",
    R"(   <br>)",
    R"(   %%Navigation%%)",
    R"(   <br>)",
    R"(%%TableMainImage%%)",
    R"(   <br>)",
    R"(   %%HeaderPhotoTitle%%)",
    R"(  </center>)",
    R"( </body>)",
    R"(</html>)",
};

inline constexpr std::string_view HeaderPhotoTitleLine =
    R"(   <br><font face="%%FontName%%" size="%%FontSize2%%" color="%%FontColor%%">Photo %%PhotoIndex%% of %%PhotoCount%% : %%PhotoTitle%%</font>)";

inline constexpr std::string_view PlainImageCell =
    R"(   <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";

// Placed without a line feed after it: the frame's next piece continues the line.
inline constexpr std::string_view FramedImageCell =
    R"(             <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";

// Tiles 0, 1 and 2, then tile 3 opening the middle row.
inline constexpr std::array<std::string_view, 9> ImageFrame8Top = {
    R"(        <td align="center" >)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="../border/0.jpg"></td>)",
    R"(             <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="../border/1.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="../border/2.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0" src="../border/3.jpg"></td>)",
};

// Tile 0, a nested row of tiles 8, 1 and 9, tile 2; the last element is empty.
inline constexpr std::array<std::string_view, 15> ImageFrame16Top = {
    R"(    <td align="center">)",
    R"(    <table border="0" cellspacing="0" cellpadding="0">)",
    R"(     <tr>)",
    R"(       <td><img  width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0" src="../border/0.jpg"></td>)",
    R"(       <td>)",
    R"(        <table border="0" cellspacing="0" cellpadding="0">)",
    R"(         <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/8.jpg"></td>)",
    R"(           <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%" border="0" src="../border/1.jpg"></td>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/9.jpg"></td>)",
    R"(         </tr>        </table>)",
    R"(       </td>)",
    R"(       <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="../border/2.jpg"></td>)",
    R"(     </tr>)",
    R"()",
};

// ---- The image-button row of both pages.

inline constexpr std::string_view NavRowOpenLine = R"(   <table><tr>)";
inline constexpr std::string_view NavRowCloseLine = R"(   </tr></table>)";

// The middle cell of a photo page: back to the first index page.
inline constexpr std::string_view IndexLinkLine =
    R"(<td width="32"><a href="../index.htm"><img src="../advanced/index.jpg" alt="Index" border="0"></a></td>)";

// The middle cell of an index page, around the configured home address.
inline constexpr std::string_view HomeLinkLineStart = R"(<td width="32"><a href=")";
inline constexpr std::string_view HomeLinkLineEnd =
    R"("><img src="advanced/index.jpg" alt="Home" border="0"></a></td>)";

// A button cell: head, page name, joint, button prefix, tail; "%d" is the
// cell width.
inline constexpr int NavCellWidth = 32;
inline constexpr std::string_view NavButtonCellHead = R"(<td width="%d"><a href=")";
inline constexpr std::string_view NavButtonCellJoint = R"("><img src=")";
inline constexpr std::string_view NavFirstTail = R"(first.jpg" alt="First" border="0"></a></td>)";
inline constexpr std::string_view NavPreviousTail =
    R"(previous.jpg" alt="Previous" border="0"></a></td>)";
inline constexpr std::string_view NavNextTail = R"(next.jpg" alt="Next" border="0"></a></td>)";
// Announced as "Last": a screen reader must not call two buttons "Next".
inline constexpr std::string_view NavLastTail = R"(last.jpg" alt="Last" border="0"></a></td>)";
// Stands for a page that does not exist.
inline constexpr std::string_view NavBlankCell = R"(<td width="%d">&nbsp;</td>)";

// ---- Index page (in the album root).

inline constexpr std::array<std::string_view, 17> IndexPageTemplate = {
    R"(<html>)",
    R"( <head>)",
    R"(  <title>%%CollectionTitle%%</title>)",
    R"( </head>)",
    R"( <body link="%%FontColor%%" vlink="%%FontColor%%" alink="%%FontColor%%" bgColor="%%BackColor%%">)",
    R"(  <center>)",
    R"(   %%HeaderCollectionDescription%%)",
    R"(   <br>)",
    R"(   <br>)",
    R"(   %%Navigation%%)",
    R"(   <br>)",
    R"(   <table border="%%TableBorderSize%%" cellspacing="%%TableSpacing%%" cellpadding="%%TablePadding%%" bgcolor="%%TableBackColor%%" %%TableBorderStyle%%>)",
    R"(    %%TableContent%%)",
    R"(   </table>)",
    R"(  </center>)",
    R"( </body>)",
    R"(</html>)",
};

// No cell end: the caption closes the cell.
inline constexpr std::string_view PlainThumbCell =
    R"(<td align="center" bgcolor="%%TableItemBackColor%%"  width="%%TableWidth%%" height="%%TableHeight%%"><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a>)";

// Placed without a line feed after it: the frame's next piece continues the line.
inline constexpr std::string_view FramedThumbCell =
    R"(            <td><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a></td>)";

// Two lines: the title under the thumbnail, then the end of the cell.
inline constexpr std::string_view ThumbCaptionLine =
    "     <br><font face=\"%%FontName%%\" size=\"%%FontSize3%%\" color=\"%%FontColor%%\">"
    "<div align=\"center\">%%PhotoTitle%%</div></font><br>\n"
    "        </td>";

inline constexpr std::string_view ThumbEmptyCellLine = R"(     <td>&nbsp;</td>)";

}  // namespace album::buttons
