// The texts of the button album's pages, and the one table its page writers
// take them from: the page templates, the main-image and thumbnail cells,
// the tops of the main-image frames and the pieces of the image-button row.
// Every space counts: the pages carry these bytes.
#pragma once

#include <array>
#include <string_view>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"

namespace album::buttons {

// ---- Photo page (in the pages folder, so links to other folders start with "..").

inline constexpr auto PhotoPageTemplate = std::to_array<std::string_view>({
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
});
static_assert(PhotoPageTemplate.size() == 17);

inline constexpr std::string_view HeaderPhotoTitleLine =
    R"(   <br><font face="%%FontName%%" size="%%FontSize2%%" color="%%FontColor%%">Photo %%PhotoIndex%% of %%PhotoCount%% : %%PhotoTitle%%</font>)";

inline constexpr std::string_view PlainImageCell =
    R"(   <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";

// Placed without a line feed after it: the frame's next piece continues the line.
inline constexpr std::string_view FramedImageCell =
    R"(             <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";

// Tiles 0, 1 and 2, then tile 3 opening the middle row.
inline constexpr auto ImageFrame8Top = std::to_array<std::string_view>({
    R"(        <td align="center" >)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="../border/0.jpg"></td>)",
    R"(             <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="../border/1.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="../border/2.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0" src="../border/3.jpg"></td>)",
});
static_assert(ImageFrame8Top.size() == 9);

// Tile 0, a nested row of tiles 8, 1 and 9, tile 2; the last element is empty.
inline constexpr auto ImageFrame16Top = std::to_array<std::string_view>({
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
    "",
});
static_assert(ImageFrame16Top.size() == 15);

// ---- The image-button row of both pages.

inline constexpr std::string_view NavRowOpenLine = R"(   <table><tr>)";
inline constexpr std::string_view NavRowCloseLine = R"(   </tr></table>)";

// The middle cell of a photo page: back to the first index page.
inline constexpr std::string_view IndexLinkLine =
    R"(<td width="32"><a href="../index.htm"><img src="../advanced/index.jpg" alt="Index" border="0"></a></td>)";

// The middle cell of an index page (HomeLinkLine): the configured home
// address between its head and its tail.
inline constexpr std::string_view kHomeLinkLineHead = R"(<td width="32"><a href=")";
inline constexpr std::string_view kHomeLinkLineTail =
    R"("><img src="advanced/index.jpg" alt="Home" border="0"></a></td>)";

// A button cell: head, page name, joint, button prefix, tail; "%d" is the
// cell width. Each cell stands on a line of its own, after the indent.
inline constexpr int kNavCellWidth = 32;
inline constexpr std::string_view kNavCellIndent = R"(    )";
inline constexpr std::string_view kNavButtonCellHead = R"(<td width="%d"><a href=")";
inline constexpr std::string_view kNavButtonCellJoint = R"("><img src=")";
inline constexpr std::string_view kNavFirstTail = R"(first.jpg" alt="First" border="0"></a></td>)";
inline constexpr std::string_view kNavPreviousTail =
    R"(previous.jpg" alt="Previous" border="0"></a></td>)";
inline constexpr std::string_view kNavNextTail = R"(next.jpg" alt="Next" border="0"></a></td>)";
// Announced as "Last": a screen reader must not call two buttons "Next".
inline constexpr std::string_view kNavLastTail = R"(last.jpg" alt="Last" border="0"></a></td>)";
// Stands for a page that does not exist.
inline constexpr std::string_view NavBlankCell = R"(<td width="%d">&nbsp;</td>)";

// ---- Index page (in the album root).

inline constexpr auto IndexPageTemplate = std::to_array<std::string_view>({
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
});
static_assert(IndexPageTemplate.size() == 17);

// No cell end: the caption closes the cell.
inline constexpr std::string_view PlainThumbCell =
    R"(<td align="center" bgcolor="%%TableItemBackColor%%"  width="%%TableWidth%%" height="%%TableHeight%%"><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a>)";

// Placed without a line feed after it: the frame's next piece continues the line.
inline constexpr std::string_view FramedThumbCell =
    R"(            <td><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a></td>)";

// Two lines: the title under the thumbnail, then the end of the cell.
inline constexpr std::string_view ThumbCaptionLine =
    R"(     <br><font face="%%FontName%%" size="%%FontSize3%%" color="%%FontColor%%"><div align="center">%%PhotoTitle%%</div></font><br>)"
    "\n"
    R"(        </td>)";

inline constexpr std::string_view ThumbEmptyCellLine = R"(     <td>&nbsp;</td>)";

// The pieces ButtonNavigationRow joins.
struct ButtonRowTexts {
  std::string_view row_open_line;
  std::string_view row_close_line;
  std::string_view cell_indent;
  std::string_view cell_head;
  std::string_view cell_joint;
  std::string_view first_tail;
  std::string_view previous_tail;
  std::string_view next_tail;
  std::string_view last_tail;
  std::string_view blank_cell;
};

// What the two page writers write.
struct ButtonPageTexts {
  HeaderLines header_lines;
  ButtonRowTexts navigation;

  // The photo page; index_link_line is the middle cell of its button row.
  LineArray photo_page_template;
  std::string_view index_link_line;
  std::string_view plain_image_cell;
  std::string_view framed_image_cell;
  FrameArrays image_frames;

  // The index page; the home link pieces make the middle cell of its row.
  LineArray index_page_template;
  std::string_view home_link_head;
  std::string_view home_link_tail;
  std::string_view row_open_line;
  std::string_view row_close_line;
  std::string_view empty_cell_line;
  std::string_view plain_thumb_cell;
  std::string_view framed_thumb_cell;
  std::string_view caption_line;
  FrameArrays thumb_frames;
};

inline constexpr ButtonPageTexts kPageTexts = {
    .header_lines = {.collection_title = album::HeaderCollectionTitleLine,
                     .collection_description = album::HeaderCollectionDescriptionLine,
                     .photo_title = HeaderPhotoTitleLine},
    .navigation = {.row_open_line = NavRowOpenLine,
                   .row_close_line = NavRowCloseLine,
                   .cell_indent = kNavCellIndent,
                   .cell_head = kNavButtonCellHead,
                   .cell_joint = kNavButtonCellJoint,
                   .first_tail = kNavFirstTail,
                   .previous_tail = kNavPreviousTail,
                   .next_tail = kNavNextTail,
                   .last_tail = kNavLastTail,
                   .blank_cell = NavBlankCell},
    .photo_page_template = PhotoPageTemplate,
    .index_link_line = IndexLinkLine,
    .plain_image_cell = PlainImageCell,
    .framed_image_cell = FramedImageCell,
    .image_frames = SharedImageFrame(ImageFrame8Top, ImageFrame16Top),
    .index_page_template = IndexPageTemplate,
    .home_link_head = kHomeLinkLineHead,
    .home_link_tail = kHomeLinkLineTail,
    .row_open_line = ThumbRowOpenLine,
    .row_close_line = ThumbRowCloseLine,
    .empty_cell_line = ThumbEmptyCellLine,
    .plain_thumb_cell = PlainThumbCell,
    .framed_thumb_cell = FramedThumbCell,
    .caption_line = ThumbCaptionLine,
    .thumb_frames = kSharedThumbnailFrame,
};

}  // namespace album::buttons
