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
// of 8-bit RGB pixels (cells at the right and bottom edges may be smaller),
// built from the picture's rows as they come, in any order. Thread-safe.
class ShrunkPicture {
 public:
  // Factors 2 ... 8: each cell's sums fit in 16 bits.
  static constexpr int kLargestFactor = 8;

  // Throws ImagingError when a side is 0 or less or the factor is out of range.
  ShrunkPicture(int width, int height, int factor);

  int factor() const { return factor_; }
  int picture_width() const { return width_; }
  int picture_height() const { return height_; }
  int columns() const { return columns_; }  // cells across: width / factor, rounded up
  int rows() const { return rows_; }        // cells down

  // Adds `count` full rows from row `top` on, each `width` x 3 bytes, the
  // next one `stride` bytes further. A row given twice counts once.
  void AddRows(int top, int count, const std::uint8_t* first, std::size_t stride);

  // Some pixels came other than as full rows: the picture can never be
  // complete.
  void Spoil();

  // Every row of the picture was added, and nothing spoiled it.
  bool complete() const;

  // The cells' averages, row by row, 3 bytes a cell; final once complete
  // and no more rows are added.
  std::span<const std::uint8_t> pixels() const { return pixels_; }

 private:
  // One row of cells while its picture rows arrive: the sum of each column
  // of bytes so far (at most 8 x 255).
  struct OpenRow {
    std::vector<std::uint16_t> sums;
    int rows_added = 0;
  };

  void AddRow(int y, const std::uint8_t* row);
  int CellRowHeight(int cellRow) const;
  void CloseRow(int cellRow, const OpenRow& open);

  const int width_;
  const int height_;
  const int factor_;
  const int columns_;
  const int rows_;
  mutable std::mutex mutex_;
  std::vector<std::uint8_t> pixels_;
  std::vector<bool> row_added_;
  int rows_added_ = 0;
  bool spoiled_ = false;
  std::map<int, OpenRow> open_rows_;
  std::vector<std::uint16_t> spare_sums_;
};

}  // namespace album
