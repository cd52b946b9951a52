#include "core/platform/shrunk_picture.h"

#include <algorithm>
#include <new>

#include "core/platform/imaging.h"

namespace album {
namespace {

constexpr int kChannels = 3;
// Rows of cells whose pixels are still arriving at once: those of the
// strips under way, which the encoder asks for a few at a time.
constexpr int kOpenRowsAtMost = 8;

}  // namespace

ShrunkPicture::ShrunkPicture(int width, int height, int factor)
    : width_(width),
      height_(height),
      factor_(factor),
      columns_(factor > 0 ? width / factor : 0),
      rows_(factor > 0 ? height / factor : 0) {
  if (factor < 2 || factor > kLargestFactor) throw ImagingError("no such shrink factor");
  if (columns_ <= 0 || rows_ <= 0 || std::int64_t{width} * height > kMaxImagePixels) {
    throw ImagingError("a picture of that size cannot be sampled");
  }
  try {
    pixels_.resize(static_cast<std::size_t>(columns_) * rows_ * kChannels);
    pixels_added_.resize(static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    throw ImagingError("out of memory for a sample", WriteStatus::kShortOfResources);
  }
}

std::int64_t ShrunkPicture::BytesAtMost(int width, int height, int factor) {
  if (factor < 2) return 0;
  const std::int64_t cells = std::int64_t{width / factor} * (height / factor);
  const std::int64_t openRow = std::int64_t{width} * kChannels * sizeof(std::uint16_t);
  return cells * kChannels + std::int64_t{height} * sizeof(int) + kOpenRowsAtMost * openRow;
}

void ShrunkPicture::Add(int left, int top, int width, int height, const std::uint8_t* first,
                        std::size_t stride) {
  const std::lock_guard lock(mutex_);
  for (int i = 0; i < height && !broken_; ++i) AddSpan(left, top + i, width, first + i * stride);
}

bool ShrunkPicture::complete() const {
  const std::lock_guard lock(mutex_);
  return !broken_ && rows_complete_ == height_;
}

void ShrunkPicture::AddSpan(int left, int y, int width, const std::uint8_t* pixels) {
  if (y < 0 || y >= height_ || left < 0 || width <= 0 || width > width_ - left) {
    broken_ = true;
    return;
  }
  int& added = pixels_added_[y];
  added += width;
  if (added > width_) {
    broken_ = true;
    return;
  }
  if (added == width_) ++rows_complete_;
  const int cellRow = y / factor_;
  if (cellRow >= rows_) return;  // in the cut cells at the bottom
  OpenRow& open = open_rows_[cellRow];
  if (open.sums.empty()) {
    // Parts mostly come in order, so one buffer serves every row of cells.
    open.sums = std::move(spare_sums_);
    open.sums.assign(static_cast<std::size_t>(columns_) * factor_ * kChannels, 0);
  }
  // Down the columns first: a plain loop the compiler turns into vector
  // adds, so that a sample costs little beside the decoder. Columns in the
  // cut cells at the right are left out.
  const int end = std::min(left + width, columns_ * factor_);
  std::uint16_t* sums = open.sums.data() + static_cast<std::size_t>(left) * kChannels;
  const std::size_t bytes = end > left ? static_cast<std::size_t>(end - left) * kChannels : 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    sums[i] = static_cast<std::uint16_t>(sums[i] + pixels[i]);
  }
  open.pixels_added += width;
  if (open.pixels_added == std::int64_t{factor_} * width_) {
    CloseRow(cellRow, open);
    spare_sums_ = std::move(open.sums);
    open_rows_.erase(cellRow);
  }
}

void ShrunkPicture::CloseRow(int cellRow, const OpenRow& open) {
  const unsigned area = static_cast<unsigned>(factor_ * factor_);
  std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(cellRow) * columns_ * kChannels;
  const std::uint16_t* sums = open.sums.data();
  for (int column = 0; column < columns_; ++column, out += kChannels) {
    unsigned red = 0, green = 0, blue = 0;
    for (int x = 0; x < factor_; ++x, sums += kChannels) {
      red += sums[0];
      green += sums[1];
      blue += sums[2];
    }
    // Rounded to the nearest value.
    out[0] = static_cast<std::uint8_t>((red + area / 2) / area);
    out[1] = static_cast<std::uint8_t>((green + area / 2) / area);
    out[2] = static_cast<std::uint8_t>((blue + area / 2) / area);
  }
}

}  // namespace album
