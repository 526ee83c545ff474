// rescomp SCRIPT -o OUT [--cpp FILE --namespace NS --symbol NAME] [-I DIR]...
// rescomp --placeholder OUT.bmp WIDTH HEIGHT BITS CELL_WIDTH
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/rescomp/bmp_file.h"
#include "plimo/rescomp/resource_script.h"

namespace {

// Prints both command forms and returns 2. Callers hand this straight back from main as the exit
// status for a bad command line.
int Usage() {
  std::fprintf(stderr,
               "usage: rescomp SCRIPT -o OUT [--cpp FILE --namespace NS --symbol NAME] [-I DIR]...\n"
               "       rescomp --placeholder OUT.bmp WIDTH HEIGHT BITS CELL_WIDTH\n");
  return 2;
}

// ReplaceFileAtomically returns 0 on success. Any other value is a platform error number, which is
// printed before false is returned.
bool Write(const std::string& path, std::span<const uint8_t> bytes) {
  const uint32_t err = plimo::platform::ReplaceFileAtomically(path, bytes);
  if (err != 0) std::fprintf(stderr, "rescomp: cannot write %s (error %u)\n", path.c_str(), err);
  return err == 0;
}

// args still holds "--placeholder" at index 0, so six entries means OUT, WIDTH, HEIGHT, BITS and
// CELL_WIDTH.
int Placeholder(const std::vector<std::string>& args) {
  if (args.size() != 6) return Usage();
  // strtol is given no end pointer, so text that is not a number becomes 0 with no error raised
  // here.
  const auto number = [](const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); };
  const auto bmp = plimo::rescomp::MakePlaceholderBmp(number(args[2]), number(args[3]),
                                                      static_cast<uint16_t>(number(args[4])), number(args[5]));
  // An empty bitmap is taken as "this size or depth is not supported" and gives exit 1, not 2.
  if (bmp.empty()) {
    std::fprintf(stderr, "rescomp: unsupported placeholder size or depth\n");
    return 1;
  }
  return Write(args[1], bmp) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // --placeholder is recognized only as the very first argument.
  if (!args.empty() && args[0] == "--placeholder") return Placeholder(args);

  std::string script, output, cppOut, ns = "plimo::resources::generated", symbol = "kResourceImage";
  std::vector<std::string> dirs;
  // An option takes the next argument only when there is one. Otherwise it falls to the last
  // branch and prints usage. Only the first word not starting with '-' becomes the script.
  // Example: "a.rc b.rc -o x" stops at "b.rc" with usage.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) output = args[++i];
    else if (a == "--cpp" && hasValue) cppOut = args[++i];
    else if (a == "--namespace" && hasValue) ns = args[++i];
    else if (a == "--symbol" && hasValue) symbol = args[++i];
    else if (a == "-I" && hasValue) dirs.push_back(args[++i]);
    else if (!a.empty() && a[0] != '-' && script.empty()) script = a;
    else return Usage();
  }
  // A script and at least one of -o or --cpp are required.
  if (script.empty() || (output.empty() && cppOut.empty())) return Usage();

  const auto result = plimo::rescomp::CompileScriptFile(script, dirs);
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return 1;
  }
  const auto image = plimo::platform::SerializeResourceImage(result.contents);
  // SerializeResourceImage returns an empty image when the contents do not fit the container.
  if (image.empty()) {
    std::fprintf(stderr, "rescomp: %s: a text or list is too long for the container\n", script.c_str());
    return 1;
  }
  // The binary image is written before the C++ source, so a failed -o write exits before --cpp is
  // attempted.
  if (!output.empty() && !Write(output, image)) return 1;
  if (!cppOut.empty()) {
    const std::string source = plimo::rescomp::EmbedAsCpp(image, ns, symbol);
    // The generated text is passed as raw bytes, with no conversion.
    if (!Write(cppOut, {reinterpret_cast<const uint8_t*>(source.data()), source.size()})) return 1;
  }
  return 0;
}
