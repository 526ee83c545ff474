// wallart OUT.dll [--preview DIR]
// Draws the wallpaper pictures and writes them as a wallpaper library: a resource container with
// the signature string, a description, the first picture id and the picture count, then for
// picture k the bitmap base + 8k, its optional mask base + 8k + 1 and its text base + 8k + 3.
#include <cstdio>
#include <string>

#include "pictures.h"
#include "plimo/platform/file_io.h"
#include "plimo/platform/resource_module.h"

namespace {

constexpr int kBase = 200;

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  const uint32_t err = plimo::platform::ReplaceFileAtomically(path, bytes);
  if (err != 0) std::fprintf(stderr, "wallart: cannot write %s (error %u)\n", path.c_str(), err);
  return err == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, preview;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--preview" && i + 1 < argc) preview = argv[++i];
    else if (out.empty() && !a.empty() && a[0] != '-') out = a;
    else out.clear(), i = argc;
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: wallart OUT.dll [--preview DIR]\n");
    return 2;
  }
  const std::vector<wallart::Picture> pictures = wallart::DrawAllPictures();
  plimo::platform::ResourceContents contents;
  contents.strings[1] = "PLIMO BitMap Library";
  contents.strings[2] = "Plimo Wallpapers: seven quiet pictures drawn for the board.\n\n";
  contents.strings[102] = std::to_string(kBase);
  contents.strings[103] = std::to_string(pictures.size());
  for (size_t k = 0; k < pictures.size(); ++k) {
    const auto id = static_cast<uint16_t>(kBase + 8 * k);
    const wallart::Picture& p = pictures[k];
    contents.bitmaps[id] = wallart::ToDib24(p.canvas);
    if (!p.mask.empty()) contents.bitmaps[static_cast<uint16_t>(id + 1)] = wallart::ToDib1(p.mask, p.canvas.W(), p.canvas.H());
    contents.strings[static_cast<uint16_t>(id + 3)] = p.text;
    if (!preview.empty()) {
      plimo::platform::MakeDirectories(preview);
      if (!Write(preview + "/" + p.name + ".bmp", wallart::BmpFileOf(contents.bitmaps[id]))) return 1;
    }
  }
  const std::vector<uint8_t> image = plimo::platform::SerializeResourceImage(contents);
  if (image.empty()) {
    std::fprintf(stderr, "wallart: the pictures do not fit a resource container\n");
    return 1;
  }
  return Write(out, image) ? 0 : 1;
}
