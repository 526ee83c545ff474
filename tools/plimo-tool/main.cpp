// plimo-tool: inspection and scripting companion of the game.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "commands.h"
#include "report.h"

namespace {

// Dispatches on the first argument. Help words and --version are answered directly, and any other
// word is looked up by exact name in the kSubcommands table, whose run function gets the remaining
// arguments. No argument at all, or an unknown name, prints the usage or an error to stderr and
// returns the cannot-run status.
struct Subcommand {
  const char* name;
  const char* summary;
  int (*run)(const plimo::tool::Args&);
};

// The order here is the order of the help listing, and the first entry whose name matches is run.
constexpr Subcommand kSubcommands[] = {
    {"deal", "deal games from a seed and print boards, faces and the hint cursor", plimo::tool::RunDeal},
    {"path", "print the path code joining two cells of a board file", plimo::tool::RunPath},
    {"rank", "show, add to and merge rank files", plimo::tool::RunRank},
    {"game", "show a saved game file", plimo::tool::RunGame},
    {"wall", "inspect a wallpaper file and render the board background it gives", plimo::tool::RunWall},
    {"solve", "tell whether a position can be cleared, and print the removals that clear it", plimo::tool::RunSolve},
    {"score", "make, decode, build and send world-ranking score forms", plimo::tool::RunScore},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: plimo-tool <command> [options]\n\ncommands:\n");
  // Names are padded to six columns so that the summaries line up.
  for (const auto& c : kSubcommands) std::fprintf(out, "  %-6s %s\n", c.name, c.summary);
  std::fprintf(out, "\n'plimo-tool <command> --help' describes one command; 'plimo-tool --version' prints the\n"
                    "version.\n\n%s", plimo::tool::kExitStatusHelp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return plimo::tool::kExitCannotRun;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return plimo::tool::kExitOk;
  }
  if (name == "--version") {
    std::printf("plimo-tool (Plimo) %s\n", PLIMO_VERSION);
    return plimo::tool::kExitOk;
  }
  for (const auto& c : kSubcommands) {
    // argv[2] onward becomes the subcommand's Args; the program path and the command name are
    // dropped.
    if (name == c.name) return c.run(plimo::tool::Args(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "plimo-tool: unknown command '%s' (see 'plimo-tool --help')\n", argv[1]);
  return plimo::tool::kExitCannotRun;
}
