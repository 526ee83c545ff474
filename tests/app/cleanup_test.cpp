// The clean-up switch: recognising the command line, deleting the rank file and the data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plimo/app/startup.h"
#include "plimo/settings/file_reg_backend.h"
#include "test_printers.h"

namespace plimo::app {
namespace {

using plimo::app::testing::PrintTo;

struct CommandLineCase {
  QStringList arguments;  // after the program name
  bool cleanup;
};

// The switch is accepted only as the sole argument, in any letter case; a longer word, another
// prefix, or an extra argument before or after rejects it.
TEST(CleanupCommandLine, OnlyTheWholeSwitchInAnyCase) {
  const CommandLineCase cases[] = {
      {{"/DEL"}, true},   {{"/del"}, true},  {{"/Del"}, true},       {{"/dEl"}, true},
      {{}, false},        {{""}, false},     {{"/DEL", "x"}, false}, {{"/DELETE"}, false},
      {{"DEL"}, false},   {{"-DEL"}, false}, {{"x", "/DEL"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join('|').toStdString());
    // The program name goes in front because IsCleanupCommandLine is given the whole list, program
    // name first.
    EXPECT_EQ(IsCleanupCommandLine(QStringList{"plimo"} + c.arguments), c.cleanup);
  }
}

struct CleanupCase {
  const char* name;
  std::optional<std::string> rankFileValue;  // stored RankFileName; none: no store file at all
  std::vector<std::string> filesBefore;      // relative to the test folder
  std::vector<std::string> goneAfter;
  std::vector<std::string> keptAfter;
  bool dataFolderKept;
};

class CleanupTest : public ::testing::TestWithParam<CleanupCase> {
 protected:
  void SetUp() override {
    // Each case gets its own folder, named by process id and case name, so runs do not collide;
    // remove_all first clears anything left from an earlier run.
    dir_ = std::filesystem::temp_directory_path() /
           ("plimo_cleanup_" + std::to_string(::getpid()) + "_" + GetParam().name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // "{dir}" stands for the test folder, "{dead}" for the id of a process that has ended.
  std::string Expand(std::string text) const {
    // Each marker is replaced wherever it occurs, with the search restarting from the beginning
    // after every replacement.
    for (const auto& [marker, value] : {std::pair<std::string, std::string>{"{dir}", dir_.string()},
                                        {"{dead}", std::to_string(ended_)}}) {
      for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), value);
    }
    return text;
  }
  static pid_t EndedProcess() {
    // Forks a child that exits at once and reaps it, so the returned id belongs to a process that
    // has ended, as the {dead} marker requires.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }
  std::string StoreText() const {
    // Reads the store as bytes; a missing file gives an empty string, so the no-store case
    // compares equal before and after.
    std::ifstream in(dir_ / "Plimo.reg", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  // Initialised at construction, before SetUp, so Expand can already use it for file names and
  // store values.
  pid_t ended_ = EndedProcess();
};

TEST_P(CleanupTest, DeletesTheRankFileAndAnEmptyDataFolder) {
  const auto& c = GetParam();
  if (c.rankFileValue) {
    // Written in the registry-file text form the backend reads: the section, the version value,
    // then RankFileName.
    std::ofstream(dir_ / "Plimo.reg", std::ios::binary)
        << "[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n\"RankFileName\"=\"" << Expand(*c.rankFileValue)
        << "\"\n";
  }
  for (const auto& f : c.filesBefore) {
    // Parent folders are made first so that nested names such as data/Mine.prk can be written.
    std::filesystem::create_directories((dir_ / Expand(f)).parent_path());
    std::ofstream(dir_ / Expand(f)) << "x";
  }
  const std::string storeBefore = StoreText();

  settings::FileRegBackend store((dir_ / "Plimo.reg").string());
  // Both folders are passed with a trailing slash; the second is the data folder whose removal is
  // checked below.
  RunCleanup(dir_.string() + "/", (dir_ / "data").string() + "/", store);

  for (const auto& f : c.goneAfter) EXPECT_FALSE(std::filesystem::exists(dir_ / Expand(f))) << f;
  for (const auto& f : c.keptAfter) EXPECT_TRUE(std::filesystem::exists(dir_ / Expand(f))) << f;
  EXPECT_EQ(std::filesystem::exists(dir_ / "data"), c.dataFolderKept);
  // The stored settings stay as they were, and no trace log is written.
  EXPECT_EQ(StoreText(), storeBefore);
  for (const auto& e : std::filesystem::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".log");
}

// NamedFileElsewhere keeps data because other files remain in it, EmptyNameDeletesNothing keeps it
// because nothing is deleted, and NoStoreTakesTheDefault shows that without a store the default
// Plimo2.prk in the data folder is removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanupTest,
    ::testing::Values(
        CleanupCase{"NamedFileInDataFolder", "{dir}/data/Mine.prk", {"data/Mine.prk", "data/Mine.prk.lock"},
                    {"data/Mine.prk", "data/Mine.prk.lock"}, {}, false},
        // Temporaries of killed writers ("{dead}": a process that has ended) do not keep the folder.
        CleanupCase{"KilledWritersTemporaries", "{dir}/other/Mine.prk",
                    {"other/Mine.prk.plimo-tmp-{dead}-Ab12Cd", "data/Plimo2.prk.plimo-tmp-{dead}-Xy34Zw"},
                    {"other/Mine.prk.plimo-tmp-{dead}-Ab12Cd", "data/Plimo2.prk.plimo-tmp-{dead}-Xy34Zw"}, {}, false},
        CleanupCase{"NamedFileElsewhere", "{dir}/other/Mine.prk",
                    {"other/Mine.prk", "data/Plimo2.prk", "data/notes.txt"}, {"other/Mine.prk"},
                    {"data/Plimo2.prk", "data/notes.txt"}, true},
        CleanupCase{"NoStoreTakesTheDefault", std::nullopt, {"data/Plimo2.prk"}, {"data/Plimo2.prk"}, {}, false},
        CleanupCase{"EmptyNameDeletesNothing", "", {"data/Plimo2.prk"}, {}, {"data/Plimo2.prk"}, true},
        CleanupCase{"MissingFileAndFolder", "{dir}/data/Gone.prk", {}, {}, {}, false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace plimo::app
