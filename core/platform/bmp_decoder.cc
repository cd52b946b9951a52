#include "core/platform/bmp_decoder.h"

#include <magick/MagickCore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

namespace album {
namespace {

// Only the BMP coder reads, and only its module loads: a file ImageMagick
// took for another format (by its own reading of the bytes) is refused, as
// is a JPEG or PNG picture inside a BMP. No delegate program runs.
constexpr char kBmpOnlyPolicy[] =
    "<policymap>"
    "<policy domain=\"coder\" rights=\"none\" pattern=\"*\"/>"
    "<policy domain=\"coder\" rights=\"read\" pattern=\"BMP\"/>"
    "<policy domain=\"module\" rights=\"none\" pattern=\"*\"/>"
    "<policy domain=\"module\" rights=\"read | write\" pattern=\"BMP\"/>"
    "<policy domain=\"delegate\" rights=\"none\" pattern=\"*\"/>"
    "</policymap>";

// ImageMagick counts the memory of every picture it holds at once against
// its limit, so two decodes side by side could fail where each alone fits:
// BMP photos take turns.
std::mutex& DecodeTurn() {
  static std::mutex turn;
  return turn;
}

// The bytes of a row of stored pixels, padded to 4 bytes.
std::int64_t StoredRowBytes(const BmpHeader& header) {
  return (std::int64_t{header.width} * header.bits_per_pixel + 31) / 32 * 4;
}

// The pixel cache of a picture of `header`: a pixel packet for every pixel,
// and an index beside it for a picture with a colour table.
std::int64_t PixelCacheBytes(const BmpHeader& header) {
  const std::int64_t perPixel =
      sizeof(PixelPacket) + (header.palette ? sizeof(IndexPacket) : std::size_t{0});
  return std::int64_t{header.width} * header.height * perPixel;
}

// The bytes of `fd` from its start, up to the most a decode of `header`
// reads; fewer where the file ends sooner. Throws vips::VError when it
// cannot be read.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

FileBytes ReadForDecode(int fd, const BmpHeader& header) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    vips_error("album", "cannot read the BMP file");
    throw vips::VError();
  }
  const auto most = static_cast<std::size_t>(
      std::clamp<std::int64_t>(status.st_size, 0, header.bytes_read_at_most));
  FileBytes bytes{std::make_unique_for_overwrite<std::uint8_t[]>(most), 0};
  while (bytes.size < most) {
    const ssize_t got =
        pread(fd, bytes.data.get() + bytes.size, most - bytes.size, static_cast<off_t>(bytes.size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      vips_error("album", "cannot read the BMP file");
      throw vips::VError();
    }
    if (got == 0) break;
    bytes.size += static_cast<std::size_t>(got);
  }
  return bytes;
}

int FreeBytes(void* data, void* /*area*/) {
  delete[] static_cast<std::uint8_t*>(data);
  return 0;
}

}  // namespace

void ConfineBmpDecoder() {
  // No signal handlers of its own: the programs end on signals their way.
  MagickCoreGenesis(nullptr, MagickFalse);
  ExceptionInfo* exception = AcquireExceptionInfo();
  SetMagickSecurityPolicy(kBmpOnlyPolicy, exception);
  DestroyExceptionInfo(exception);
  // A picture that does not fit in memory is refused, never cached on disk
  // (where a killed run would leave it), and the coder's loops run on the
  // calling thread alone: the footprint counts no thread of its.
  SetMagickResourceLimit(DiskResource, 0);
  SetMagickResourceLimit(ThreadResource, 1);
}

std::int64_t BmpDecoderBytes(const BmpHeader& header) {
  const std::int64_t rowBuffer = std::max<std::int64_t>(StoredRowBytes(header), header.width + 256);
  const std::int64_t cache = PixelCacheBytes(header);
  const std::int64_t decoding = rowBuffer * header.height + cache;
  return header.top_down ? std::max(decoding, 2 * cache) : decoding;
}

bool BmpDecoderTakes(const BmpHeader& header) {
  const auto within = [](std::int64_t value, ResourceType resource) {
    return static_cast<MagickSizeType>(value) <= GetMagickResourceLimit(resource);
  };
  return within(header.width, WidthResource) && within(header.height, HeightResource) &&
         within(std::int64_t{header.width} * header.height, AreaResource) &&
         within(BmpDecoderBytes(header), MemoryResource);
}

BmpDecode::BmpDecode(int fd, const BmpHeader& header) : turn_(DecodeTurn()) {
  FileBytes bytes = ReadForDecode(fd, header);
  // The blob owns the bytes from here, and the decoder holds the blob.
  VipsBlob* blob = vips_blob_new(FreeBytes, bytes.data.get(), bytes.size);
  bytes.data.release();
  try {
    picture_ = vips::VImage::magickload_buffer(
        blob, vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
  } catch (...) {
    vips_area_unref(VIPS_AREA(blob));
    throw;
  }
  vips_area_unref(VIPS_AREA(blob));
  if (picture_.width() != header.width || picture_.height() != header.height) {
    picture_ = vips::VImage();
    vips_error("album", "the BMP decoded to another size than its header says");
    throw vips::VError();
  }
}

BmpDecode::~BmpDecode() = default;

}  // namespace album
