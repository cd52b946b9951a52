#include "core/platform/shrunk_picture.h"

#include <algorithm>
#include <new>

#include "core/platform/imaging.h"

namespace album {
namespace {

constexpr int kChannels = 3;

int CeilDivide(int value, int divisor) {
  return value / divisor + (value % divisor != 0 ? 1 : 0);
}

}  // namespace

ShrunkPicture::ShrunkPicture(int width, int height, int factor)
    : width_(width),
      height_(height),
      factor_(factor),
      columns_(factor > 0 ? CeilDivide(width, factor) : 0),
      rows_(factor > 0 ? CeilDivide(height, factor) : 0) {
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxImagePixels) {
    throw ImagingError("a picture of that size cannot be sampled");
  }
  if (factor < 2 || factor > kLargestFactor) throw ImagingError("no such shrink factor");
  try {
    pixels_.resize(static_cast<std::size_t>(columns_) * rows_ * kChannels);
    row_added_.resize(static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    throw ImagingError("out of memory for a sample");
  }
}

void ShrunkPicture::AddRows(int top, int count, const std::uint8_t* first, std::size_t stride) {
  const std::lock_guard lock(mutex_);
  if (spoiled_) return;
  for (int i = 0; i < count; ++i) AddRow(top + i, first + i * stride);
}

void ShrunkPicture::Spoil() {
  const std::lock_guard lock(mutex_);
  spoiled_ = true;
  open_rows_.clear();
}

bool ShrunkPicture::complete() const {
  const std::lock_guard lock(mutex_);
  return !spoiled_ && rows_added_ == height_;
}

int ShrunkPicture::CellRowHeight(int cellRow) const {
  return std::min(factor_, height_ - cellRow * factor_);
}

void ShrunkPicture::AddRow(int y, const std::uint8_t* row) {
  if (y < 0 || y >= height_ || row_added_[y]) return;
  row_added_[y] = true;
  ++rows_added_;
  const int cellRow = y / factor_;
  OpenRow& open = open_rows_[cellRow];
  const std::size_t bytes = static_cast<std::size_t>(width_) * kChannels;
  if (open.sums.empty()) {
    // Rows mostly come in order, so one buffer serves them all.
    open.sums = std::move(spare_sums_);
    open.sums.assign(bytes, 0);
  }
  // Down the columns first: a plain loop the compiler turns into vector
  // adds, so that a sample costs little beside the decoder.
  std::uint16_t* sums = open.sums.data();
  for (std::size_t i = 0; i < bytes; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + row[i]);
  if (++open.rows_added == CellRowHeight(cellRow)) {
    CloseRow(cellRow, open);
    spare_sums_ = std::move(open.sums);
    open_rows_.erase(cellRow);
  }
}

void ShrunkPicture::CloseRow(int cellRow, const OpenRow& open) {
  const int cellHeight = CellRowHeight(cellRow);
  std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(cellRow) * columns_ * kChannels;
  const std::uint16_t* columnSums = open.sums.data();
  for (int first = 0; first < width_; first += factor_, out += kChannels) {
    const int last = std::min(first + factor_, width_);
    unsigned red = 0, green = 0, blue = 0;
    for (const std::uint16_t* sums = columnSums + first * kChannels;
         sums < columnSums + last * kChannels; sums += kChannels) {
      red += sums[0];
      green += sums[1];
      blue += sums[2];
    }
    // Rounded to the nearest value.
    const unsigned area = static_cast<unsigned>((last - first) * cellHeight);
    out[0] = static_cast<std::uint8_t>((red + area / 2) / area);
    out[1] = static_cast<std::uint8_t>((green + area / 2) / area);
    out[2] = static_cast<std::uint8_t>((blue + area / 2) / area);
  }
}

}  // namespace album
