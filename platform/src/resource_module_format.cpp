// The container: a 16-byte header ("PLRS", version, header size, entry count, table offset),
// a table of 12-byte entries {type, id, offset, size}, then each entry's data, 4-byte aligned.
#include <algorithm>
#include <set>

#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"
#include "resource_module_bytes.h"

namespace plimo::platform {
namespace {

using detail::ByteReader;
using detail::ByteWriter;

// Checked byte for byte by ParseResourceImage and written first by SerializeResourceImage.
constexpr uint8_t kMagic[4] = {'P', 'L', 'R', 'S'};
constexpr uint16_t kHeaderSize = 16;
// Each table entry is type u16, id u16, offset u32, size u32.
constexpr uint32_t kEntrySize = 12;
// Deeper menus are refused so that a hostile file cannot exhaust the stack.
constexpr int kMaxMenuDepth = 8;

// Flag bits of a menu item; ReadMenuItems rejects any item with another bit set.
constexpr uint8_t kMenuFlagGrayed = 1;
constexpr uint8_t kMenuFlagChecked = 2;

// ---- writing ----

void WriteMenuItems(ByteWriter& out, const std::vector<MenuItem>& items, int depth) {
  // The top level is depth 0, so at most eight levels of popups lie below it; writer and reader
  // share this limit, so every menu written can be read back.
  if (depth > kMaxMenuDepth) {
    out.Fail();
    return;
  }
  // Count marks the writer failed above 65535 items, which makes the whole serialization return
  // empty.
  out.Count(items.size());
  for (const MenuItem& item : items) {
    // Per item: kind u8, flags u8, command u16, then text as a u16 length and bytes, so at least 6
    // bytes, the bound ReadMenuItems uses.
    out.U8(static_cast<uint8_t>(item.kind));
    out.U8(static_cast<uint8_t>((item.grayed ? kMenuFlagGrayed : 0) | (item.checked ? kMenuFlagChecked : 0)));
    out.U16(item.command);
    out.Text(item.text);
    if (item.kind == MenuItem::Kind::kPopup) WriteMenuItems(out, item.children, depth + 1);
  }
}

void WriteRect(ByteWriter& out, const DialogRect& rect) {
  out.I16(rect.x);
  out.I16(rect.y);
  out.I16(rect.width);
  out.I16(rect.height);
}

void WriteDialog(ByteWriter& out, const DialogTemplate& dialog) {
  out.U32(dialog.flags);
  WriteRect(out, dialog.rect);
  out.U16(dialog.fontPointSize);
  out.Text(dialog.caption);
  out.Text(dialog.fontName);
  out.Count(dialog.controls.size());
  for (const DialogControl& control : dialog.controls) {
    out.I32(control.id);
    out.U8(static_cast<uint8_t>(control.kind));
    // Padding byte that ReadDialog reads and ignores. A control is id 4, kind 1, pad 1, flags 4,
    // rect 8 and text of at least 2 bytes: 20 bytes, ReadDialog's minimum.
    out.U8(0);
    out.U32(control.flags);
    WriteRect(out, control.rect);
    out.Text(control.text);
  }
}

void WriteVersion(ByteWriter& out, const VersionInfo& version) {
  const FixedFileInfo& f = version.fixed;
  // The thirteen fields go out in this order, and ReadVersion's list must match it field for
  // field.
  for (uint32_t v : {f.signature, f.structVersion, f.fileVersionMS, f.fileVersionLS, f.productVersionMS,
                     f.productVersionLS, f.fileFlagsMask, f.fileFlags, f.fileOS, f.fileType, f.fileSubtype,
                     f.fileDateMS, f.fileDateLS}) {
    out.U32(v);
  }
  out.Count(version.strings.size());
  for (const auto& [key, value] : version.strings) {
    out.Text(key);
    out.Text(value);
  }
}

void WriteAccelerators(ByteWriter& out, const AcceleratorTable& table) {
  out.Count(table.entries.size());
  for (const Accelerator& a : table.entries) {
    out.U8(a.modifiers);
    // Each entry is exactly 6 bytes: modifiers, padding, key, command; ReadAccelerators requires
    // the data to be exactly count times 6 after the count.
    out.U8(0);
    out.U16(a.virtualKey);
    out.U16(a.command);
  }
}

// An entry's serialized bytes before placement; offsets are assigned only once every entry is
// known.
struct PendingEntry {
  ResourceType type;
  uint16_t id;
  std::vector<uint8_t> data;
};

template <typename Map, typename Writer>
bool AddEntries(std::vector<PendingEntry>& entries, ResourceType type, const Map& map, Writer write) {
  for (const auto& [id, value] : map) {
    ByteWriter out;
    write(out, value);
    // One failing value aborts the whole image; entries already added are discarded by the caller.
    if (!out.Ok()) return false;
    entries.push_back({type, id, std::move(out.Bytes())});
  }
  return true;
}

// ---- reading ----

bool ReadMenuItems(ByteReader& in, std::vector<MenuItem>& items, int depth) {
  if (depth > kMaxMenuDepth) return false;
  const uint16_t count = in.U16();
  // The count is checked against what the remaining bytes can hold before reserve, so a forged
  // count cannot force a large allocation: 12 bytes left allow at most 2 items.
  if (!in.Ok() || count > in.Remaining() / 6) return false;  // an item takes at least 6 bytes
  items.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    MenuItem item;
    const uint8_t kind = in.U8();
    const uint8_t flags = in.U8();
    item.command = in.U16();
    item.text = in.Text();
    // Kinds above kPopup are rejected; a failed text read is caught by Ok here.
    if (!in.Ok() || kind > static_cast<uint8_t>(MenuItem::Kind::kPopup)) return false;
    if ((flags & ~(kMenuFlagGrayed | kMenuFlagChecked)) != 0) return false;
    item.kind = static_cast<MenuItem::Kind>(kind);
    item.grayed = (flags & kMenuFlagGrayed) != 0;
    item.checked = (flags & kMenuFlagChecked) != 0;
    // Children follow their popup item directly, in the order WriteMenuItems wrote them.
    if (item.kind == MenuItem::Kind::kPopup && !ReadMenuItems(in, item.children, depth + 1)) return false;
    items.push_back(std::move(item));
  }
  return in.Ok();
}

// Failures are not checked here: reads after a failure yield 0 and the caller's Ok check rejects
// the record.
DialogRect ReadRect(ByteReader& in) {
  DialogRect rect;
  rect.x = in.I16();
  rect.y = in.I16();
  rect.width = in.I16();
  rect.height = in.I16();
  return rect;
}

bool ReadDialog(ByteReader& in, DialogTemplate& dialog) {
  dialog.flags = in.U32();
  dialog.rect = ReadRect(in);
  dialog.fontPointSize = in.U16();
  dialog.caption = in.Text();
  dialog.fontName = in.Text();
  const uint16_t count = in.U16();
  if (!in.Ok() || count > in.Remaining() / 20) return false;  // a control takes at least 20 bytes
  dialog.controls.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    DialogControl control;
    control.id = in.I32();
    const uint8_t kind = in.U8();
    in.U8();
    control.flags = in.U32();
    control.rect = ReadRect(in);
    control.text = in.Text();
    if (!in.Ok() || kind >= kDialogControlKindCount) return false;
    control.kind = static_cast<DialogControlKind>(kind);
    dialog.controls.push_back(std::move(control));
  }
  return in.Ok();
}

bool ReadVersion(ByteReader& in, VersionInfo& version) {
  FixedFileInfo& f = version.fixed;
  for (uint32_t* field : {&f.signature, &f.structVersion, &f.fileVersionMS, &f.fileVersionLS, &f.productVersionMS,
                          &f.productVersionLS, &f.fileFlagsMask, &f.fileFlags, &f.fileOS, &f.fileType,
                          &f.fileSubtype, &f.fileDateMS, &f.fileDateLS}) {
    *field = in.U32();
  }
  // Records with any other signature are rejected.
  if (!in.Ok() || f.signature != kFixedFileInfoSignature) return false;
  const uint16_t count = in.U16();
  // A pair takes at least 4 bytes, two empty texts.
  if (!in.Ok() || count > in.Remaining() / 4) return false;
  for (uint16_t i = 0; i < count; ++i) {
    std::string key = in.Text();
    std::string value = in.Text();
    // Failed texts are still appended as empty strings; the final Ok check then rejects the whole
    // record.
    version.strings.emplace_back(std::move(key), std::move(value));
  }
  return in.Ok();
}

bool ReadAccelerators(ByteReader& in, AcceleratorTable& table) {
  const uint16_t count = in.U16();
  // Example: count 2 needs exactly 12 more bytes; trailing or missing bytes both reject the table.
  if (!in.Ok() || in.Remaining() != count * 6u) return false;
  for (uint16_t i = 0; i < count; ++i) {
    Accelerator a;
    a.modifiers = in.U8();
    in.U8();
    a.virtualKey = in.U16();
    a.command = in.U16();
    // Only Ctrl, Shift and Alt bits are accepted.
    if ((a.modifiers & ~(kAccelCtrl | kAccelShift | kAccelAlt)) != 0) return false;
    table.entries.push_back(a);
  }
  return in.Ok();
}

// Reads one entry's data into contents; false when it is malformed.
bool ReadEntry(uint16_t type, uint16_t id, std::span<const uint8_t> data, ResourceContents& contents) {
  ByteReader in(data);
  bool ok = true;
  switch (static_cast<ResourceType>(type)) {
    case ResourceType::kString:
      // From pointers, not span iterators: the copy is then one memcpy, not a loop over bytes.
      contents.strings[id] = std::string(data.data(), data.data() + data.size());
      return true;
    case ResourceType::kBitmap:
    case ResourceType::kIcon: {
      if (!InspectDib(data)) return false;
      // Bitmaps and icons are kept byte for byte once InspectDib accepts them.
      auto& map = type == static_cast<uint16_t>(ResourceType::kBitmap) ? contents.bitmaps : contents.icons;
      map[id] = std::vector<uint8_t>(data.data(), data.data() + data.size());
      return true;
    }
    case ResourceType::kMenu:
      // The map slot exists before parsing, but a failure fails the whole image, so the
      // half-filled contents are discarded.
      ok = ReadMenuItems(in, contents.menus[id].items, 0);
      break;
    case ResourceType::kDialog:
      ok = ReadDialog(in, contents.dialogs[id]);
      break;
    case ResourceType::kAccelerator:
      ok = ReadAccelerators(in, contents.accelerators[id]);
      break;
    case ResourceType::kVersion:
      ok = ReadVersion(in, contents.versions[id]);
      break;
    default:
      return true;  // types of later versions are passed over
  }
  // Structured entries must use their data exactly; trailing bytes make the image malformed.
  return ok && in.AtEnd();
}

}  // namespace

// Each map becomes entries in type order, then header, table and 4-byte-aligned data are written.
// An over-long text or count, a DIB InspectDib refuses, a menu too deep or data beyond 32-bit
// offsets makes it return an empty vector.
std::vector<uint8_t> SerializeResourceImage(const ResourceContents& contents) {
  std::vector<PendingEntry> entries;
  const auto raw = [](ByteWriter& out, const std::vector<uint8_t>& dib) {
    if (!InspectDib(dib)) out.Fail();
    out.Raw(dib);
  };
  bool ok = AddEntries(entries, ResourceType::kString, contents.strings,
                       [](ByteWriter& out, const std::string& s) {
                         out.Raw({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
                       }) &&
            AddEntries(entries, ResourceType::kBitmap, contents.bitmaps, raw) &&
            AddEntries(entries, ResourceType::kIcon, contents.icons, raw) &&
            AddEntries(entries, ResourceType::kMenu, contents.menus,
                       [](ByteWriter& out, const Menu& m) { WriteMenuItems(out, m.items, 0); }) &&
            AddEntries(entries, ResourceType::kDialog, contents.dialogs, WriteDialog) &&
            AddEntries(entries, ResourceType::kAccelerator, contents.accelerators, WriteAccelerators) &&
            AddEntries(entries, ResourceType::kVersion, contents.versions, WriteVersion);
  if (!ok) return {};

  ByteWriter out;
  out.Raw(kMagic);
  out.U16(kResourceImageVersion);
  out.U16(kHeaderSize);
  out.U32(static_cast<uint32_t>(entries.size()));
  out.U32(kHeaderSize);
  // Data starts after the table. Example: 3 entries start data at 16 + 36 = 52; a 5-byte first
  // entry there puts the next at 57, rounded up to 60.
  uint64_t offset = kHeaderSize + uint64_t{kEntrySize} * entries.size();
  for (const PendingEntry& e : entries) {
    offset = (offset + 3) & ~uint64_t{3};
    if (offset + e.data.size() > UINT32_MAX) return {};
    out.U16(static_cast<uint16_t>(e.type));
    out.U16(e.id);
    out.U32(static_cast<uint32_t>(offset));
    out.U32(static_cast<uint32_t>(e.data.size()));
    offset += e.data.size();
  }
  for (const PendingEntry& e : entries) {
    while (out.Bytes().size() % 4 != 0) out.U8(0);
    out.Raw(e.data);
  }
  return std::move(out.Bytes());
}

// Entries are parsed into a local ResourceContents and moved to out only when all succeed, so on
// any failure out is left empty.
uint32_t ParseResourceImage(std::span<const uint8_t> image, ResourceContents& out) {
  out = {};
  ByteReader header(image);
  uint8_t magic[4];
  for (uint8_t& b : magic) b = header.U8();
  const uint16_t version = header.U16();
  const uint16_t headerSize = header.U16();
  const uint32_t count = header.U32();
  const uint32_t tableOffset = header.U32();
  // A header larger than 16 bytes is accepted; the count is bounded by the bytes after
  // tableOffset, which keeps the table subspan inside the image.
  const bool headerOk = header.Ok() && std::equal(std::begin(magic), std::end(magic), std::begin(kMagic)) &&
                        version == kResourceImageVersion && headerSize >= kHeaderSize &&
                        tableOffset >= headerSize && tableOffset <= image.size() &&
                        count <= (image.size() - tableOffset) / kEntrySize;
  if (!headerOk) return kErrorBadExeFormat;

  ResourceContents contents;
  std::set<std::pair<uint16_t, uint16_t>> seen;
  ByteReader table(image.subspan(tableOffset, size_t{count} * kEntrySize));
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t type = table.U16();
    const uint16_t id = table.U16();
    const uint32_t offset = table.U32();
    const uint32_t size = table.U32();
    // The sum is taken in 64 bits so offset plus size cannot wrap past the image size.
    if (!table.Ok() || uint64_t{offset} + size > image.size()) return kErrorBadExeFormat;
    // Duplicates are refused even for unknown types that ReadEntry otherwise passes over.
    if (!seen.emplace(type, id).second) return kErrorBadExeFormat;  // one (type, id) once only
    if (!ReadEntry(type, id, image.subspan(offset, size), contents)) return kErrorBadExeFormat;
  }
  out = std::move(contents);
  return kErrorSuccess;
}

}  // namespace plimo::platform
