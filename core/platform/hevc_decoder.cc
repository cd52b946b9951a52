#include "core/platform/hevc_decoder.h"

#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/platform/allocator.h"

namespace album {
namespace {

// Ahead of the HEIF library's own HEVC decoder, whose priority is 100.
constexpr int kPriority = 200;
// One worker thread per decoder, as the HEIF library starts it: the threads
// a HEIF render may take are counted with it.
constexpr int kWorkerThreads = 1;

heif_error Ok() {
  return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

heif_error DecoderError(const char* message) {
  return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, message};
}

struct ContextDeleter {
  void operator()(de265_decoder_context* context) const { de265_free_decoder(context); }
};
using Context = std::unique_ptr<de265_decoder_context, ContextDeleter>;

struct ImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
using Image = std::unique_ptr<heif_image, ImageDeleter>;

Context NewContext() {
  Context context(de265_new_decoder());
  if (context) de265_start_worker_threads(context.get(), kWorkerThreads);
  return context;
}

// The HEIF library hands the stream over as NAL units, each after its size
// in four bytes, most significant first.
heif_error PushUnits(de265_decoder_context* context, const std::uint8_t* bytes, std::size_t size) {
  while (size >= 4) {
    const std::uint32_t length = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                 std::uint32_t{bytes[2]} << 8 | bytes[3];
    if (length > size - 4) return DecoderError("a NAL unit runs past its data");
    const de265_error error =
        de265_push_NAL(context, bytes + 4, static_cast<int>(length), 0, nullptr);
    if (!de265_isOK(error)) return DecoderError(de265_get_error_text(error));
    bytes += 4 + length;
    size -= 4 + length;
  }
  return Ok();
}

// The colour description the stream carries, which the conversion to RGB
// reads where the file gives none.
heif_error CopyColourDescription(const de265_image* picture, heif_image* out) {
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  if (nclx == nullptr) return DecoderError("no memory for a colour profile");
  heif_nclx_color_profile_set_color_primaries(
      nclx, static_cast<std::uint16_t>(de265_get_image_colour_primaries(picture)));
  heif_nclx_color_profile_set_transfer_characteristics(
      nclx, static_cast<std::uint16_t>(de265_get_image_transfer_characteristics(picture)));
  heif_nclx_color_profile_set_matrix_coefficients(
      nclx, static_cast<std::uint16_t>(de265_get_image_matrix_coefficients(picture)));
  nclx->full_range_flag = static_cast<std::uint8_t>(de265_get_image_full_range_flag(picture));
  const heif_error error = heif_image_set_nclx_color_profile(out, nclx);
  heif_nclx_color_profile_free(nclx);
  return error;
}

// The decoded picture as a HEIF image of the same planes.
heif_error ToHeifImage(const de265_image* picture, Image& out) {
  const de265_chroma chroma = de265_get_chroma_format(picture);
  const bool mono = chroma == de265_chroma_mono;
  const heif_chroma heifChroma = mono                         ? heif_chroma_monochrome
                                 : chroma == de265_chroma_420 ? heif_chroma_420
                                 : chroma == de265_chroma_422 ? heif_chroma_422
                                                              : heif_chroma_444;
  heif_image* created = nullptr;
  heif_error error = heif_image_create(
      de265_get_image_width(picture, 0), de265_get_image_height(picture, 0),
      mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr, heifChroma, &created);
  if (error.code != heif_error_Ok) return error;
  Image image(created);
  const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
  for (int channel = 0; channel < (mono ? 1 : 3); ++channel) {
    const int width = de265_get_image_width(picture, channel);
    const int height = de265_get_image_height(picture, channel);
    const int depth = de265_get_bits_per_pixel(picture, channel);
    error = heif_image_add_plane(image.get(), channels[channel], width, height, depth);
    if (error.code != heif_error_Ok) return error;
    int fromStride = 0;
    const std::uint8_t* from = de265_get_image_plane(picture, channel, &fromStride);
    int toStride = 0;
    std::uint8_t* to = heif_image_get_plane(image.get(), channels[channel], &toStride);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * ((depth + 7) / 8);
    for (int row = 0; row < height; ++row) {
      std::memcpy(to + static_cast<std::size_t>(row) * toStride,
                  from + static_cast<std::size_t>(row) * fromStride, rowBytes);
    }
  }
  error = CopyColourDescription(picture, image.get());
  if (error.code == heif_error_Ok) out = std::move(image);
  return error;
}

// What decoding a stream gave: its first picture, and whether the decoder
// met damage on its way (an error, or a warning about the stream).
struct Decoded {
  Image image;
  heif_error error = Ok();
  bool damaged = false;
};

// Decodes what was pushed into `context`. A stream that fails part way
// still gives the picture decoded so far, as the HEIF library's own decoder
// gives it.
Decoded DecodeAll(de265_decoder_context* context) {
  de265_flush_data(context);
  Decoded decoded;
  for (int more = 1; more != 0;) {
    more = 0;
    if (de265_decode(context, &more) != DE265_OK) {
      decoded.damaged = true;
      break;
    }
    // A picture waiting to be taken keeps the decoder asking for more.
    if (const de265_image* picture = de265_get_next_picture(context)) {
      if (!decoded.image && decoded.error.code == heif_error_Ok) {
        decoded.error = ToHeifImage(picture, decoded.image);
      }
      de265_release_next_picture(context);
    }
  }
  while (de265_get_warning(context) != DE265_OK) decoded.damaged = true;
  if (decoded.error.code == heif_error_Ok && !decoded.image) {
    decoded.error = DecoderError("the stream holds no picture");
  }
  return decoded;
}

struct Decoder {
  Context context;
  // What was pushed, to decode it again.
  std::vector<std::uint8_t> stream;
  bool strict = false;
};

const char* PluginName() {
  return "libde265, damaged streams decoded into zeroed memory";
}

void InitPlugin() {}
void DeinitPlugin() {}

int SupportsFormat(heif_compression_format format) {
  return format == heif_compression_HEVC ? kPriority : 0;
}

heif_error NewDecoder(void** decoder) {
  auto own = std::make_unique<Decoder>();
  own->context = NewContext();
  if (!own->context) return DecoderError("no HEVC decoder");
  *decoder = own.release();
  return Ok();
}

void FreeDecoder(void* decoder) {
  delete static_cast<Decoder*>(decoder);
}

void SetStrictDecoding(void* decoder, int flag) {
  static_cast<Decoder*>(decoder)->strict = flag != 0;
}

heif_error PushData(void* decoder, const void* data, size_t size) {
  auto* own = static_cast<Decoder*>(decoder);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  own->stream.insert(own->stream.end(), bytes, bytes + size);
  return PushUnits(own->context.get(), bytes, size);
}

// A damaged stream leaves part of its picture undecoded, and the decoder
// predicts what follows from those pixels, in its own buffers: reused
// memory would show what an earlier photo left there, differently on every
// run. Such a stream is decoded again, with every block the allocator hands
// out zeroed meanwhile, so that it shows the same picture on every run. An
// intact stream, nearly every one, pays nothing for it.
heif_error DecodeImage(void* decoder, heif_image** out) {
  auto* own = static_cast<Decoder*>(decoder);
  Decoded decoded = DecodeAll(own->context.get());
  if (decoded.damaged) {
    decoded = {};
    own->context.reset();
    const ZeroedAllocations zeroed;
    const Context fresh = NewContext();
    if (!fresh) return DecoderError("no HEVC decoder");
    const heif_error pushed = PushUnits(fresh.get(), own->stream.data(), own->stream.size());
    if (pushed.code != heif_error_Ok) return pushed;
    decoded = DecodeAll(fresh.get());
    decoded.damaged = true;
  }
  if (decoded.error.code != heif_error_Ok) return decoded.error;
  if (own->strict && decoded.damaged) return DecoderError("the stream is damaged");
  *out = decoded.image.release();
  return Ok();
}

const heif_decoder_plugin kPlugin{
    .plugin_api_version = 3,
    .get_plugin_name = PluginName,
    .init_plugin = InitPlugin,
    .deinit_plugin = DeinitPlugin,
    .does_support_format = SupportsFormat,
    .new_decoder = NewDecoder,
    .free_decoder = FreeDecoder,
    .push_data = PushData,
    .decode_image = DecodeImage,
    .set_strict_decoding = SetStrictDecoding,
    .id_name = "libde265-zeroed-again",
};

}  // namespace

void UseZeroedHevcDecoder() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    heif_init(nullptr);
    heif_register_decoder_plugin(&kPlugin);
  });
}

}  // namespace album
