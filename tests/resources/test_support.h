// Small helpers shared by the resource tests: sample contents and a scratch folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/platform/resource_module.h"
#include "plimo/rescomp/bmp_file.h"

namespace plimo::testing {

// Builds a placeholder BMP file and converts it into the DIB form that resources hold, 3 x 2
// pixels by default.
inline std::vector<uint8_t> TinyDib(int32_t width = 3, int32_t height = 2) {
  std::vector<uint8_t> dib;
  std::string why;
  rescomp::DibFromBmpFile(rescomp::MakePlaceholderBmp(width, height, 4, 2), dib, why);
  return dib;
}

// One resource of every type, small enough for exhaustive damage sweeps.
inline platform::ResourceContents SampleContents() {
  using platform::MenuItem;
  platform::ResourceContents c;
  c.strings[1] = "PLIMO BitMap Library";
  // An empty string, which lookups must treat as not loaded.
  c.strings[2] = "";
  c.strings[7] = "\tRemain %d";
  c.bitmaps[200] = TinyDib();
  // The icon's id 106 is not a bitmap id, so asking for bitmap 106 must miss.
  c.icons[106] = TinyDib(2, 2);
  MenuItem popup{MenuItem::Kind::kPopup, 0, "&Game", false, false, {}};
  popup.children.push_back({MenuItem::Kind::kCommand, 40004, "&Start\tF2", false, false, {}});
  popup.children.push_back({MenuItem::Kind::kSeparator, 0, "", false, false, {}});
  popup.children.push_back({MenuItem::Kind::kCommand, 40007, "&Restart\tF3", true, false, {}});
  c.menus[105].items.push_back(popup);
  // Two entries, so a lookup must keep both of them.
  c.accelerators[104].entries = {{0x71, 0, 40004}, {'Z', platform::kAccelCtrl, 40008}};
  platform::DialogTemplate dialog;
  dialog.caption = "About";
  dialog.fontName = "MS UI Gothic";
  dialog.fontPointSize = 9;
  dialog.rect = {0, 0, 100, 50};
  dialog.controls.push_back({1008, platform::DialogControlKind::kLabel, 0, "Ver0.00", {1, 2, 3, 4}});
  dialog.controls.push_back({1, platform::DialogControlKind::kPushButton, platform::kCtlDefault, "OK", {5, 6, 7, 8}});
  c.dialogs[110] = dialog;
  platform::VersionInfo version;
  version.fixed.fileVersionMS = 0x0002000D;
  version.strings = {{"ProductName", "Plimo"}};
  c.versions[1] = version;
  return c;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    // The process id separates concurrent test runs, and the per-process counter separates several
    // objects within one run.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("plimo_res_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Copying is barred, so two objects never remove the same folder.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The folder with a trailing slash, as the program directory is given.
  std::string Dir() const { return path_.string() + "/"; }
  // Writes through ReplaceFileAtomically and returns the full path, ready to pass as a file
  // argument.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = Dir() + name;
    platform::ReplaceFileAtomically(path, bytes);
    return path;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace plimo::testing
