// Resource modules: strings, menus, accelerators, dialogs, bitmaps, icons and version data
// looked up by 16-bit id from a container file of our own ("PLRS"), the stand-in for a resource
// library. The file is untrusted: loading checks every length and offset and refuses a malformed
// image as a whole, so a loaded module answers every lookup without touching bad data.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace plimo::platform {

// Type numbers follow the platform's resource type numbers.
enum class ResourceType : uint16_t {
  kBitmap = 2,
  kIcon = 3,
  kMenu = 4,
  kDialog = 5,
  kString = 6,
  kAccelerator = 9,
  kVersion = 16,
};

struct MenuItem {
  enum class Kind : uint8_t { kCommand = 0, kSeparator = 1, kPopup = 2 };
  Kind kind = Kind::kCommand;
  uint16_t command = 0;       // kCommand only
  std::string text;           // "&" marks the mnemonic, "&&" a literal "&", "\t" starts the key text
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItem> children;  // kPopup only
  bool operator==(const MenuItem&) const = default;
};

struct Menu {
  std::vector<MenuItem> items;
  bool operator==(const Menu&) const = default;
};

// Depth-first search for the item that sends command; nullptr when there is none.
const MenuItem* FindMenuCommand(const Menu& menu, uint16_t command);
MenuItem* FindMenuCommand(Menu& menu, uint16_t command);

enum AcceleratorModifier : uint8_t { kAccelCtrl = 1, kAccelShift = 2, kAccelAlt = 4 };

// virtualKey is the platform's virtual-key code ('A'..'Z', '0'..'9', 0x70 + n - 1 for Fn).
struct Accelerator {
  uint16_t virtualKey = 0;
  uint8_t modifiers = 0;
  uint16_t command = 0;
  bool operator==(const Accelerator&) const = default;
};

struct AcceleratorTable {
  std::vector<Accelerator> entries;
  bool operator==(const AcceleratorTable&) const = default;
};

// Rectangles of dialogs and controls are in dialog units, as in a template.
struct DialogRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  bool operator==(const DialogRect&) const = default;
};

enum class DialogControlKind : uint8_t {
  kLabel = 0,        // static text
  kGroupBox = 1,
  kPushButton = 2,
  kCheckBox = 3,
  kRadioButton = 4,
  kEdit = 5,
  kIcon = 6,         // static picture that receives an icon
  kFrame = 7,        // empty static area, e.g. a colour swatch
};
inline constexpr uint8_t kDialogControlKindCount = 8;

enum DialogControlFlag : uint32_t {
  kCtlHidden = 1u << 0,
  kCtlDisabled = 1u << 1,
  kCtlDefault = 1u << 2,      // default push button
  kCtlGroup = 1u << 3,        // starts a group (radio buttons)
  kCtlReadOnly = 1u << 4,
  kCtlMultiLine = 1u << 5,
  kCtlSunken = 1u << 6,
  kCtlAlignCenter = 1u << 7,
  kCtlAlignRight = 1u << 8,
  kCtlVCenter = 1u << 9,
};

inline constexpr int32_t kStaticControlId = -1;

struct DialogControl {
  int32_t id = kStaticControlId;
  DialogControlKind kind = DialogControlKind::kLabel;
  uint32_t flags = 0;
  std::string text;
  DialogRect rect;
  bool operator==(const DialogControl&) const = default;
};

enum DialogFlag : uint32_t { kDlgNoSysMenu = 1u << 0 };

struct DialogTemplate {
  std::string caption;
  std::string fontName;
  uint16_t fontPointSize = 0;
  uint32_t flags = 0;
  DialogRect rect;
  std::vector<DialogControl> controls;
  bool operator==(const DialogTemplate&) const = default;
};

// First control with that id; nullptr when there is none.
const DialogControl* FindDialogControl(const DialogTemplate& dialog, int32_t id);

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr uint32_t kFileFlagDebug = 0x1;

// The fixed file information of a version resource, field for field in its stored order.
struct FixedFileInfo {
  uint32_t signature = kFixedFileInfoSignature;
  uint32_t structVersion = 0x00010000;
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
  uint32_t productVersionMS = 0;
  uint32_t productVersionLS = 0;
  uint32_t fileFlagsMask = 0;
  uint32_t fileFlags = 0;
  uint32_t fileOS = 0;
  uint32_t fileType = 0;
  uint32_t fileSubtype = 0;
  uint32_t fileDateMS = 0;   // file time: 100 ns units since 1 January 1601
  uint32_t fileDateLS = 0;
  bool operator==(const FixedFileInfo&) const = default;
};
inline constexpr size_t kFixedFileInfoSize = 52;

struct VersionInfo {
  FixedFileInfo fixed;
  std::vector<std::pair<std::string, std::string>> strings;  // e.g. {"ProductName", "Plimo"}
  bool operator==(const VersionInfo&) const = default;
};

// What a device-independent bitmap (info header + colour table + pixels) says about itself.
struct DibInfo {
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;         // negative: stored top-down
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorCount = 0;    // colour table entries of 4 bytes
  uint32_t pixelOffset = 0;   // from the start of the DIB
  uint32_t stride = 0;        // bytes per row, padded to 4; 0 for run-length coded pixels
  uint32_t pixelBytes = 0;
};

// Checks a DIB with the bitmap decoder's own checks (CheckPackedDib), then keeps what a container
// stores: a 40-byte info header, uncompressed or bit-field pixels of 1, 4, 8, 16, 24 or 32 bits, every
// row whole, or run-length coded pixels (4 or 8 bits) that the decoder reads to their end;
// nullopt otherwise.
std::optional<DibInfo> InspectDib(std::span<const uint8_t> dib);

// Everything a module holds, as plain data: what the compiler writes and the reader yields.
struct ResourceContents {
  std::map<uint16_t, std::string> strings;
  std::map<uint16_t, std::vector<uint8_t>> bitmaps;  // DIBs
  std::map<uint16_t, std::vector<uint8_t>> icons;    // DIBs
  std::map<uint16_t, Menu> menus;
  std::map<uint16_t, AcceleratorTable> accelerators;
  std::map<uint16_t, DialogTemplate> dialogs;
  std::map<uint16_t, VersionInfo> versions;
  bool operator==(const ResourceContents&) const = default;
};

inline constexpr uint16_t kResourceImageVersion = 1;

// The container image of contents. Strings, texts and lists longer than 65535 bytes or entries,
// or bitmaps that InspectDib refuses, are not representable: the result is then empty.
std::vector<uint8_t> SerializeResourceImage(const ResourceContents& contents);

// Reads an image; 0 on success, kErrorBadExeFormat for anything malformed (out is then empty).
uint32_t ParseResourceImage(std::span<const uint8_t> image, ResourceContents& out);

// One loaded resource module. Lookups return copies, which stay valid after the module is gone.
class ResourceModule {
 public:
  // 0, kErrorModNotFound for a missing file or folder, kErrorBadExeFormat for a malformed file,
  // or the error of the read. A failed load leaves the module empty.
  uint32_t LoadFile(const std::string& path);
  uint32_t LoadImage(std::span<const uint8_t> image);

  bool Loaded() const { return loaded_; }
  const std::string& Path() const { return path_; }
  const ResourceContents& Contents() const { return contents_; }

  // An empty string counts as not loaded.
  std::optional<std::string> LoadString(uint16_t id) const;
  std::optional<std::vector<uint8_t>> LoadBitmap(uint16_t id) const;
  std::optional<std::vector<uint8_t>> LoadIcon(uint16_t id) const;
  std::optional<Menu> LoadMenu(uint16_t id) const;
  std::optional<AcceleratorTable> LoadAccelerators(uint16_t id) const;
  std::optional<DialogTemplate> LoadDialog(uint16_t id) const;
  std::optional<VersionInfo> LoadVersionInfo(uint16_t id) const;

  // Why a lookup would fail: 0 when the resource exists, kErrorResourceTypeNotFound when the
  // module has no resource of that type, else kErrorResourceNameNotFound.
  uint32_t FindError(ResourceType type, uint16_t id) const;

 private:
  ResourceContents contents_;
  std::string path_;
  bool loaded_ = false;
};

// The current resource module of the process, from which user-visible resources are taken.
// Not owned; nullptr until the program installs one. Used from the window thread only.
const ResourceModule* CurrentResourceModule();
// Installs module (may be nullptr) and returns the one it replaces.
const ResourceModule* SetCurrentResourceModule(const ResourceModule* module);

// Makes a module current for its own lifetime and then restores the previous one.
class CurrentResourceModuleScope {
 public:
  explicit CurrentResourceModuleScope(const ResourceModule& module)
      : previous_(SetCurrentResourceModule(&module)) {}
  ~CurrentResourceModuleScope() { SetCurrentResourceModule(previous_); }
  CurrentResourceModuleScope(const CurrentResourceModuleScope&) = delete;
  CurrentResourceModuleScope& operator=(const CurrentResourceModuleScope&) = delete;

 private:
  const ResourceModule* previous_;
};

// Lookups in the current module; nothing when no module is current.
std::optional<std::string> LoadString(uint16_t id);
std::optional<std::vector<uint8_t>> LoadBitmap(uint16_t id);
std::optional<std::vector<uint8_t>> LoadIcon(uint16_t id);
std::optional<Menu> LoadMenu(uint16_t id);
std::optional<DialogTemplate> LoadDialog(uint16_t id);

}  // namespace plimo::platform
