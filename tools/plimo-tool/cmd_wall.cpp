/*
 * Implements 'wall info' and 'wall render'. Info first tries the file as a bitmap and reads only
 * its header. Only when the loader says the file is not a bitmap does LibraryInfo open it as a
 * resource library, check its signature, refuse marker, base and count strings, and list each
 * picture's id, decoded size, mask and text. Render parses the size, colour and seed, then loads
 * the file through the game's WallpaperLoader driven by a generator from that seed. It composes
 * the background into a buffer, which is encoded as a 24-bit bitmap and written to the output
 * file. Failures go through Report, with loader codes put into words by DibReason and
 * LibraryReason.
 */
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "commands.h"
#include "report.h"
#include "plimo/engine/random.h"
#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/platform/raster.h"
#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"
#include "plimo/render/board_renderer.h"
#include "plimo/render/wallpaper_file.h"
#include "plimo/render/wallpaper_loader.h"

namespace plimo::tool {
namespace {

constexpr const char* kWallUsage =
    "usage: plimo-tool wall info FILE\n"
    "       plimo-tool wall render FILE --size WxH [--stretch] [--back RRGGBB] [--seed S] --out OUT.bmp\n"
    "\n"
    "info: for a bitmap file prints \"bitmap WxH\"; for a wallpaper library its description, base,\n"
    "count and one line per picture (id, size, \"mask\" or \"no mask\", text). Any other file is\n"
    "\"not a wallpaper:\" with the bitmap loader's code (hexadecimal, 0x2000010N) or the library\n"
    "result (3 not a library, 1 not a usable wallpaper library).\n"
    "\n"
    "render: loads FILE as a game start with wallpaper mode 1 does (a library draws its picture\n"
    "with the game's generator seeded with S, default 1), composes the board background of the\n"
    "given size (stretched with --stretch, else centred on the background colour, default 008000)\n"
    "and writes it as a 24-bit bitmap file; prints \"kind N\". A file that does not load gives the\n"
    "plain colour (kind 0) and the reason on stderr.\n"
    "\n";

// Texts are printed on one line, control characters escaped.
std::string Quoted(const std::string& text) {
  // Wraps the text in double quotes and escapes quote and backslash with a backslash; other
  // control bytes below 0x20 become \xNN, while bytes from 0x7F up, including those of multibyte
  // text, pass unchanged.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '"' || c == '\\') (out += '\\') += c;
    else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Hex(uint32_t code) {
  char buf[16];
  // Always eight upper-case hex digits, so 255 prints as 0x000000FF.
  std::snprintf(buf, sizeof buf, "0x%08X", code);
  return buf;
}

// Plain words for a bitmap loader code.
std::string DibReason(uint32_t code) {
  switch (code) {
    case platform::kDibFileTooLarge: return "the file is 4 GiB or larger";
    case platform::kDibTooShort: return "the file is cut short";
    case platform::kDibNotBitmap: return "the file does not begin with BM";
    case platform::kDibBadHeader: return "a header size or bit count the loader does not take";
    case platform::kErrorInvalidParameter: return "a picture the program cannot draw";
    case platform::kErrorNotEnoughMemory: return "the picture is too large";
    // Codes that are not the loader's own fall back to the general error text.
    default: return ErrorReason(code);
  }
}

std::string LibraryReason(int32_t result) {
  switch (result) {
    case render::kWallLibNotLoadable: return "neither a bitmap nor a resource library";
    case render::kWallLibNotUsable: return "no wallpaper signature, or no usable base and count";
    case render::kWallLibPictureMissing: return "the chosen picture is missing";
    // An unrecognised result gives an empty reason.
    default: return "";
  }
}

// A bitmap loader failure: codes of the file's contents are a refusal, the rest (open and read
// failures) mean the file could not be read at all.
int DibFailure(const std::string& command, const std::string& path, uint32_t code) {
  // Treats every code from kDibFileTooLarge through kDibBadHeader, plus the two picture errors, as
  // a problem of the contents and so a refusal; any other code, such as an open failure, means the
  // file could not be read.
  const bool contents = (code >= platform::kDibFileTooLarge && code <= platform::kDibBadHeader) ||
                        code == platform::kErrorInvalidParameter || code == platform::kErrorNotEnoughMemory;
  return Report(contents ? kExitRefused : kExitCannotRun, command, path, "not a wallpaper: " + Hex(code),
                DibReason(code));
}

// Any library result is reported as a refusal under the 'wall info' name.
int LibraryFailure(const std::string& path, int32_t result) {
  return Report(kExitRefused, "wall info", path, "not a wallpaper: library result " + std::to_string(result),
                LibraryReason(result));
}

int LibraryInfo(const std::string& path) {
  platform::ResourceModule library;
  // A file that does not load as a resource library is reported with the not-loadable result.
  if (library.LoadFile(path) != 0) return LibraryFailure(path, render::kWallLibNotLoadable);
  const auto notUsable = [&path] { return LibraryFailure(path, render::kWallLibNotUsable); };
  const auto signature = library.LoadString(render::kWallLibSignatureId);
  if (!signature || *signature != render::kWallLibrarySignature) return notUsable();
  // The mere presence of this string makes the library unusable, whatever its text.
  if (library.LoadString(render::kWallLibRefuseId)) return notUsable();
  const auto baseText = library.LoadString(render::kWallLibBaseId);
  const auto countText = library.LoadString(render::kWallLibCountId);
  if (!baseText || !countText) return notUsable();
  const int64_t base = render::AtoiValue(*baseText);
  const int64_t count = render::AtoiValue(*countText);
  // A zero count is unusable; a negative count is accepted and listed by its magnitude.
  if (count == 0) return notUsable();
  std::printf("library %s\nbase %lld\ncount %lld\n", Quoted(library.LoadString(render::kWallLibTextId).value_or("")).c_str(),
              static_cast<long long>(base), static_cast<long long>(count));
  // The generator's remainder lies between 0 and |count| - 1; ids repeat after 8192 pictures.
  const int64_t pictures = std::min<int64_t>(count < 0 ? -count : count, 65536 / render::kWallLibIdsPerPicture);
  for (int64_t k = 0; k < pictures; ++k) {
    // Picture k takes kWallLibIdsPerPicture ids starting at base, with the picture at the first
    // id, its mask at the next and its text three above.
    const int64_t id = base + render::kWallLibIdsPerPicture * k;
    // An id of 0 is never loaded, and its picture is listed as missing.
    const uint16_t pictureId = render::ResourceIdOf(id);
    const uint16_t maskId = render::ResourceIdOf(id + 1);
    std::optional<std::string> text;
    // The text is looked up only when its id fits the 1..65535 range that a string id can hold.
    if (id + 3 >= 1 && id + 3 <= 0xFFFF) text = library.LoadString(static_cast<uint16_t>(id + 3));
    std::string size = "missing";
    if (pictureId != 0) {
      if (const auto dib = library.LoadBitmap(pictureId)) {
        const platform::DibImage image = platform::DecodePackedDib(*dib);
        // A picture that exists but does not decode is also listed as missing.
        if (image.Ok()) size = std::to_string(image.surface.Width()) + "x" + std::to_string(image.surface.Height());
      }
    }
    bool mask = false;
    if (maskId != 0) {
      if (const auto dib = library.LoadBitmap(maskId)) mask = platform::DecodePackedDib(*dib).Ok();
    }
    // The listing ends with status 0 even when every picture is missing.
    std::printf("%u %s %s %s\n", pictureId, size.c_str(), mask ? "mask" : "no mask", Quoted(text.value_or("")).c_str());
  }
  return 0;
}

int Info(const std::string& path) {
  platform::DibInfoHeader header;
  // Passing null for the pixels asks for the header alone.
  const uint32_t err = render::LoadDibFile(path, nullptr, &header);
  if (err == 0) {
    // The height is widened before it is negated, so even the most negative 32-bit value turns
    // positive; a negative height marks a top-down bitmap.
    const int64_t height = header.biHeight;
    std::printf("bitmap %dx%lld%s\n", header.biWidth, static_cast<long long>(height < 0 ? -height : height),
                height < 0 ? " top-down" : "");
    return 0;
  }
  // Only the not-a-bitmap code leads on to the library attempt; every other loader code ends here.
  if (err != platform::kDibNotBitmap) return DibFailure("wall info", path, err);
  return LibraryInfo(path);
}

// Parses text such as 640x480 or 640X480: two decimal numbers, each 1..kDibMaxSide, joined by x
// with nothing after. strtol also takes leading blanks and a plus sign, and an overflowing number
// is rejected by the upper bound.
bool ParseSize(const std::string& text, int32_t& w, int32_t& h) {
  char* end = nullptr;
  const long a = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || (*end != 'x' && *end != 'X')) return false;
  const char* second = end + 1;
  const long b = std::strtol(second, &end, 10);
  if (end == second || *end != '\0' || a <= 0 || b <= 0 || a > platform::kDibMaxSide || b > platform::kDibMaxSide) {
    return false;
  }
  w = static_cast<int32_t>(a);
  h = static_cast<int32_t>(b);
  return true;
}

bool ParseNumber(const std::string& text, int base, uint32_t max, uint32_t& out) {
  // Needed because strtoull on an empty text stops at the terminator, which would pass the end
  // check as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, base);
  // A leading minus is refused explicitly, since strtoull would wrap it into a large value.
  if (*end != '\0' || text[0] == '-' || v > max) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

int Render(const Args& args) {
  // args[0] is "render" and args[1] the file, so options start at index 2; RunWall has already
  // checked that args[1] exists.
  std::string file = args[1], out;
  int32_t w = 0, h = 0;
  bool stretch = false;
  uint32_t rgb = 0x008000, seed = 1;  // the default background is green either way round
  bool sized = false;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last falls through to the unknown-argument error.
    const bool hasValue = i + 1 < args.size();
    if (a == "--stretch") {
      stretch = true;
    } else if (a == "--size" && hasValue) {
      if (!ParseSize(args[++i], w, h)) return UsageError("wall render", "--size wants WxH, each 1 to 32767");
      sized = true;
    } else if (a == "--back" && hasValue) {
      // The value must be exactly six characters read as hex, so 0000FF is blue and 00FF00 green.
      if (args[i + 1].size() != 6 || !ParseNumber(args[++i], 16, 0xFFFFFF, rgb)) {
        return UsageError("wall render", "--back wants RRGGBB");
      }
    } else if (a == "--seed" && hasValue) {
      if (!ParseNumber(args[++i], 10, 0xFFFFFFFFu, seed)) return UsageError("wall render", "--seed wants 0 to 4294967295");
    } else if (a == "--out" && hasValue) {
      out = args[++i];
    } else {
      return UsageError("wall render", "unknown argument " + a);
    }
  }
  if (!sized || out.empty()) return UsageError("wall render", "wants --size and --out");
  engine::Random random(seed);
  render::WallpaperLoader loader(random);
  render::Wallpaper wall;
  // Loads as the game does in always mode; a file that fails to load leaves wall.kind at None.
  loader.ApWallLoad(render::kWallModeAlways, file, wall);
  // Not loading is no failure here: the game then shows the plain colour, and so does the output.
  if (wall.kind == render::WallKind::None) {
    const uint32_t code = loader.LastDibError();
    // Same split as Info: any code other than not-a-bitmap is explained by the bitmap failure,
    // otherwise by the library result. Report is given status 0 only to print the line, and
    // rendering goes on.
    if (code != platform::kDibNotBitmap) {
      Report(kExitOk, "wall render", file, "not a wallpaper: " + Hex(code), DibReason(code));
    } else {
      const int32_t result = loader.LastLibraryResult();
      Report(kExitOk, "wall render", file, "not a wallpaper: library result " + std::to_string(result),
             LibraryReason(result));
    }
  }
  // Moves RRGGBB into the COLORREF layout, which has red in the low byte: 0x123456 becomes
  // 0x563412.
  const uint32_t colorRef = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  const platform::Pixel back = platform::PixelFromColorRef(colorRef);
  // The buffer starts out filled with the background, so whatever the composition leaves uncovered
  // shows that colour.
  platform::Surface buffer(w, h, back);
  render::ComposeWallBuffer(buffer, wall, back, stretch);
  const std::vector<uint8_t> bmp = platform::EncodeBmpFile24(buffer);
  // A nonzero code from writing ends the command with the cannot-run status and the system's
  // reason.
  if (const uint32_t err = platform::ReplaceFileAtomically(out, bmp)) {
    return Report(kExitCannotRun, "wall render", out, "cannot write", ErrorReason(err));
  }
  // Printed only after a successful write; None prints as 0.
  std::printf("kind %d\n", static_cast<int>(wall.kind));
  return 0;
}

}  // namespace

int RunWall(const Args& args) {
  // --help anywhere among the arguments wins over everything else, even after a subcommand and its
  // file.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kWallUsage, stdout);
      std::fputs(kExitStatusHelp, stdout);
      return kExitOk;
    }
  }
  if (!args.empty() && args[0] == "info") {
    return args.size() == 2 ? Info(args[1]) : UsageError("wall info", "wants exactly one FILE");
  }
  if (!args.empty() && args[0] == "render") {
    return args.size() >= 2 ? Render(args) : UsageError("wall render", "wants a FILE");
  }
  // An empty argument list or any other first word ends here.
  return UsageError("wall", "say info or render");
}

}  // namespace plimo::tool
