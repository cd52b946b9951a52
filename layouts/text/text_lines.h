// The texts of the text album's pages, and the one table its page writers
// take them from: the two page templates, the one-line pieces, the tops of
// the main-image frames, the cell literals and the pieces of the text
// navigation. Every space counts: the pages carry these bytes as they stand.
#pragma once

#include <array>
#include <string_view>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/text_navigation.h"

namespace album::text {

// The page of one photo, in the pages folder.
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
    R"(   <br>)",
    R"(%%TableMainImage%%)",
    R"(   <br>)",
    R"(   %%HeaderPhotoTitle%%)",
    R"(  </center>)",
    R"( </body>)",
    R"(</html>)",
});
static_assert(PhotoPageTemplate.size() == 18);

// An index page of thumbnails, in the album root.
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
    "\t"
    R"(<br>)",
    "\t"
    R"(<br>)",
    R"(   <table border="%%TableBorderSize%%" cellspacing="%%TableSpacing%%" cellpadding="%%TablePadding%%" bgcolor="%%TableBackColor%%" %%TableBorderStyle%%>)",
    R"(    %%TableContent%%)",
    R"(   </table>)",
    R"(  </center>)",
    R"( </body>)",
    R"(</html>)",
});
static_assert(IndexPageTemplate.size() == 18);

inline constexpr std::string_view HeaderPhotoTitleLine =
    R"(   <font face="%%FontName%%" size="%%FontSize2%%" color="%%FontColor%%"><div align="center">%%PhotoTitle%%</div></font>)";

// The navigation block opens and closes its font; the Home line holds the
// configured home address between its head and its tail.
inline constexpr std::string_view NavFontOpenLine =
    R"(   <font face="%%FontName%%" size="%%FontSize4%%" color="%%FontColor%%">)";
inline constexpr std::string_view kHomeLinkLineHead = R"(   &nbsp;<a href=")";
inline constexpr std::string_view kHomeLinkLineTail = R"(">Home</a>&nbsp;)";
inline constexpr std::string_view NavFontCloseLine = R"(   </font>)";

// Head of the eight-tile frame around the main image; the shared
// ImageFrame8Bottom completes it.
inline constexpr auto ImageFrame8Top = std::to_array<std::string_view>({
    R"(        <td align="center" bgcolor="%%TableItemBackColor%%" width="%%TableWidth%%" height="%%TableHeight%%">)",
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

// Head of the sixteen-tile frame around the main image; its last element
// gives an empty line. The shared ImageFrame16Left, ImageFrame16Right and
// ImageFrame16Bottom complete it.
inline constexpr auto ImageFrame16Top = std::to_array<std::string_view>({
    R"(    <td align="center" bgcolor="%%TableItemBackColor%%" width="%%TableWidth%%" height="%%TableHeight%%">)",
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

// The main image: alone, or as the cell inside its frame.
inline constexpr std::string_view PlainImageCell =
    R"(   <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";
inline constexpr std::string_view FramedImageCell =
    R"(             <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)"
    "\n";

// A thumbnail of an index page: the plain cell follows ThumbCellOpenLine on
// its line; the framed cell stands inside the thumbnail frame. Every cell
// ends with the caption, which also closes the table cell.
inline constexpr std::string_view ThumbCellOpenLine =
    R"(     <td align="center" bgcolor="%%TableItemBackColor%%" width="%%TableWidth%%" height="%%TableHeight%%">)";
inline constexpr std::string_view PlainThumbCell =
    R"(<center><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a></center>)"
    "\n";
inline constexpr std::string_view FramedThumbCell =
    R"(             <td><center><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a></center></td>)"
    "\n";
inline constexpr std::string_view ThumbCaptionLine =
    R"(         <font face="%%FontName%%" size="%%FontSize3%%" color="%%FontColor%%"><div align="center">%%PhotoTitle%%</div></font><br>)"
    "\n"
    R"(        </td>)";

// What the two page writers write.
struct TextPageTexts {
  HeaderLines header_lines;
  TextNavigationTexts navigation;

  // The photo page.
  LineArray photo_page_template;
  std::string_view plain_image_cell;
  std::string_view framed_image_cell;
  FrameArrays image_frames;

  // The index page. A plain cell is thumb_cell_open_line followed on the
  // same line by plain_thumb_cell.
  LineArray index_page_template;
  std::string_view row_open_line;
  std::string_view row_close_line;
  std::string_view thumb_cell_open_line;
  std::string_view plain_thumb_cell;
  std::string_view framed_thumb_cell;
  std::string_view caption_line;
  FrameArrays thumb_frames;
};

inline constexpr TextPageTexts kPageTexts = {
    .header_lines = {.collection_title = album::HeaderCollectionTitleLine,
                     .collection_description = album::HeaderCollectionDescriptionLine,
                     .photo_title = HeaderPhotoTitleLine},
    .navigation = {.font_open_line = NavFontOpenLine,
                   .home_link_head = kHomeLinkLineHead,
                   .home_link_tail = kHomeLinkLineTail,
                   .back_start = R"(&nbsp;<a href="../)",
                   .back_end = R"(">Back to collection</a>&nbsp;)",
                   .indent = R"(    )",
                   .link_start = R"(&nbsp;<a href=")",
                   .prev_end = R"(">Prev</a>&nbsp;)",
                   .number_end = R"(">%d</a>&nbsp;)",
                   .next_end = R"(">Next</a>&nbsp;)",
                   .current_page = R"(&nbsp;<b>%d</b>&nbsp;)",
                   .ellipsis = R"(&nbsp;...&nbsp;)",
                   .font_close_line = NavFontCloseLine},
    .photo_page_template = PhotoPageTemplate,
    .plain_image_cell = PlainImageCell,
    .framed_image_cell = FramedImageCell,
    .image_frames = SharedImageFrame(ImageFrame8Top, ImageFrame16Top),
    .index_page_template = IndexPageTemplate,
    .row_open_line = album::ThumbRowOpenLine,
    .row_close_line = album::ThumbRowCloseLine,
    .thumb_cell_open_line = ThumbCellOpenLine,
    .plain_thumb_cell = PlainThumbCell,
    .framed_thumb_cell = FramedThumbCell,
    .caption_line = ThumbCaptionLine,
    .thumb_frames = kSharedThumbnailFrame,
};

// Pages numbered on each side of the current one; those at this distance
// show the ellipsis instead.
inline constexpr int kPageNumberRadius = 10;

}  // namespace album::text
