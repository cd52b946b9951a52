// The texts of the solo album's page, and the one table the page writer
// takes them from. Pages lie in the album root, so every tile source is
// "border/..." (no "../"). Every space counts: the pages carry these bytes.
#pragma once

#include <array>
#include <string_view>

#include "core/frames.h"
#include "core/page_writer.h"
#include "core/shared_lines.h"
#include "core/text_navigation.h"

namespace album::solo {

// WriteTemplate takes these in order, one element to a page line. Three lines hold nothing but a
// marker (HeaderCollectionDescription, Navigation, TableMainImage) and give way to a whole block;
// in the others only the names between percent signs are filled in.
inline constexpr auto PhotoPageTemplate = std::to_array<std::string_view>({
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
    R"(   <br>)",
    R"(   %%TableMainImage%%)",
    R"(   <br>)",
    R"(   <font face="%%FontName%%" size="%%FontSize3%%" color="%%FontColor%%">%%PhotoTitle%%</font>)",
    R"(  </center>)",
    R"( </body>)",
    R"(</html>)",
    "",  // every page ends with an empty line
});
// Adjacent string literals join, so a comma lost from the list would still compile and merge two
// page lines; the count catches that. Change it together with the list.
static_assert(PhotoPageTemplate.size() == 19);

// PhotoPageTemplate has no HeaderPhotoTitle marker and prints the title itself below the image, so
// this line shows only when a value brings that marker in.
inline constexpr std::string_view HeaderPhotoTitleLine =
    R"(   <br><font face="%%FontName%%" size="%%FontSize2%%" color="%%FontColor%%">%%PhotoTitle%%</font>)";

// The navigation block opens and closes its font; the Home line holds the
// configured home address between its head and its tail.
inline constexpr std::string_view NavFontOpenLine =
    R"(   <font face="%%FontName%%" size="%%FontSize4%%" color="%%FontColor%%">)";
// Stops just after the opening quote of the href, so the address must follow with nothing between.
inline constexpr std::string_view kHomeLinkLineHead = R"(   &nbsp;<a href=")";
// Starts with the quote that ends the address.
inline constexpr std::string_view kHomeLinkLineTail = R"(">Home</a>&nbsp;)";
inline constexpr std::string_view NavFontCloseLine = R"(   </font>)";

// The main image cell: alone, or inside a frame (then on a line of its own).
inline constexpr std::string_view PlainImageCell =
    R"(   <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";
// Unlike the plain cell it ends in its own newline, so the frame piece after it starts on a new
// line.
inline constexpr std::string_view FramedImageCell =
    R"(             <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)"
    "\n";

// Tiles 0, 1 and 2 make the top row; tile 3 begins the middle row, which stays open for the image
// cell and for tile 4 of ImageFrame8Bottom. Corners are BORDER_SIZE square, and the edges stretch
// to the image: 400 by 300 with a border of 20 gives a frame of 440 by 340.
inline constexpr auto ImageFrame8Top = std::to_array<std::string_view>({
    R"(        <td align="center" bgcolor="%%TableItemBackColor%%">)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/0.jpg"></td>)",
    R"(             <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="border/1.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/2.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0" src="border/3.jpg"></td>)",
});
static_assert(ImageFrame8Top.size() == 9);

// Finishes the row and the table that ImageFrame8Top leaves open. The sizes must agree with the
// top piece column by column, or the browser widens cells and gaps show between the tiles.
inline constexpr auto ImageFrame8Bottom = std::to_array<std::string_view>({
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0" src="border/4.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/5.jpg"></td>)",
    R"(             <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="border/6.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/7.jpg"></td>)",
    R"(          </tr>)",
    R"(         </table>)",
});
static_assert(ImageFrame8Bottom.size() == 8);

// The outer table has three columns. The middle one nests a table with tile 1 between tiles 8 and
// 9, so this row can be split in three above a single image cell. With BORDER_SIZE 20 and
// IMAGE_WIDTH 400 the nested table is 440 wide and the whole row 480.
inline constexpr auto ImageFrame16Top = std::to_array<std::string_view>({
    R"(    <td  align="center" bgcolor="%%TableItemBackColor%%">)",
    R"(    <table border="0" cellspacing="0" cellpadding="0">)", R"(     <tr>)",
    R"(       <td><img  width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0" src="border/0.jpg"></td>)",
    R"(       <td>)", R"(        <table border="0" cellspacing="0" cellpadding="0">)",
    R"(         <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/8.jpg"></td>)",
    R"(           <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%" border="0" src="border/1.jpg"></td>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/9.jpg"></td>)",
    R"(         </tr>        </table>)", R"(       </td>)",
    R"(       <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/2.jpg"></td>)",
    R"(     </tr>)",
    "",  // an empty line between the top row and the middle row
});
// Counts strings, not source lines: some lines above hold two elements, and the empty last one
// counts too.
static_assert(ImageFrame16Top.size() == 15);

// Opens the middle row and stacks tiles 10, 3 and 12, for a height of BORDER_SIZE + IMAGE_HEIGHT +
// BORDER_SIZE. The cell is not closed here: HTML lets its end tag be left out before another cell,
// so the image cell that follows ends it.
inline constexpr auto ImageFrame16Left = std::to_array<std::string_view>({
    R"(     <tr>)",
    R"(      <td>)",
    R"(       <table border="0" cellspacing="0" cellpadding="0">)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/10.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0"  src="border/3.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/12.jpg"></td>)",
    R"(        </tr>)",
    R"(       </table>)",
});
static_assert(ImageFrame16Left.size() == 13);

// Continues the row ImageFrame16Left opened, so it has no row tag of its own and is one line
// shorter, 12 against 13. That row ends where ImageFrame16Bottom opens the next.
inline constexpr auto ImageFrame16Right = std::to_array<std::string_view>({
    R"(      <td>)",
    R"(       <table border="0" cellspacing="0" cellpadding="0">)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/11.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0"  src="border/4.jpg"></td>)",
    R"(        </tr>)",
    R"(        <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/13.jpg"></td>)",
    R"(        </tr>)",
    R"(       </table>)",
});
static_assert(ImageFrame16Right.size() == 12);

// Built like the top row, with tiles 14, 6 and 15 nested between corners 5 and 7. Its last line
// closes the outer table opened in ImageFrame16Top, so the pieces fit only in the order top, left,
// image, right, bottom.
inline constexpr auto ImageFrame16Bottom = std::to_array<std::string_view>({
    R"(      <tr>)",
    R"(         <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/5.jpg"></td>)",
    R"(         <td>)",
    R"(          <table border="0" cellspacing="0" cellpadding="0">)",
    R"(           <tr>)",
    R"(              <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/14.jpg"></td>)",
    R"(              <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%" border="0"  src="border/6.jpg"></td>)",
    R"(              <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/15.jpg"></td>)",
    R"(           </tr>)",
    R"(          </table>)",
    R"(         </td>)",
    R"(         <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/7.jpg"></td>)",
    R"(      </tr>)",
    R"(     </table>)",
});
static_assert(ImageFrame16Bottom.size() == 14);

// What the page writer writes.
struct SoloPageTexts {
  LineArray page_template;
  HeaderLines header_lines;
  TextNavigationTexts navigation;
  std::string_view plain_image_cell;
  std::string_view framed_image_cell;
  // Two pieces for the 8-tile frame, four for the 16-tile one.
  FrameArrays image_frames;
};

// Designated initializers must keep the members' declaration order. Only photo_title is this
// layout's own header line; the other two are shared ones from namespace album. In the navigation,
// link_start ends inside the href and prev_end, number_end and next_end begin with its closing
// quote, so the address goes between them. For page 7, number_end gives a link reading 7, and
// current_page a bold 7 without a link.
inline constexpr SoloPageTexts kPageTexts = {
    .page_template = PhotoPageTemplate,
    .header_lines = {.collection_title = album::HeaderCollectionTitleLine,
                     .collection_description = album::HeaderCollectionDescriptionLine,
                     .photo_title = HeaderPhotoTitleLine},
    // No link back to a collection page.
    .navigation = {.font_open_line = NavFontOpenLine,
                   .home_link_head = kHomeLinkLineHead,
                   .home_link_tail = kHomeLinkLineTail,
                   .back_start = "",
                   .back_end = "",
                   .indent = R"(    )",
                   .link_start = R"(&nbsp;<a href=")",
                   .prev_end = R"(">Prev</a>&nbsp;)",
                   .number_end = R"(">%d</a>&nbsp;)",
                   .next_end = R"(">Next</a>&nbsp;)",
                   .current_page = R"(&nbsp;<b>%d</b>&nbsp;)",
                   .ellipsis = R"(&nbsp;...&nbsp;)",
                   .font_close_line = NavFontCloseLine},
    .plain_image_cell = PlainImageCell,
    .framed_image_cell = FramedImageCell,
    .image_frames = {.top8 = ImageFrame8Top,
                     .bottom8 = ImageFrame8Bottom,
                     .top16 = ImageFrame16Top,
                     .left16 = ImageFrame16Left,
                     .right16 = ImageFrame16Right,
                     .bottom16 = ImageFrame16Bottom},
};

// Pages numbered on each side of the current one; those at this distance
// show the ellipsis instead.
inline constexpr int kPageNumberRadius = 10;

}  // namespace album::solo
