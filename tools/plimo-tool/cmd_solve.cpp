// plimo-tool solve: can a position still be cleared, and by which removals.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board_file.h"
#include "commands.h"
#include "plimo/platform/file_io.h"
#include "report.h"
#include "plimo/engine/game.h"
#include "plimo/engine/solver.h"
#include "plimo/savegame/game_file.h"

namespace plimo::tool {
namespace {

// Reads one position, from a board file, a saved game file or a seeded deal, and asks the engine's
// Solver whether it can be emptied within a node and time budget. RunSolve parses the options,
// checks that exactly one source was given, and builds the board either by dealing from a seeded
// generator or through LoadBoardFile or LoadGameFile. Each loader returns a Loaded whose empty
// message means success. The verdict line comes first on stdout, then the removals, and the
// verdict picks exit status 0, 1 or 3, with 2 for any input problem.
constexpr const char* kUsage =
    "usage: plimo-tool solve [--budget-ms N] [--max-nodes N] SOURCE\n"
    "\n"
    "SOURCE is one of\n"
    "  --board FILE   a board file as 'plimo-tool path' reads it (8 lines of 18 PaiIds, -1 empty)\n"
    "  --game FILE    a saved game file: its current position\n"
    "  FILE           either of the two, told apart by the game file's signature\n"
    "  --seed S [--idle-draws K] [--upside-down]\n"
    "                 the first deal 'plimo-tool deal' makes from these options\n"
    "\n"
    "Searches for a sequence of removals that empties the board. The first line is the verdict:\n"
    "'cleared', followed by one line 'C1 R1 C2 R2' per removal in playing order; 'impossible' when\n"
    "the search proved that no sequence exists; 'unknown' when the budget ran out first.\n"
    "--budget-ms limits the search's wall-clock time (default 1000, 0: no limit); --max-nodes limits\n"
    "the positions searched (default 0: no limit).\n";

constexpr const char* kExitHelp =
    "exit status: 0 cleared; 1 impossible; 3 unknown (the budget ran out); 2 the position cannot be\n"
    "read (a wrong or missing argument, a file that cannot be opened, is no board or game file, or\n"
    "holds a kind an odd number of times, more than four times, or a PaiId twice).\n"
    "errors: one line on stderr, \"plimo-tool solve: FILE: MESSAGE: REASON\".\n";

// Every input problem stops the command with status 2: status 1 means "impossible" here.
constexpr int kExitBadInput = kExitCannotRun;
// Kept apart from 0, 1 and 2 so that a script can tell a budget that ran out from a proved result.
constexpr int kExitUnknown = 3;

int Fail(const std::string& message) { return UsageError("solve", message); }

// Outcome of loading: message is the error's headline and reason its detail, both handed to
// Report.
struct Loaded {
  std::string message;  // empty when the position was read
  std::string reason;
};

// The whole text must be one unsigned number in T's range, so "-1", "1e3" and an overflowing value
// all fail.
template <typename T>
bool ParseUnsigned(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

// True only when the file opens and its first kGameMagicBytes bytes equal the game signature; a
// short or unreadable file therefore counts as a board file, whose loader then reports the
// problem.
bool LooksLikeGameFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[savegame::kGameMagicBytes] = {};
  return in.read(magic, sizeof magic) && std::memcmp(magic, savegame::kGameMagic, sizeof magic) == 0;
}

// A board file's position, checked as the game keeps its boards: each kind 0, 2 or 4 times and each
// PaiId at most once.
Loaded LoadBoardFile(const std::string& path, engine::CellArray& board) {
  // A board file problem passes its message and reason through unchanged.
  if (BoardProblem problem = ReadBoardFile(path, board); problem.status != kExitOk) {
    return {problem.message, problem.reason};
  }
  if (std::string problem = engine::SolverBoardProblem(board); !problem.empty()) return {"not a game position", problem};
  std::array<bool, engine::kTiles> seen{};
  // Negative ids are empty cells; any other id met a second time rejects the board.
  for (int32_t id : board) {
    if (id < 0) continue;
    if (seen[id]) return {"not a game position", "PaiId " + std::to_string(id) + " stands twice"};
    seen[id] = true;
  }
  return {};
}

// A saved game's current position: its deal with the history's removals taken off.
Loaded LoadGameFile(const std::string& path, engine::CellArray& board) {
  using savegame::GameFileResult;
  std::vector<uint8_t> bytes;
  // Allowing one byte more than a game file lets an oversized file be told apart from one of the
  // right size without reading all of it.
  if (const uint32_t error = platform::ReadWholeFile(path, bytes, savegame::kGameFileBytes + 1); error != 0) {
    return {savegame::GameFileMessageText(GameFileResult::AccessError), ErrorReason(error)};
  }
  if (bytes.size() != savegame::kGameFileBytes) {
    // A 10-byte file is reported as "10 bytes"; a longer file than a game file is reported only as
    // more than that size, since reading stopped at the limit.
    const std::string size = bytes.size() > savegame::kGameFileBytes ? "more than " + std::to_string(savegame::kGameFileBytes)
                                                                      : std::to_string(bytes.size());
    return {savegame::GameFileMessageText(GameFileResult::AccessError),
            size + " bytes; a game file has " + std::to_string(savegame::kGameFileBytes)};
  }
  savegame::LoadedGame game;
  if (savegame::DecodeGameFile(bytes, game) != GameFileResult::Ok) {
    return {savegame::GameFileMessageText(GameFileResult::IllegalData),
            "its header, counts or tiles fail the game file's checks"};
  }
  board = game.Board;
  return {};
}

}  // namespace

int RunSolve(const Args& args) {
  std::string boardFile, gameFile, anyFile;
  bool haveSeed = false;
  bool upsideDown = false;
  uint32_t seed = 0;
  uint32_t idleDraws = 0;
  // Holds the usage text's defaults until --budget-ms or --max-nodes replace them.
  engine::SolveBudget budget{0, 1000};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kExitHelp, stdout);
      return kExitOk;
    }
    if (arg == "--upside-down") {
      upsideDown = true;
      continue;
    }
    // Any word not starting with -- is the FILE, and a second such word is an error.
    if (arg.rfind("--", 0) != 0) {
      if (!anyFile.empty()) return Fail("more than one FILE given");
      anyFile = arg;
      continue;
    }
    static constexpr const char* kWithValue[] = {"--board", "--game", "--seed", "--idle-draws", "--budget-ms",
                                                 "--max-nodes"};
    // Unknown options are caught before the value check, so they are named as unknown even when
    // they stand last.
    if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) == std::end(kWithValue)) {
      return Fail("unknown option '" + arg + "'");
    }
    if (i + 1 >= args.size()) return Fail(arg + " needs a value");
    const std::string& value = args[++i];
    bool ok = true;
    if (arg == "--board") {
      boardFile = value;
    } else if (arg == "--game") {
      gameFile = value;
    } else if (arg == "--seed") {
      ok = ParseUnsigned(value, seed);
      // Set even when the value fails to parse, but that case returns at once below.
      haveSeed = true;
    } else if (arg == "--idle-draws") {
      ok = ParseUnsigned(value, idleDraws);
    } else if (arg == "--budget-ms") {
      ok = ParseUnsigned(value, budget.maxMs);
    } else {
      ok = ParseUnsigned(value, budget.maxNodes);
    }
    if (!ok) return Fail("bad value '" + value + "' for " + arg);
  }
  const int sources = (boardFile.empty() ? 0 : 1) + (gameFile.empty() ? 0 : 1) + (anyFile.empty() ? 0 : 1) +
                      (haveSeed ? 1 : 0);
  // --idle-draws and --upside-down are not sources; they only modify --seed.
  if (sources != 1) return Fail("give exactly one of --board FILE, --game FILE, FILE or --seed S");
  // An explicit --idle-draws 0 without --seed cannot be told from the default, so it passes.
  if (!haveSeed && (idleDraws != 0 || upsideDown)) return Fail("--idle-draws and --upside-down go with --seed");

  engine::CellArray board{};
  if (haveSeed) {
    engine::Random random(seed);
    // Each idle draw advances the generator once before the deal, so seed S with K draws deals
    // what S deals after K earlier calls to Next.
    for (uint32_t k = 0; k < idleDraws; ++k) random.Next();
    engine::BoardData data = engine::BoardData::Sorted();
    engine::Deal(data, random, upsideDown);
    board = data.Board;
  } else {
    // Routes a bare FILE to the game or board loader by its signature.
    if (!anyFile.empty()) (LooksLikeGameFile(anyFile) ? gameFile : boardFile) = anyFile;
    // The name shown in an error line is whichever file the chosen loader reads.
    const std::string& file = gameFile.empty() ? boardFile : gameFile;
    const Loaded loaded = gameFile.empty() ? LoadBoardFile(boardFile, board) : LoadGameFile(gameFile, board);
    if (!loaded.message.empty()) return Report(kExitBadInput, "solve", file, loaded.message, loaded.reason);
  }

  engine::Solver solver;
  const engine::SolveResult result = solver.Solve(board, budget);
  std::printf("%s\n", engine::SolveVerdictText(result.verdict));
  for (const engine::HistoryEntry& m : result.moves) std::printf("%d %d %d %d\n", m.col1, m.row1, m.col2, m.row2);
  // A verdict value outside these three cases also ends at the unknown status.
  switch (result.verdict) {
    case engine::SolveVerdict::Cleared: return kExitOk;
    case engine::SolveVerdict::Impossible: return kExitRefused;
    case engine::SolveVerdict::Unknown: break;
  }
  return kExitUnknown;
}

}  // namespace plimo::tool
