// The page texts of stripalbum: the photo page template, its one-line
// pieces, cell literals, navigation pieces and the frames it holds apart
// from the core's. Text is stored as written into templates: "%%" reaches
// the page as one "%".
#pragma once

#include <array>
#include <string_view>

#include "core/shared_lines.h"
#include "layouts/gallery/gallery_page.h"

namespace album::strip {

// Ends in a colon between hard spaces because the template puts the photo title right after it, so
// the header reads as description, colon, title. Inside this namespace the name hides the shared
// line of the same name; kPageTexts takes this one.
inline constexpr std::string_view HeaderCollectionDescriptionLine =
    R"(   <font face="%%FontName%%" size="%%FontSize1%%" color="%%FontColor%%"><b>%%CollectionDescription%%</b>&nbsp;:&nbsp;</font>)";
// The template has no HeaderPhotoTitle marker; it writes the title itself beside the description,
// without the line break this line starts with.
inline constexpr std::string_view HeaderPhotoTitleLine =
    R"(   <br><font face="%%FontName%%" size="%%FontSize2%%" color="%%FontColor%%">%%PhotoTitle%%</font>)";

// The template supplies only the table around TableContent, so the rows of thumbnails bring their
// own row tags, this one and ThumbRowCloseLine.
inline constexpr std::string_view ThumbRowOpenLine = R"(      <tr>)";
inline constexpr std::string_view ThumbRowCloseLine = R"(      </tr>)";
// The hard space gives the cell some content; older browsers draw no border around a cell that has
// none.
inline constexpr std::string_view ThumbEmptyCellLine = R"(       <td>&nbsp;</td>)";
// The title is that of whichever photo the page values hold when this is expanded, so they must be
// the thumbnail's photo at that point and not the page's.
inline constexpr std::string_view ThumbCaptionLine =
    "\t"
    R"(  <font face="%%FontName%%" size="%%FontSize3%%" color="%%FontColor%%"><div align="center">%%PhotoTitle%%</div></font>)"
    "\n";

// Leaves its cell open after the link, so that the caption can follow inside it; ThumbCellEnd
// closes it. TableWidth and TableHeight size the cell, not the image, which keeps its own size.
inline constexpr std::string_view PlainThumbCell =
    R"(       <td align="center" bgcolor="%%TableItemBackColor%%"  width="%%TableWidth%%" height="%%TableHeight%%"><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a>)"
    "\n";
// Closes its own cell, unlike PlainThumbCell, because it is only the centre of a frame. The
// background and the cell size are left to the frame's outer cell.
inline constexpr std::string_view FramedThumbCell =
    R"(            <td><a href="%%PhotoPage%%"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></a></td>)"
    "\n";
// Closes the outer cell that PlainThumbCell or the first line of ThumbFrame8Top opened. It has no
// newline at its end, unlike the cell and caption pieces before it.
inline constexpr std::string_view ThumbCellEnd = R"(         <br>)"
                                                 "\n"
                                                 R"(       </td>)";
// Centred because its row spans the full page width. It brings its own cell, since the template
// opens none in the main image row.
inline constexpr std::string_view PlainImageCell =
    R"(   <td align="center"><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)";
// Needs no centring: the frame's outer cell does that, and the tiles fit closely around the image.
// Its newline puts the next frame piece on a new line.
inline constexpr std::string_view FramedImageCell =
    R"(             <td><img border="0" alt="%%PhotoTitle%%" src="%%PhotoPath%%"></td>)"
    "\n";

// The navigation block opens and closes its font; the Home line holds the
// configured home address between its head and its tail.
inline constexpr std::string_view NavFontOpenLine =
    R"(   <font face="%%FontName%%" size="%%FontSize4%%" color="%%FontColor%%">)";
// Stops just after the opening quote of the href, so the address must follow directly.
inline constexpr std::string_view kHomeLinkLineHead = R"(   &nbsp;<a href=")";
// Starts with the quote that ends the address; head, address and tail make one page line.
inline constexpr std::string_view kHomeLinkLineTail = R"(">Home</a>&nbsp;)";
inline constexpr std::string_view NavFontCloseLine = R"(   </font>)";

// Two tables stacked: a header split in halves, with description and title on the left and
// navigation on the right, then a full-width table with the thumbnails in its first row and the
// main image in its second. The image row opens no cell, because the plain cell and both frames
// start with their own. A literal percent sign must be doubled here: a width stored with two
// reaches the page as 100%.
inline constexpr auto PhotoPageTemplate = std::to_array<std::string_view>({
    R"(<html>)",
    R"( <head>)",
    R"(  <title>%%CollectionTitle%%</title>)",
    R"( </head>)",
    R"( <body leftMargin="0" rightMargin="0" topMargin="0" link="%%FontColor%%" vlink="%%FontColor%%" alink="%%FontColor%%" bgColor="%%BackColor%%">)",
    R"(  <center>)",
    R"(   <br>)",
    R"(   <table border="0" cellspacing="2" cellpadding="2" bgcolor="%%PhotoBorderColor%%" width="100%%">)",
    R"(    <tr>)",
    R"(     <td width="50%%" align="left">)",
    R"(      %%HeaderCollectionDescription%%)",
    R"(      <font face="%%FontName%%" size="%%FontSize2%%" color="%%FontColor%%">%%PhotoTitle%%</font>)",
    R"(     </td>)",
    R"(     <td width="50%%" align="right">)",
    R"(      %%Navigation%%)",
    R"(     </td>)",
    R"(    </tr>)",
    R"(   </table>)",
    R"(   <br>)",
    R"(   <table width="100%%" border="%%TableBorderSize%%" cellspacing="%%TableSpacing%%" cellpadding="%%TablePadding%%" bgcolor="%%TableBackColor%%" %%TableBorderStyle%%>)",
    R"(    <tr width="100%%">)",
    R"(     <td align="center">)",
    R"(      <table border="%%TableBorderSize%%" cellspacing="%%TableSpacing%%" cellpadding="%%TablePadding%%" bgcolor="%%TableBackColor%%" %%TableBorderStyle%%>)",
    R"(       %%TableContent%%)",
    R"(      </table>)",
    R"(     </td>)",
    R"(    </tr>)",
    R"(    <tr width="100%%">)",
    "\t"
    R"(   %%TableMainImage%%)",
    R"(     </td>)",
    R"(    </tr>)",
    R"(   </table>)",
    R"(  </center>)",
    R"( </body>)",
    R"(</html>)",
});
// The main image line counts once: its tab and its raw string are two literals that join into one
// element, as a raw string cannot spell the tab as an escape. The same joining would hide a lost
// comma, which this count catches.
static_assert(PhotoPageTemplate.size() == 35);

// The outer cell carries the background and the TableWidth and TableHeight of PlainThumbCell, so
// framed and plain thumbnails fill the same grid. The middle row stays open after tile 3 for the
// thumbnail's cell; album::ThumbFrame8Bottom follows it in kPageTexts. By these attributes a 120
// by 90 thumbnail with a border of 8 takes 8 + 120 + 8 = 136 across.
inline constexpr auto ThumbFrame8Top = std::to_array<std::string_view>({
    R"(        <td align="center" bgcolor="%%TableItemBackColor%%"  width="%%TableWidth%%" height="%%TableHeight%%">)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/0.jpg"></td>)",
    R"(             <td><img width="%%THUMB_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="border/1.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/2.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%THUMB_HEIGHT%%" border="0" src="border/3.jpg"></td>)",
});
static_assert(ThumbFrame8Top.size() == 9);

// Tiles 10 and 12 take their height from BORDER_SIZE_REGULATION, while their width stays
// BORDER_SIZE; the main image's left piece uses BORDER_SIZE for both. With a THUMB_HEIGHT of 90
// and a regulation of 6 the column is 6 + 90 + 6 = 102 high. The top, right and bottom pieces come
// from the shared lines, so a change of size here has to suit them.
inline constexpr auto ThumbFrame16Left = std::to_array<std::string_view>({
    R"(          <tr>)",
    R"(           <td>)",
    R"(            <table border="0" cellspacing="0" cellpadding="0" >)",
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
static_assert(ThumbFrame16Left.size() == 13);

// Uses the same tile files as the thumbnail frame; only the width and height attributes differ,
// here IMAGE_WIDTH and IMAGE_HEIGHT. The outer cell has no background or size of its own, so it
// takes the full row and centres the frame in it.
inline constexpr auto ImageFrame8Top = std::to_array<std::string_view>({
    R"(        <td  align="center">)",
    R"(         <table border="0" cellspacing="0" cellpadding="0">)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/0.jpg"></td>)",
    R"(             <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%"  border="0" src="border/1.jpg"></td>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%"  border="0" src="border/2.jpg"></td>)",
    R"(          </tr>)",
    R"(          <tr>)",
    R"(             <td><img width="%%BORDER_SIZE%%" height="%%IMAGE_HEIGHT%%" border="0" src="border/3.jpg"></td>)",
});
// The last element must stay the cell of tile 3, as the image cell belongs directly after it in
// the same row.
static_assert(ImageFrame8Top.size() == 9);

// Tile 4 ends the middle row, and tiles 5, 6 and 7 make the bottom one. Only the inner table is
// closed: the outer cell from ImageFrame8Top is ended by the template line after the
// TableMainImage marker.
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

// Corner tiles 0 and 2 stand on either side of a nested table with tiles 8, 1 and 9. The nesting
// keeps those three widths out of the outer columns, where the row below has a single image cell.
// With BORDER_SIZE 10 and IMAGE_WIDTH 300 the middle column is 320 wide and the frame 340.
inline constexpr auto ImageFrame16Top = std::to_array<std::string_view>({
    R"(    <td align="center">)",
    R"(    <table border="0" cellspacing="0" cellpadding="0">)",
    R"(     <tr>)",
    R"(       <td><img  width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0" src="border/0.jpg"></td>)",
    R"(       <td>)",
    R"(        <table border="0" cellspacing="0" cellpadding="0">)",
    R"(         <tr>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/8.jpg"></td>)",
    R"(           <td><img width="%%IMAGE_WIDTH%%" height="%%BORDER_SIZE%%" border="0" src="border/1.jpg"></td>)",
    R"(           <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/9.jpg"></td>)",
    R"(         </tr>        </table>)",
    R"(       </td>)",
    R"(       <td><img width="%%BORDER_SIZE%%" height="%%BORDER_SIZE%%" border="0"  src="border/2.jpg"></td>)",
    R"(     </tr>)",
    "",
});
// The empty last string counts as an element; it leaves a blank line in the page source and shows
// nothing.
static_assert(ImageFrame16Top.size() == 15);

// Opens the middle row and stacks tiles 10, 3 and 12 in a nested table, 10 + 200 + 10 = 220 high
// for a border of 10 and an IMAGE_HEIGHT of 200. Its cell has no end tag; HTML allows that before
// another cell, and FramedImageCell begins with one.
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

// The right-hand counterpart, tiles 11, 4 and 13. It must add up to the same height as
// ImageFrame16Left, since both stand in one row. It opens no row and closes none: the row tag that
// starts ImageFrame16Bottom ends it.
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

// Repeats the column widths of the top row, so tiles 5 and 7 line up under 0 and 2, and 14, 6 and
// 15 under 8, 1 and 9. It ends the outer table but not the cell around it, which the template
// closes after the marker.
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

// The one table the gallery page writer takes. The thumbnail frames take two
// pieces of this layout's own.
inline constexpr gallery::GalleryPageTexts kPageTexts{
    .page_template = PhotoPageTemplate,
    .header_lines = {.collection_title = album::HeaderCollectionTitleLine,
                     .collection_description = HeaderCollectionDescriptionLine,
                     .photo_title = HeaderPhotoTitleLine},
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
    .row_open_line = ThumbRowOpenLine,
    .row_close_line = ThumbRowCloseLine,
    .spacer_cell_line = "",
    .empty_cell_line = ThumbEmptyCellLine,
    .plain_thumb_cell = PlainThumbCell,
    .framed_thumb_cell = FramedThumbCell,
    .caption_line = ThumbCaptionLine,
    .cell_end = ThumbCellEnd,
    .thumb_frames = {.top8 = ThumbFrame8Top,
                     .bottom8 = album::ThumbFrame8Bottom,
                     .top16 = album::ThumbFrame16Top,
                     .left16 = ThumbFrame16Left,
                     .right16 = album::ThumbFrame16Right,
                     .bottom16 = album::ThumbFrame16Bottom},
    .formats_restored_thumbnail_size = true,
    .plain_image_cell = PlainImageCell,
    .framed_image_cell = FramedImageCell,
    .image_frames = {.top8 = ImageFrame8Top,
                     .bottom8 = ImageFrame8Bottom,
                     .top16 = ImageFrame16Top,
                     .left16 = ImageFrame16Left,
                     .right16 = ImageFrame16Right,
                     .bottom16 = ImageFrame16Bottom},
};

}  // namespace album::strip
