// Makes the pictures an example configuration names, so that it can be run
// as it stands: synthetic pictures of varied sizes and formats, and a copy of
// the configuration beside them, with a few real photos of the shared corpus
// added when that folder is given.
//
//   make_sample <example config> <folder> [corpus folder]
//
// <folder>/images/ receives the pictures, <folder>/config.xml the copy.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>
#include <vips/vips8>

#include "core/platform/xml_dom.h"

namespace {

namespace fs = std::filesystem;
using vips::VImage;

struct SamplePicture {
  std::string file;
  int width;
  int height;
  double hue;  // 0 ... 1, picks the picture's colours
  bool transparent = false;
};

// A mask of the picture's pixels inside a disc: its centre at shares of the
// width and height, its radius a share of the shorter side.
VImage Disc(const SamplePicture& picture, double centreX, double centreY, double radius) {
  const VImage xy = VImage::xyz(picture.width, picture.height);
  const double cx = picture.width * centreX;
  const double cy = picture.height * centreY;
  const double r = std::min(picture.width, picture.height) * radius;
  return ((xy[0] - cx).pow(2) + (xy[1] - cy).pow(2)).pow(0.5) < r;
}

// A soft diagonal gradient with a bright disc, so scaling and cropping show.
VImage Picture(const SamplePicture& picture) {
  const VImage xy = VImage::xyz(picture.width, picture.height);
  const VImage x = xy[0] / picture.width;
  const VImage y = xy[1] / picture.height;
  const double h = picture.hue;
  const VImage red = (x * 180 + 40 * h + 30);
  const VImage green = (y * 160 + 60 * (1 - h) + 40);
  const VImage blue = ((x + y) * 80 + 120 * h + 20);
  VImage rgb = red.bandjoin(green).bandjoin(blue);
  rgb = Disc(picture, 0.62, 0.4, 0.22).ifthenelse(std::vector<double>{250, 235, 170}, rgb);
  return rgb.cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The same picture with a disc at its centre cut out as transparency.
VImage PictureWithHole(const SamplePicture& picture) {
  const VImage alpha = Disc(picture, 0.5, 0.5, 0.3).ifthenelse(0, 255);
  return Picture(picture).bandjoin(alpha.cast(VIPS_FORMAT_UCHAR));
}

// The pictures an example may name, by file name.
const std::vector<SamplePicture> kPictures = {
    {"harbour.jpg", 1024, 683, 0.1},     {"lighthouse.jpg", 480, 720, 0.3},
    {"dunes.jpg", 1200, 400, 0.5},       {"cafe.jpg", 640, 640, 0.7},
    {"window.png", 500, 375, 0.9, true}, {"tower.jpg", 300, 900, 0.2},
    {"meadow.jpg", 800, 600, 0.4},       {"pier.png", 320, 240, 0.6},
    {"fjord.jpg", 1280, 720, 0.8},       {"market.jpg", 600, 800, 0.15},
    {"garden.jpg", 900, 900, 0.35},      {"tiny.jpg", 64, 48, 0.55},
};

// Real photos the demo adds when the corpus is at hand: file, title.
const std::vector<std::pair<std::string, std::string>> kCorpusPhotos = {
    {"DSCN0010.jpg", "Camera photo"},
    {"portrait_3.jpg", "Portrait"},
    {"BSG1.tiff", "TIFF with alpha"},
    {"Canon_40D.jpg", "Tiny camera JPEG"},
};

// Writes the picture named `file` into `images`; false for a name it does
// not know.
bool WritePicture(const std::string& file, const fs::path& images) {
  const auto known = std::find_if(kPictures.begin(), kPictures.end(),
                                  [&](const SamplePicture& p) { return p.file == file; });
  if (known == kPictures.end()) return false;
  const fs::path path = images / file;
  (known->transparent ? PictureWithHole(*known) : Picture(*known)).write_to_file(path.c_str());
  return true;
}

bool AddPhoto(album::xml::Document& config, const std::string& title, const std::string& path) {
  album::xml::Element photo = config.CreateElement("photo");
  return photo && photo.SetAttribute("title", title) && photo.SetAttribute("path", path) &&
         config.Root().AppendChild(photo);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_sample <example config> <folder> [corpus folder]\n";
    return 2;
  }
  if (VIPS_INIT(argv[0]) != 0) {
    std::cerr << "make_sample: libvips did not start\n";
    return 1;
  }
  const std::string example = argv[1];
  const fs::path folder = argv[2];
  album::xml::Document config = album::xml::Document::Load(example);
  if (!config || !config.Root()) {
    std::cerr << "make_sample: cannot read " << example << "\n";
    return 1;
  }
  const fs::path images = folder / "images";
  fs::create_directories(images);

  int count = 0;
  for (const album::xml::Element& photo : config.Root().Children("photo")) {
    const std::string file = photo.Attribute("path").value_or("");
    if (!WritePicture(file, images)) {
      std::cerr << "make_sample: " << example << " names \"" << file
                << "\", which is not one of the sample's pictures\n";
      return 1;
    }
    ++count;
  }
  if (argc > 3) {
    const fs::path corpus = argv[3];
    for (const auto& [file, title] : kCorpusPhotos) {
      if (!fs::exists(corpus / file)) continue;
      if (!AddPhoto(config, title, fs::absolute(corpus / file).string())) {
        std::cerr << "make_sample: cannot add " << file << "\n";
        return 1;
      }
      ++count;
    }
  }

  const fs::path copy = folder / "config.xml";
  if (!config.Save(copy.string())) {
    std::cerr << "make_sample: cannot write " << copy << "\n";
    return 1;
  }
  std::cout << "sample collection: " << count << " photos in " << folder << "\n";
  return 0;
}
