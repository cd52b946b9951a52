// A picture kept small while it streams past on its way to a JPEG file, so
// that its thumbnail needs no second decode of the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace album {

// The average of every `factor` x `factor` cell of a width x height picture
// of 8-bit RGB pixels, built from parts of the picture as they come, in any
// order and shape. Thread-safe. Like a JPEG decoder that shrinks while
// decoding, it drops the cells that the right and bottom edges cut, so that
// a thumbnail drawn from it comes out as one drawn from such a decode.
class ShrunkPicture {
 public:
  // Factors 2 ... 8: each cell's sums fit in 16 bits.
  static constexpr int kLargestFactor = 8;

  // Throws ImagingError when the factor is out of range or the picture
  // holds no whole cell or more than kMaxImagePixels.
  ShrunkPicture(int width, int height, int factor);

  // The most memory a sample of a width x height picture may take while the
  // picture streams past in strips.
  static std::int64_t BytesAtMost(int width, int height, int factor);

  int factor() const { return factor_; }
  int picture_width() const { return width_; }
  int picture_height() const { return height_; }
  int columns() const { return columns_; }  // whole cells across: width / factor
  int rows() const { return rows_; }        // whole cells down

  // Adds the part of the picture from column `left` and row `top` on,
  // `width` x `height` pixels of 3 bytes, each row `stride` bytes after the
  // one above. The parts are to cover the picture without overlapping; one
  // that lies outside it, or that gives a row more pixels than it holds,
  // leaves the picture incomplete for good.
  void Add(int left, int top, int width, int height, const std::uint8_t* first, std::size_t stride);

  // Every row of the picture got all its pixels, and no more.
  bool complete() const;

  // The cells' averages, row by row, 3 bytes a cell; final once complete
  // and nothing more is added.
  std::span<const std::uint8_t> pixels() const { return pixels_; }

 private:
  // One row of cells while its pixels arrive: the sum of each column of
  // bytes so far (at most 8 x 255), and how many pixels came.
  struct OpenRow {
    std::vector<std::uint16_t> sums;
    std::int64_t pixels_added = 0;
  };

  void AddSpan(int left, int y, int width, const std::uint8_t* pixels);
  void CloseRow(int cellRow, const OpenRow& open);

  const int width_;
  const int height_;
  const int factor_;
  const int columns_;
  const int rows_;
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> pixels_;
  std::vector<int> pixels_added_;  // per row of the picture
  int rows_complete_ = 0;
  bool broken_ = false;
  std::map<int, OpenRow> open_rows_;
  std::vector<std::uint16_t> spare_sums_;
};

}  // namespace album
