// Writes the demo's sample collection: a dozen synthetic pictures of varied
// sizes and formats, a few real photos when the shared corpus is at hand,
// and a configuration with a framed style.
//
//   make_sample <folder> [corpus folder]
//
// <folder>/images/ receives the pictures, <folder>/config.xml the collection.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>
#include <vips/vips8>

namespace {

namespace fs = std::filesystem;
using vips::VImage;

struct SamplePicture {
  std::string file;
  std::string title;
  int width;
  int height;
  double hue;  // 0 ... 1, picks the picture's colours
  bool transparent = false;
};

// A soft diagonal gradient with a bright disc, so scaling and cropping show.
VImage Picture(const SamplePicture& picture) {
  const VImage xy = VImage::xyz(picture.width, picture.height);
  const VImage x = xy[0] / picture.width;
  const VImage y = xy[1] / picture.height;
  const double h = picture.hue;
  const VImage red = (x * 180 + 40 * h + 30);
  const VImage green = (y * 160 + 60 * (1 - h) + 40);
  const VImage blue = ((x + y) * 80 + 120 * h + 20);
  const double cx = picture.width * 0.62;
  const double cy = picture.height * 0.4;
  const double radius = std::min(picture.width, picture.height) * 0.22;
  const VImage distance = ((xy[0] - cx).pow(2) + (xy[1] - cy).pow(2)).pow(0.5);
  const VImage disc = (distance < radius);
  VImage rgb = red.bandjoin(green).bandjoin(blue);
  rgb = disc.ifthenelse(std::vector<double>{250, 235, 170}, rgb);
  return rgb.cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The same picture with the disc cut out as transparency.
VImage PictureWithHole(const SamplePicture& picture) {
  const VImage rgb = Picture(picture);
  const VImage xy = VImage::xyz(picture.width, picture.height);
  const double cx = picture.width / 2.0;
  const double cy = picture.height / 2.0;
  const double radius = std::min(picture.width, picture.height) * 0.3;
  const VImage distance = ((xy[0] - cx).pow(2) + (xy[1] - cy).pow(2)).pow(0.5);
  const VImage alpha = (distance < radius).ifthenelse(0, 255);
  return rgb.bandjoin(alpha.cast(VIPS_FORMAT_UCHAR));
}

std::string EscapeXml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const char* const kStyle =
    "preset_version=\"1\" preset_name=\"Drop shadow\" preset_desc=\"Framed thumbnails\" "
    "preset_builder=\"make_sample\" font_name=\"Verdana, sans-serif\" font_color=\"3355443\" "
    "font_size1=\"5\" font_size2=\"3\" font_size3=\"2\" font_size4=\"2\" font_size5=\"1\" "
    "photo_quality=\"90\" photo_width=\"800\" photo_height=\"600\" back_color=\"15790320\" "
    "table_columns=\"3\" table_rows=\"2\" table_width=\"190\" table_height=\"170\" "
    "table_spacing=\"6\" table_padding=\"4\" table_back_color=\"14737632\" "
    "table_border_size=\"0\" table_border_style=\"0\" table_border_color=\"8421504\" "
    "table_item_back_color=\"15790320\" thumb_type=\"1\" thumb_style=\"10\" "
    "thumb_width=\"160\" thumb_height=\"120\" thumb_border_size=\"10\" "
    "thumb_border_color=\"5263440\" thumb_back_color=\"15790320\" text_limit=\"18\" "
    "text_limit_type=\"0\"";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_sample <folder> [corpus folder]\n";
    return 2;
  }
  if (VIPS_INIT(argv[0]) != 0) {
    std::cerr << "make_sample: libvips did not start\n";
    return 1;
  }
  const fs::path folder = argv[1];
  const fs::path images = folder / "images";
  fs::create_directories(images);

  const std::vector<SamplePicture> pictures = {
      {"harbour.jpg", "Harbour at dawn", 1024, 683, 0.1},
      {"lighthouse.jpg", "Lighthouse", 480, 720, 0.3},
      {"dunes.jpg", "Dunes & sky", 1200, 400, 0.5},
      {"cafe.jpg", "Café in Bräunlingen", 640, 640, 0.7},
      {"window.png", "Window with a hole", 500, 375, 0.9, true},
      {"tower.jpg", "Tower of Łódź", 300, 900, 0.2},
      {"meadow.jpg", "Meadow, late summer afternoon", 800, 600, 0.4},
      {"pier.png", "Pier", 320, 240, 0.6},
      {"fjord.jpg", "Fjord — Ålesund", 1280, 720, 0.8},
      {"market.jpg", "Market & fruit stall", 600, 800, 0.15},
      {"garden.jpg", "Garden 50% in bloom", 900, 900, 0.35},
      {"tiny.jpg", "Tiny", 64, 48, 0.55},
  };
  std::vector<std::pair<std::string, std::string>> photos;  // title, path
  for (const SamplePicture& picture : pictures) {
    const fs::path file = images / picture.file;
    (picture.transparent ? PictureWithHole(picture) : Picture(picture)).write_to_file(file.c_str());
    photos.emplace_back(picture.title, picture.file);
  }

  if (argc > 2) {
    const fs::path corpus = argv[2];
    const std::vector<std::pair<std::string, std::string>> real = {
        {"DSCN0010.jpg", "Camera photo"},
        {"portrait_3.jpg", "Portrait"},
        {"BSG1.tiff", "TIFF with alpha"},
        {"Canon_40D.jpg", "Tiny camera JPEG"},
    };
    for (const auto& [file, title] : real) {
      if (fs::exists(corpus / file)) {
        photos.emplace_back(title, fs::absolute(corpus / file).string());
      }
    }
  }

  std::ofstream config(folder / "config.xml", std::ios::trunc);
  config << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<collection title=\"Sample &amp; Co. — a demo album\" "
            "desc=\"Pictures made by make_sample\">\n";
  for (const auto& [title, path] : photos) {
    config << "  <photo title=\"" << EscapeXml(title) << "\" path=\"" << EscapeXml(path)
           << "\"/>\n";
  }
  config << "  <style " << kStyle << "/>\n</collection>\n";
  if (!config) {
    std::cerr << "make_sample: cannot write " << (folder / "config.xml") << "\n";
    return 1;
  }
  std::cout << "sample collection: " << photos.size() << " photos in " << folder << "\n";
  return 0;
}
