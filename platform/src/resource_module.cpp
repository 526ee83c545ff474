/*
 * Keeps the parsed contents of one resource container, loaded from a file or an in-memory image,
 * and hands out copies of its strings, bitmaps, icons, menus, accelerators, dialogs and version
 * records by 16-bit id. Each load first resets the module, so a failed load leaves it empty and
 * not loaded. Free functions search a menu tree for a command and a dialog for a control id.
 */
#include "plimo/platform/resource_module.h"

#include "plimo/platform/file_io.h"
#include "plimo/platform/win_error.h"

namespace plimo::platform {
namespace {

// Returns a copy of the stored value, or nullopt when the id is absent.
template <typename Map>
auto Find(const Map& map, uint16_t id) -> std::optional<typename Map::mapped_type> {
  const auto it = map.find(id);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// Depth-first in item order, descending into each popup before later siblings; the result points
// into the vector, so changing that vector invalidates it.
template <typename Item>
Item* FindCommandIn(std::vector<Item>& items, uint16_t command) {
  for (Item& item : items) {
    if (item.kind == MenuItem::Kind::kCommand && item.command == command) return &item;
    if (item.kind == MenuItem::Kind::kPopup) {
      if (Item* found = FindCommandIn(item.children, command)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Reuses the non-const search through const_cast; nothing is written and the result goes back as
// const.
const MenuItem* FindMenuCommand(const Menu& menu, uint16_t command) {
  return FindMenuCommand(const_cast<Menu&>(menu), command);
}

MenuItem* FindMenuCommand(Menu& menu, uint16_t command) { return FindCommandIn(menu.items, command); }

const DialogControl* FindDialogControl(const DialogTemplate& dialog, int32_t id) {
  for (const DialogControl& control : dialog.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// A missing file or folder is reported as a missing module; path_ is recorded only after a
// successful parse.
uint32_t ResourceModule::LoadFile(const std::string& path) {
  *this = ResourceModule();
  std::vector<uint8_t> image;
  const uint32_t err = ReadWholeFile(path, image);
  if (err == kErrorFileNotFound || err == kErrorPathNotFound) return kErrorModNotFound;
  if (err != kErrorSuccess) return err;
  const uint32_t parsed = LoadImage(image);
  if (parsed == kErrorSuccess) path_ = path;
  return parsed;
}

uint32_t ResourceModule::LoadImage(std::span<const uint8_t> image) {
  *this = ResourceModule();
  // ParseResourceImage fills contents_ only on success, so after a failure the module stays empty
  // with loaded_ false.
  const uint32_t err = ParseResourceImage(image, contents_);
  loaded_ = err == kErrorSuccess;
  return err;
}

std::optional<std::string> ResourceModule::LoadString(uint16_t id) const {
  auto text = Find(contents_.strings, id);
  // An empty string reads as missing, the same as an absent id.
  if (text && text->empty()) return std::nullopt;
  return text;
}

std::optional<std::vector<uint8_t>> ResourceModule::LoadBitmap(uint16_t id) const {
  return Find(contents_.bitmaps, id);
}

std::optional<std::vector<uint8_t>> ResourceModule::LoadIcon(uint16_t id) const { return Find(contents_.icons, id); }

std::optional<Menu> ResourceModule::LoadMenu(uint16_t id) const { return Find(contents_.menus, id); }

std::optional<AcceleratorTable> ResourceModule::LoadAccelerators(uint16_t id) const {
  return Find(contents_.accelerators, id);
}

std::optional<DialogTemplate> ResourceModule::LoadDialog(uint16_t id) const { return Find(contents_.dialogs, id); }

std::optional<VersionInfo> ResourceModule::LoadVersionInfo(uint16_t id) const {
  return Find(contents_.versions, id);
}

// Example: a module with strings but no id 7 gives ResourceNameNotFound for string 7, and one with
// no menus gives ResourceTypeNotFound for any menu id. An empty string counts as present here,
// although LoadString returns nullopt for it.
uint32_t ResourceModule::FindError(ResourceType type, uint16_t id) const {
  const auto check = [id](const auto& map) -> uint32_t {
    if (map.empty()) return kErrorResourceTypeNotFound;
    return map.count(id) != 0 ? kErrorSuccess : kErrorResourceNameNotFound;
  };
  switch (type) {
    case ResourceType::kString: return check(contents_.strings);
    case ResourceType::kBitmap: return check(contents_.bitmaps);
    case ResourceType::kIcon: return check(contents_.icons);
    case ResourceType::kMenu: return check(contents_.menus);
    case ResourceType::kDialog: return check(contents_.dialogs);
    case ResourceType::kAccelerator: return check(contents_.accelerators);
    case ResourceType::kVersion: return check(contents_.versions);
  }
  return kErrorResourceTypeNotFound;
}

}  // namespace plimo::platform
