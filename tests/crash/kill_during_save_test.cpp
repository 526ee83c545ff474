// A writer killed at any moment: a child saves a rank file, a game file and a setting in a loop and
// is killed with SIGKILL at random points, again and again. After each kill every file reads cleanly
// with the content of the last save or an earlier one, and once the parent has saved each file again
// the folder holds the three files and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plimo/engine/board.h"
#include "plimo/engine/game.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/savegame/game_file.h"
#include "plimo/settings/file_reg_backend.h"
#include "plimo/settings/reg_key.h"
#include "scratch_dir.h"

namespace plimo {
namespace {

constexpr settings::RegRoot kRoot = settings::RegRoot::CurrentUser;
constexpr uint32_t kSlowestMs = 1'000'000;

// Save number g of each file. The rank file gets one record a save, each better than the last, so
// after g saves it holds saves g, g-1, ... best first.
ranking::RankRecord RecordOf(uint32_t g) {
  ranking::RankRecord r;
  r.timeMs = kSlowestMs - g;
  r.when = {2026, 12, 6, 12, 21, 0, 0, 0};
  r.SetName("p" + std::to_string(g));
  r.SetVersion(ranking::kRankVersionText);
  return r;
}

savegame::GameFileData GameOf(uint32_t g) {
  return savegame::FromBoardData(engine::BoardData::Sorted(), g);
}

struct Files {
  std::string rank, game, store;
};

// The save count each file shows, or -1 when it does not read cleanly as one of the saves.
int64_t RankSaves(const std::string& path) {
  ranking::RankFile f;
  const int result = f.Read(path);
  if (result == ranking::kRankMissing) return 0;
  if (result != ranking::kRankOk) return -1;
  const auto empty = ranking::EmptyRecord();
  const uint32_t g = f.Slots[0] == empty ? 0 : kSlowestMs - f.Slots[0].timeMs;
  for (uint32_t k = 0; k < ranking::kRankedSlots; ++k) {
    if (f.Slots[k] != (k < g ? RecordOf(g - k) : empty)) return -1;
  }
  return g;
}

int64_t GameSaves(const std::string& path) {
  savegame::LoadedGame game;
  const auto result = savegame::ReadGameFile(path, game);
  if (result == savegame::GameFileResult::AccessError && !std::filesystem::exists(path)) return 0;
  if (result != savegame::GameFileResult::Ok || game.file != GameOf(game.file.ElapsedMs)) return -1;
  return game.file.ElapsedMs;
}

int64_t StoreSaves(const std::string& path) {
  std::ostringstream warnings;
  settings::FileRegBackend backend(path, warnings);
  settings::RegKey key(backend);
  if (key.Open(kRoot, settings::kSettingsKeyPath) != 0) return -1;
  uint32_t kept = 0, saves = 0;
  if (key.ReadDword("Kept", kept) != 0 || kept != 7 || key.ReadDword("Saves", saves) != 0) return -1;
  return warnings.str().empty() ? saves : -1;
}

bool SaveAll(const Files& files, uint32_t g) {
  ranking::RankFile rank;
  const ranking::RankRecord record = RecordOf(g);
  bool ok = g == 0 || rank.Update(files.rank, std::span(&record, 1)) == ranking::kRankOk;
  ok = savegame::WriteGameFile(files.game, GameOf(g)) == savegame::GameFileResult::Ok && ok;
  settings::FileRegBackend backend(files.store);
  settings::RegKey key(backend);
  return key.Create(kRoot, settings::kSettingsKeyPath) == 0 && key.WriteDword("Saves", g) == 0 && ok;
}

// The child: saves 1, 2, ... after the last save the store shows, telling the parent after each.
[[noreturn]] void SaveUntilKilled(const Files& files, int progress) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  uint32_t g = static_cast<uint32_t>(std::max<int64_t>(StoreSaves(files.store), 0));
  for (;;) {
    if (!SaveAll(files, ++g)) ::_exit(1);
    if (::write(progress, "s", 1) != 1) ::_exit(1);
  }
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KillDuringSave, EveryFileReadsAsAnOldOrNewSaveAndNoDebrisOutlivesTheNextSave) {
  constexpr int kKills = 150;
  plimo::testing::ScratchDir dir;
  const Files files{dir.Path("ranks.prk"), dir.Path("game.plm"), dir.Path("Plimo.reg")};
  {
    settings::FileRegBackend backend(files.store);
    settings::RegKey key(backend);
    ASSERT_EQ(key.Create(kRoot, settings::kSettingsKeyPath), 0u);
    ASSERT_EQ(key.WriteDword("Kept", 7), 0u);
    ASSERT_EQ(key.WriteDword("Saves", 0), 0u);
  }
  ASSERT_TRUE(SaveAll(files, 0));

  std::mt19937 random(20261212);
  int64_t last[3] = {0, 0, 0};
  int debrisSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      SaveUntilKilled(files, progress[1]);
    }
    ::close(progress[1]);
    // Let it finish a random number of saves, then kill it at a random point of the next one.
    char c;
    for (int done = std::uniform_int_distribution<int>(0, 2)(random); done > 0; --done) {
      ASSERT_EQ(::read(progress[0], &c, 1), 1) << "the child stopped saving";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed a save: exit " << WEXITSTATUS(status);

    const int64_t now[3] = {RankSaves(files.rank), GameSaves(files.game), StoreSaves(files.store)};
    for (int f = 0; f < 3; ++f) {
      ASSERT_GE(now[f], last[f]) << "file " << f << " does not read as an old or new save";
      last[f] = now[f];
    }
    const std::vector<std::string> expected = {"Plimo.reg", "game.plm", "ranks.prk"};
    if (FolderEntries(dir.Root()) != expected) ++debrisSeen;

    // The next successful save of each file leaves nothing else in the folder.
    ASSERT_TRUE(SaveAll(files, static_cast<uint32_t>(*std::max_element(now, now + 3))));
    ASSERT_EQ(FolderEntries(dir.Root()), expected);
    for (int f = 0; f < 3; ++f) last[f] = std::max(last[f], now[f]);
  }
  EXPECT_GT(last[2], 0) << "the children saved";
  std::printf("%d kills, %lld saves, debris left by %d kills and removed by the next save\n", kKills,
              static_cast<long long>(last[2]), debrisSeen);
}

}  // namespace
}  // namespace plimo
