#include "core/platform/imaging.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vips/vips8>

#include "core/platform/files.h"
#include "core/platform/imaging_guard.h"
#include "core/platform/imaging_library.h"
#include "core/platform/process_limits.h"
#include "core/platform/processors.h"
#include "core/platform/shrunk_picture.h"
#include "core/platform/unique_fd.h"

namespace album {

// Pixels are 0xAARRGGBB words whose bytes must read B, G, R, A in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

using vips::VImage;

// A tiled HEIF picture decodes its tiles on threads of its own, each with a
// decoder thread beside it.
constexpr int kTiledHeifThreads = 8;

// The AV1 decoder starts one thread for each processor it may use, none on
// one; at most one for each processor the system has.
int Av1DecoderThreads(int processors) {
  return processors > 1 ? processors : 0;
}

void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0) throw ImagingError("an image side is 0 or less");
  if (std::int64_t{width} * height > kMaxImagePixels) {
    throw ImagingError("an image of that size cannot be held");
  }
}

std::vector<std::uint32_t> AllocatePixels(int width, int height) {
  CheckSize(width, height);
  try {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    throw ImagingError("out of memory for a bitmap", WriteStatus::kShortOfResources);
  }
}

// What writing a picture the program drew needs: the library's threads, the
// new file, and the room to encode it.
OperationNeeds DrawnPictureNeeds(int width, int height) {
  return {.threads = kLibraryThreadsPerRender,
          .descriptors = kRenderDescriptors,
          .address_space = HeldPictureFootprint(width, height, width, height).address_space};
}

std::vector<double> Rgb(std::uint32_t color) {
  return {static_cast<double>((color >> 16) & 0xFF), static_cast<double>((color >> 8) & 0xFF),
          static_cast<double>(color & 0xFF)};
}

VImage AsSrgb(const VImage& image) {
  return image.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage PlainImage(int width, int height, std::uint32_t color) {
  return AsSrgb(
      VImage::black(width, height, VImage::option()->set("bands", 3)).new_from_image(Rgb(color)));
}

// What the encoder does once the file refuses its bytes (or could not even
// be made): stops, or goes on to the end of the picture, dropping them, so
// that what reads the picture on its way (a thumbnail's sample) sees all of
// it, as when the file takes them.
enum class OnRefusal { kStop, kFinishPicture };

// Where the encoder's bytes go: a descriptor, keeping the reason a write
// failed (the library's own message would not tell a full disk from a bad
// source), or nowhere once the file refused them.
struct JpegSink {
  int fd;
  OnRefusal on_refusal;
  WriteStatus status = WriteStatus::kWritten;
};

gint64 WriteToSink(VipsTargetCustom* /*target*/, const void* data, gint64 length, void* state) {
  JpegSink& sink = *static_cast<JpegSink*>(state);
  if (sink.status == WriteStatus::kWritten) {
    const std::string_view bytes(static_cast<const char*>(data), static_cast<std::size_t>(length));
    sink.status = WriteAll(sink.fd, bytes);
  }
  const bool takes =
      sink.status == WriteStatus::kWritten || sink.on_refusal == OnRefusal::kFinishPicture;
  return takes ? length : -1;
}

vips::VTarget TargetOn(JpegSink& sink) {
  VipsTargetCustom* target = vips_target_custom_new();
  g_signal_connect(target, "write", G_CALLBACK(WriteToSink), &sink);
  return vips::VTarget(VIPS_TARGET(target));
}

// Encodes `image` into `sink`; the sink's status, unless the picture
// itself failed on its way (that tells more than the file's refusal).
WriteStatus EncodeJpeg(const VImage& image, int quality, JpegSink& sink) {
  try {
    // A source's metadata (an orientation above all) must not change how
    // the pixels are shown, so none is written.
    image.jpegsave_target(
        TargetOn(sink),
        VImage::option()->set("Q", std::clamp(quality, 1, 100))->set("strip", true));
  } catch (const vips::VError&) {
    if (sink.status == WriteStatus::kWritten || sink.on_refusal == OnRefusal::kFinishPicture) {
      throw;
    }
    vips_error_clear();
  }
  return sink.status;
}

// Writes an 8-bit sRGB image through the JPEG encoder, whole or not at all.
// The encoder writes straight into the new file: a buffer of the whole
// JPEG would cost a copy and a growing allocation for every photo.
// The file written: `path` pinned to it.
FileAt WriteJpeg(const VImage& image, const FileAt& path, int quality,
                 OnRefusal onRefusal = OnRefusal::kStop) {
  // Looked up on every save; a missing encoder throws.
  [[maybe_unused]] const EncoderClsid encoder = GetEncoderClsid(u"image/jpeg");
  bool encoded = false;
  FileAt replaced;
  const WriteStatus written = ReplaceFileWith(
      path,
      [&](int fd) {
        JpegSink sink{fd, onRefusal};
        encoded = true;
        return EncodeJpeg(image, quality, sink);
      },
      &replaced);
  if (written == WriteStatus::kWritten) return replaced;
  if (!encoded && onRefusal == OnRefusal::kFinishPicture) {
    // No file could be made for it: the picture is drawn to its end all
    // the same, its bytes dropped.
    JpegSink nowhere{-1, onRefusal, written};
    EncodeJpeg(image, quality, nowhere);
  }
  throw ImagingError("cannot write " + path.name(), written);
}

// A regular file opened for reading; a named pipe would hold the open until
// a writer came. A descriptor or memory the system cannot give is a
// shortage; any other failure an unreadable source.
UniqueFd OpenSourceFile(const FileAt& path) {
  UniqueFd fd(openat(path.folder(), path.c_name(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    const WriteStatus status = StatusOfSystemError(errno) == WriteStatus::kShortOfResources
                                   ? WriteStatus::kShortOfResources
                                   : WriteStatus::kLeftOut;
    throw ImagingError("cannot open " + path.name(), status);
  }
  struct stat status {};
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw ImagingError("not a readable image file: " + path.name());
  }
  if (!path.OpensPinnedFile(fd.get())) {
    throw ImagingError("another file stands at " + path.name() + " since it was written");
  }
  return fd;
}

// Opens the file through a byte source, so its name is never read as
// loader options and the format is told from the content.
VImage LoadSequential(const FileAt& path, int shrink) {
  // The source keeps a copy of the descriptor.
  const vips::VSource source = vips::VSource::new_from_descriptor(OpenSourceFile(path).get());
  // The call takes the options over, so they are made only once nothing
  // else can throw.
  vips::VOption* options = VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL);
  if (shrink > 1) options->set("shrink", shrink);
  return VImage::new_from_source(source, "", options);
}

// 8-bit sRGB with three bands, transparent parts laid over `background`.
VImage OpaqueSrgb(VImage image, std::uint32_t background) {
  if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR) {
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  }
  if (image.has_alpha()) {
    image = image.flatten(VImage::option()->set("background", Rgb(background)));
  }
  if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
  if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
  return AsSrgb(image);
}

// EXIF orientations 2 ... 8 turn or mirror the stored picture; every other
// value shows it as stored.
bool IsOriented(int orientation) {
  return orientation >= 2 && orientation <= 8;
}

// Orientations 5 ... 8 turn the picture a quarter, so its sides swap.
bool SwapsSides(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

int OrientationOf(const VImage& image) {
  return image.get_typeof(VIPS_META_ORIENTATION) != 0 ? image.get_int(VIPS_META_ORIENTATION) : 1;
}

void CheckStatus(int status) {
  if (status != 0) throw vips::VError();
}

// Asks for huge pages for the 2 MiB-aligned part of a big buffer: written
// once from start to end, it would otherwise cost a page fault every 4 KiB
// (9,000 for a 12 MP picture), which took longer than decoding it.
void AdviseHugePages(void* data, std::size_t size) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  // Only a hint: where it is refused, the pages come one by one as before.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The whole picture decoded into memory, strip by strip on this thread. The
// decoder works in sequence anyway, and the library's own copy runs worker
// threads whose buffers took a 12 MP photo past twice its 32-bit size.
VImage HeldInMemory(const VImage& image) {
  constexpr int kStripRows = 16;
  VImage held = VImage::new_memory();
  vips_image_init_fields(held.get_image(), image.width(), image.height(), image.bands(),
                         image.format(), VIPS_CODING_NONE, image.interpretation(), image.xres(),
                         image.yres());
  // Allocated here, where a failure shows; writing the first line would
  // allocate without looking.
  CheckStatus(vips_image_write_prepare(held.get_image()));
  AdviseHugePages(VIPS_IMAGE_ADDR(held.get_image(), 0, 0),
                  VIPS_IMAGE_SIZEOF_IMAGE(held.get_image()));
  const vips::VRegion region = vips::VRegion::new_from_image(image);
  for (int top = 0; top < image.height(); top += kStripRows) {
    const int rows = std::min(kStripRows, image.height() - top);
    region.prepare(0, top, image.width(), rows);
    for (int y = top; y < top + rows; ++y) {
      CheckStatus(vips_image_write_line(held.get_image(), y, region.addr(0, y)));
    }
  }
  return held;
}

// The picture as the tag says it is seen. A left-right mirror streams; every
// other turn reads rows out of order, which a sequential decoder refuses, so
// the decoded picture (8-bit, three bands: 3/4 of a 32-bit bitmap) is held
// in memory first.
VImage Upright(VImage image, int orientation) {
  if (!IsOriented(orientation)) return image;
  if (orientation == 2) return image.flip(VIPS_DIRECTION_HORIZONTAL);
  image = HeldInMemory(image);
  switch (orientation) {
    case 3:
      return image.rot(VIPS_ANGLE_D180);
    case 4:
      return image.flip(VIPS_DIRECTION_VERTICAL);
    case 5:
      return image.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL);
    case 6:
      return image.rot(VIPS_ANGLE_D90);
    case 7:
      return image.rot(VIPS_ANGLE_D270).flip(VIPS_DIRECTION_HORIZONTAL);
    default:
      return image.rot(VIPS_ANGLE_D270);
  }
}

// Exactly width x height: resampling may round a side one pixel off, so the
// extra pixel is cut or the last one repeated.
VImage ExactSize(VImage image, int width, int height) {
  if (image.width() > width || image.height() > height) {
    image =
        image.extract_area(0, 0, std::min(width, image.width()), std::min(height, image.height()));
  }
  if (image.width() < width || image.height() < height) {
    image = image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
  }
  return image;
}

VImage WithRing(const VImage& image, std::uint32_t color) {
  const int width = image.width();
  const int height = image.height();
  if (width <= 2 || height <= 2) return PlainImage(width, height, color);
  return image.extract_area(1, 1, width - 2, height - 2)
      .embed(
          1, 1, width, height,
          VImage::option()->set("extend", VIPS_EXTEND_BACKGROUND)->set("background", Rgb(color)));
}

}  // namespace

std::uint32_t OpaqueColor(int colorRef) {
  const auto value = static_cast<std::uint32_t>(colorRef);
  const std::uint32_t red = value & 0xFF;
  const std::uint32_t green = (value >> 8) & 0xFF;
  const std::uint32_t blue = (value >> 16) & 0xFF;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

Bitmap::Bitmap(int width, int height)
    : width_(width), height_(height), pixels_(AllocatePixels(width, height)) {}

Bitmap Bitmap::FromPixels(int width, int height, std::span<const std::uint32_t> pixels) {
  Bitmap bitmap(width, height);
  if (pixels.size() < bitmap.pixels_.size()) throw ImagingError("too few pixels");
  std::transform(pixels.begin(), pixels.begin() + bitmap.pixels_.size(), bitmap.pixels_.begin(),
                 [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
  return bitmap;
}

void Bitmap::Clear(std::uint32_t color) {
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void Bitmap::DrawLine(std::uint32_t color, int x0, int y0, int x1, int y1) {
  // A line wholly beyond one side of the bitmap leaves no pixel.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width_ && x1 >= width_) ||
      (y0 >= height_ && y1 >= height_)) {
    return;
  }
  std::int64_t x = x0;
  std::int64_t y = y0;
  const std::int64_t dx = std::abs(std::int64_t{x1} - x0);
  const std::int64_t dy = -std::abs(std::int64_t{y1} - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? 1 : -1;
  std::int64_t error = dx + dy;
  while (true) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) {
      Row(static_cast<int>(y))[x] = color;
    }
    if (x == x1 && y == y1) break;
    // Past the far side in the direction of travel, no pixel is left.
    if ((stepX > 0 && x >= width_) || (stepX < 0 && x < 0) || (stepY > 0 && y >= height_) ||
        (stepY < 0 && y < 0)) {
      break;
    }
    const std::int64_t doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void Bitmap::DrawRectangle(std::uint32_t color, int x, int y, int w, int h) {
  const auto sum = [](int a, int b) {
    return static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t{a} + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  const int right = sum(x, w);
  const int bottom = sum(y, h);
  DrawLine(color, x, y, right, y);
  DrawLine(color, right, y, right, bottom);
  DrawLine(color, right, bottom, x, bottom);
  DrawLine(color, x, bottom, x, y);
}

namespace {

// The half-open span [start, start + length) cut to [0, limit).
std::pair<int, int> ClipSpan(int start, int length, int limit) {
  const std::int64_t first = std::max<std::int64_t>(start, 0);
  const std::int64_t last = std::min<std::int64_t>(std::int64_t{start} + length, limit);
  return {static_cast<int>(first), static_cast<int>(std::max(first, last))};
}

// The remainder of a / b that lies in 0 ... b - 1.
int FloorMod(std::int64_t a, int b) {
  const std::int64_t remainder = a % b;
  return static_cast<int>(remainder < 0 ? remainder + b : remainder);
}

}  // namespace

void Bitmap::FillRectangle(std::uint32_t color, int x, int y, int w, int h) {
  const auto [left, right] = ClipSpan(x, w, width_);
  const auto [top, bottom] = ClipSpan(y, h, height_);
  for (int row = top; row < bottom; ++row) std::fill(Row(row) + left, Row(row) + right, color);
}

void Bitmap::FillRectangleWithTexture(const Bitmap& texture, int originX, int originY, int x, int y,
                                      int w, int h) {
  const auto [left, right] = ClipSpan(x, w, width_);
  const auto [top, bottom] = ClipSpan(y, h, height_);
  for (int row = top; row < bottom; ++row) {
    const std::uint32_t* source =
        texture.Row(FloorMod(std::int64_t{row} - originY, texture.height_));
    std::uint32_t* target = Row(row);
    for (int column = left; column < right; ++column) {
      target[column] = source[FloorMod(std::int64_t{column} - originX, texture.width_)];
    }
  }
}

void Bitmap::FlipVertical() {
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(Row(top), Row(top) + width_, Row(bottom));
  }
}

void SaveJpeg(const Bitmap& bitmap, const FileAt& path, int quality) {
  Guarded(DrawnPictureNeeds(bitmap.width(), bitmap.height()), [&] {
    // The library only reads the pixels, never writes them.
    auto* pixels = const_cast<std::uint32_t*>(bitmap.Row(0));
    const VImage bgra = VImage::new_from_memory(
        pixels, static_cast<std::size_t>(bitmap.width()) * bitmap.height() * 4, bitmap.width(),
        bitmap.height(), 4, VIPS_FORMAT_UCHAR);
    const VImage rgb = VImage::bandjoin({bgra[2], bgra[1], bgra[0]});
    WriteJpeg(AsSrgb(rgb), path, quality);
  });
}

int RenderThreadsAtMost() {
  return kLibraryThreadsPerRender +
         std::max(kTiledHeifThreads, Av1DecoderThreads(UsableProcessorCount()));
}

SourceImage::SourceImage(FileAt path, int width, int height, int orientation, Decoder decoder,
                         const DecodeTraits& traits)
    : path_(std::move(path)),
      width_(SwapsSides(orientation) ? height : width),
      height_(SwapsSides(orientation) ? width : height),
      orientation_(orientation),
      decoder_(decoder),
      traits_(traits) {}

namespace {

std::string_view StringField(const VImage& image, const char* name) {
  return image.get_typeof(name) != 0 ? std::string_view(image.get_string(name))
                                     : std::string_view();
}

}  // namespace

namespace {

// EXIF orientation 2 mirrors the picture left to right, which streams.
constexpr int kMirrored = 2;

// Copies of the picture, at the bytes a pixel of its header, that a
// whole-picture decoder holds at once at most: its own planes, its frames
// or the file's pixels, the converted picture and the library's copy of it
// (measured: HEVC 6.5, AV1 9.7, WebP 18.5 and GIF 5 bytes a pixel of RGB or
// RGBA). Any other such decoder is given three.
constexpr int kHevcCopies = 3;
constexpr int kAv1Copies = 4;
constexpr int kWebpCopies = 5;
constexpr int kGifCopies = 2;
constexpr int kOtherCopies = 3;

std::int64_t FileBytes(const FileAt& path) {
  struct stat status {};
  return fstatat(path.folder(), path.c_name(), &status, 0) == 0
             ? static_cast<std::int64_t>(status.st_size)
             : 0;
}

bool IsInterlaced(const VImage& header) {
  return header.get_typeof("interlaced") != 0 && header.get_int("interlaced") != 0;
}

// How the header's decoder holds the picture: JPEG, PNG and TIFF stream it
// (a progressive JPEG keeps its coefficients, an interlaced PNG its
// pixels), a HEIF or AVIF decoder holds it whole in several forms, and any
// other decoder is taken to hold it whole, its file read into memory.
DecodeTraits DecodeTraitsOf(const VImage& header, std::int64_t fileBytes) {
  DecodeTraits traits{.width = header.width(), .height = header.height()};
  const std::string_view loader = StringField(header, VIPS_META_LOADER);
  const int pixelBytes = header.bands() * static_cast<int>(vips_format_sizeof(header.format()));
  traits.bytes_per_pixel = pixelBytes;
  // Held whole, with the file read into memory or not.
  const auto whole = [&](int copies, bool fileHeld) {
    traits.hold = DecoderHold::kWholePicture;
    traits.whole_copies = copies;
    traits.file_bytes_held = fileHeld ? fileBytes : 0;
  };
  if (loader == "jpegload_source") {
    if (IsInterlaced(header)) traits.hold = DecoderHold::kCoefficients;
  } else if (loader == "pngload_source") {
    if (IsInterlaced(header)) whole(1, false);
  } else if (loader == "tiffload_source") {
    // A strip may hold the whole picture.
    whole(1, false);
  } else if (loader == "heifload_source") {
    whole(StringField(header, "heif-compression") == "av1" ? kAv1Copies : kHevcCopies, true);
  } else if (loader == "webpload_source") {
    whole(kWebpCopies, true);
  } else if (loader == "gifload_source") {
    whole(kGifCopies, true);
  } else {
    whole(kOtherCopies, true);
  }
  return traits;
}

}  // namespace

SourceImage SourceImage::Open(const FileAt& path) {
  // Reading a header takes the file and the library's copy of it, and a
  // little memory (a few formats read the whole file then: the render's
  // footprint holds it).
  constexpr OperationNeeds kHeaderNeeds{.threads = 0, .descriptors = 2, .address_space = 16 * kMiB};
  return Guarded(kHeaderNeeds, [&] {
    const VImage header = LoadSequential(path, 1);
    if (std::int64_t{header.width()} * header.height() > kMaxImagePixels) {
      throw ImagingError("the image holds too many pixels");
    }
    if (header.width() > kMaxJpegSide || header.height() > kMaxJpegSide) {
      throw ImagingError("the image is wider or taller than a JPEG file can hold");
    }
    const std::string_view loader = StringField(header, VIPS_META_LOADER);
    Decoder decoder = Decoder::kPlain;
    if (loader == "jpegload_source") {
      decoder = Decoder::kShrinkingJpeg;
    } else if (loader == "heifload_source") {
      decoder =
          StringField(header, "heif-compression") == "av1" ? Decoder::kAv1 : Decoder::kTiledHeif;
    }
    const int orientation = OrientationOf(header);
    DecodeTraits traits = DecodeTraitsOf(header, FileBytes(path));
    traits.turned = IsOriented(orientation) && orientation != kMirrored;
    traits.decoder_threads = DecoderThreads(decoder, SystemProcessorCount());
    return SourceImage(path, header.width(), header.height(), orientation, decoder, traits);
  });
}

int ShrinkFactorFor(const ScaledDrawing& drawing) {
  if (drawing.width <= 0 || drawing.height <= 0) return 1;
  const double factor = std::min(static_cast<double>(drawing.cropWidth) / drawing.width,
                                 static_cast<double>(drawing.cropHeight) / drawing.height);
  for (const int shrink : {8, 4, 2}) {
    if (factor >= shrink) return shrink;
  }
  return 1;
}

namespace {

// The top-left crop of `drawing`, measured in a picture shrunk by `shrink`
// (x maps to x / shrink), scaled onto the drawing's whole size.
VImage ScaledCrop(VImage picture, int shrink, const ScaledDrawing& drawing) {
  const double cropWidth = static_cast<double>(drawing.cropWidth) / shrink;
  const double cropHeight = static_cast<double>(drawing.cropHeight) / shrink;
  const int keptWidth = std::min(static_cast<int>(std::ceil(cropWidth)), picture.width());
  const int keptHeight = std::min(static_cast<int>(std::ceil(cropHeight)), picture.height());
  if (keptWidth != picture.width() || keptHeight != picture.height()) {
    picture = picture.extract_area(0, 0, keptWidth, keptHeight);
  }
  const double scaleX = drawing.width / cropWidth;
  const double scaleY = drawing.height / cropHeight;
  if (scaleX != 1.0 || scaleY != 1.0) {
    picture = picture.resize(scaleX, VImage::option()->set("vscale", scaleY));
  }
  return ExactSize(picture, drawing.width, drawing.height);
}

bool HasNoCrop(const ScaledDrawing& drawing) {
  return drawing.cropWidth <= 0 || drawing.cropHeight <= 0;
}

// Where a main image's rows go on their way to the encoder: into a sample,
// before or after the ring is painted on them.
struct SampleTap {
  ShrunkPicture* sample;
  SamplePoint point;
  bool ring;
  std::array<VipsPel, 3> ringColor;
};

void PaintRing(VipsRegion* region, int width, int height, const std::array<VipsPel, 3>& color) {
  const VipsRect sides[] = {
      {0, 0, width, 1}, {0, height - 1, width, 1}, {0, 0, 1, height}, {width - 1, 0, 1, height}};
  for (const VipsRect& side : sides) {
    VipsRect part;
    vips_rect_intersectrect(&region->valid, &side, &part);
    if (!vips_rect_isempty(&part)) vips_region_paint_pel(region, &part, color.data());
  }
}

void AddToSample(ShrunkPicture& sample, const VipsRegion* region) {
  const VipsRect& area = region->valid;
  sample.Add(area.left, area.top, area.width, area.height,
             VIPS_REGION_ADDR(region, area.left, area.top), VIPS_REGION_LSKIP(region));
}

// `picture` read through `generate`, which gets `state` (to outlive every
// evaluation of the result) and a region of the picture for each part.
VImage Relayed(const VImage& picture, VipsGenerateFn generate, void* state) {
  VipsImage* in = picture.get_image();
  VipsImage* out = vips_image_new();
  if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr) != 0 ||
      vips_image_generate(out, vips_start_one, generate, vips_stop_one, in, state) != 0) {
    g_object_unref(out);
    throw vips::VError();
  }
  // The picture lives as long as the image that reads it.
  g_object_ref(in);
  vips_object_local(out, in);
  return VImage(out);
}

// Passes the picture on unchanged (with the ring painted, when asked) and
// shows each part to the sample.
int GenerateTapped(VipsRegion* out, void* sequence, void* /*picture*/, void* state,
                   gboolean* /*stop*/) {
  auto* in = static_cast<VipsRegion*>(sequence);
  const SampleTap& tap = *static_cast<const SampleTap*>(state);
  const VipsRect& area = out->valid;
  if (vips_region_prepare(in, &area) != 0) return -1;
  if (tap.point == SamplePoint::kUnderRing) AddToSample(*tap.sample, in);
  if (tap.ring) {
    vips_region_copy(in, out, &area, area.left, area.top);
    PaintRing(out, out->im->Xsize, out->im->Ysize, tap.ringColor);
  } else if (vips_region_region(out, in, &area, area.left, area.top) != 0) {
    return -1;
  }
  if (tap.point == SamplePoint::kAsWritten) AddToSample(*tap.sample, out);
  return 0;
}

// `picture` (8-bit, three bands) as the encoder reads it through `tap`,
// which must outlive every evaluation of the result.
VImage Tapped(const VImage& picture, const SampleTap& tap) {
  if (picture.bands() != 3 || picture.format() != VIPS_FORMAT_UCHAR ||
      picture.width() != tap.sample->picture_width() ||
      picture.height() != tap.sample->picture_height()) {
    throw ImagingError("the sample does not fit the picture");
  }
  return Relayed(picture, GenerateTapped, const_cast<SampleTap*>(&tap));
}

// Lets a decoder that starts threads of its own begin only when the
// process can still start them, stacks and all: the first part asked of the
// picture decodes it, on a thread of the library's that already runs, so
// the threads are counted right then.
struct DecoderGate {
  explicit DecoderGate(int threadsNeeded) : threads(threadsNeeded) {}

  const int threads;
  std::once_flag checked;
  std::atomic<bool> refused = false;
};

int GenerateGated(VipsRegion* out, void* sequence, void* /*picture*/, void* state,
                  gboolean* /*stop*/) {
  DecoderGate& gate = *static_cast<DecoderGate*>(state);
  std::call_once(gate.checked, [&] { gate.refused = !CanStartThreads(gate.threads); });
  if (gate.refused) {
    vips_error("album", "no threads for the decoder");
    return -1;
  }
  auto* in = static_cast<VipsRegion*>(sequence);
  const VipsRect& area = out->valid;
  if (vips_region_prepare(in, &area) != 0) return -1;
  return vips_region_region(out, in, &area, area.left, area.top);
}

// The sample's cells as an image over its memory, which must outlive it.
VImage SampleImage(const ShrunkPicture& sample) {
  const std::span<const std::uint8_t> pixels = sample.pixels();
  // The library only reads the pixels, never writes them.
  return AsSrgb(VImage::new_from_memory(const_cast<std::uint8_t*>(pixels.data()), pixels.size(),
                                        sample.columns(), sample.rows(), 3, VIPS_FORMAT_UCHAR));
}

std::array<VipsPel, 3> RgbBytes(std::uint32_t color) {
  return {static_cast<VipsPel>((color >> 16) & 0xFF), static_cast<VipsPel>((color >> 8) & 0xFF),
          static_cast<VipsPel>(color & 0xFF)};
}

}  // namespace

// One decode of a source, with what its decoder needs around it: the
// threads that some decoders start of their own (one that cannot start a
// thread aborts the process or waits for ever), counted before they start.
class SourceDecode {
 public:
  explicit SourceDecode(const SourceImage& source)
      : source_(source), gate_(source.decoder_threads()) {}
  SourceDecode(const SourceDecode&) = delete;
  SourceDecode& operator=(const SourceDecode&) = delete;

  // What a render of `source` needs of the process beside the room its
  // caller admitted it with.
  static OperationNeeds NeedsOf(const SourceImage& source) {
    return {.threads = kLibraryThreadsPerRender + source.decoder_threads(),
            .descriptors = kRenderDescriptors};
  }

  // The source's pixels drawn for `drawing`, before any ring; decoded as
  // the result is read, which must happen while this object lives.
  VImage Draw(const ScaledDrawing& drawing) {
    if (HasNoCrop(drawing)) return PlainImage(drawing.width, drawing.height, drawing.background);
    const bool shrinks = source_.decoder_ == SourceImage::Decoder::kShrinkingJpeg;
    const int shrink = shrinks ? ShrinkFactorFor(drawing) : 1;
    VImage decoded = LoadSequential(source_.path(), shrink);
    if (gate_.threads > 0) decoded = Relayed(decoded, GenerateGated, &gate_);
    // Shrunk while decoding, then turned: the crop is measured in the
    // upright picture.
    const VImage picture = Upright(OpaqueSrgb(decoded, drawing.background), source_.orientation_);
    return ScaledCrop(picture, shrink, drawing);
  }

  // Whether the decoder was kept from starting: its threads could not be had.
  bool decoder_refused() const { return gate_.refused; }

 private:
  const SourceImage& source_;
  DecoderGate gate_;
};

int SourceImage::decoder_threads() const {
  return DecoderThreads(decoder_, UsableProcessorCount());
}

int SourceImage::DecoderThreads(Decoder decoder, int processors) {
  switch (decoder) {
    case Decoder::kTiledHeif:
      return kTiledHeifThreads;
    case Decoder::kAv1:
      return Av1DecoderThreads(processors);
    case Decoder::kShrinkingJpeg:
    case Decoder::kPlain:
      break;
  }
  return 0;
}

Footprint SourceImage::FootprintOf(const ScaledDrawing& drawing) const {
  const bool shrinks = decoder_ == Decoder::kShrinkingJpeg && !HasNoCrop(drawing);
  return DecodeFootprint(traits_, shrinks ? ShrinkFactorFor(drawing) : 1, drawing.width,
                         drawing.height);
}

namespace {

// Runs `write` with a decode of `source`, its failures ours: a decoder kept
// from starting is a shortage, like any the system reports.
template <typename Write>
void WithDecode(const SourceImage& source, Write&& write) {
  Guarded(SourceDecode::NeedsOf(source), [&] {
    SourceDecode decode(source);
    try {
      write(decode);
    } catch (const vips::VError&) {
      if (!decode.decoder_refused()) throw;
      vips_error_clear();
      throw ImagingError("no threads for the decoder", WriteStatus::kShortOfResources);
    }
  });
}

}  // namespace

FileAt SaveScaledJpeg(const SourceImage& source, const ScaledDrawing& drawing, const FileAt& path,
                      int quality) {
  CheckSize(drawing.width, drawing.height);
  FileAt written;
  WithDecode(source, [&](SourceDecode& decode) {
    VImage picture = decode.Draw(drawing);
    if (drawing.ring) picture = WithRing(picture, drawing.background);
    written = WriteJpeg(picture, path, quality);
  });
  return written;
}

FileAt SaveScaledJpeg(const SourceImage& source, const ScaledDrawing& drawing, const FileAt& path,
                      int quality, ShrunkPicture& sample, SamplePoint point) {
  CheckSize(drawing.width, drawing.height);
  const SampleTap tap{.sample = &sample,
                      .point = point,
                      .ring = drawing.ring,
                      .ringColor = RgbBytes(drawing.background)};
  FileAt written;
  WithDecode(source, [&](SourceDecode& decode) {
    written =
        WriteJpeg(Tapped(decode.Draw(drawing), tap), path, quality, OnRefusal::kFinishPicture);
  });
  return written;
}

void SaveScaledJpeg(const ShrunkPicture& sample, const ScaledDrawing& drawing, const FileAt& path,
                    int quality) {
  CheckSize(drawing.width, drawing.height);
  if (!sample.complete()) throw ImagingError("the sample misses part of the picture");
  // Drawn within the room its photo's render was admitted with.
  constexpr OperationNeeds kAdmittedNeeds{.threads = kLibraryThreadsPerRender,
                                          .descriptors = kRenderDescriptors};
  Guarded(kAdmittedNeeds, [&] {
    VImage picture = HasNoCrop(drawing)
                         ? PlainImage(drawing.width, drawing.height, drawing.background)
                         : ScaledCrop(SampleImage(sample), sample.factor(), drawing);
    if (drawing.ring) picture = WithRing(picture, drawing.background);
    WriteJpeg(picture, path, quality);
  });
}

namespace {

constexpr ImageCodecInfo kEncoders[] = {
    {EncoderClsid::kJpeg, u"JPEG", u"image/jpeg"},
};

}  // namespace

std::span<const ImageCodecInfo> ImageEncoders() {
  return kEncoders;
}

EncoderClsid GetEncoderClsid(std::u16string_view mimeType) {
  for (const ImageCodecInfo& encoder : ImageEncoders()) {
    if (!WideStringsDiffer(encoder.mimeType, mimeType)) return encoder.clsid;
  }
  throw ImagingError("no encoder for that type");
}

bool WideStringsDiffer(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return true;
  return !std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace album
