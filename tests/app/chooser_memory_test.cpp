// The real file choosers keep nothing between runs: after a save, a load and a merge through Qt's
// own dialogs, Qt's per-user settings file holds no folder history and no last folder.
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "modal_dialog.h"
#include "plimo/platform/qt/choosers.h"
#include "plimo/resources/resource_ids.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

// Every file below the folder with its contents, for the failure message.
std::string Listing(const std::filesystem::path& folder) {
  std::string out;
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    out += entry.path().string() + ":\n" + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
  }
  return out;
}

// Answers the next file chooser with path, as a player typing the name and pressing Enter.
void AnswerChooserWith(const std::string& path, QDialog& d) {
  auto* chooser = qobject_cast<QFileDialog*>(&d);
  ASSERT_NE(chooser, nullptr) << "not a file chooser: " << d.windowTitle().toStdString();
  chooser->selectFile(QString::fromStdString(path));
  d.accept();  // QFileDialog::accept, through the public QDialog slot
}

class ChooserMemoryTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Qt's per-user settings go below this folder unless the choosers keep them from it.
    config_ = dir_ / "config";
    std::filesystem::create_directories(config_);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    realFiles_ = &chooser_;
  }
  std::filesystem::path config_;
  platform::qt::QtFileChooser chooser_;
};

TEST_F(ChooserMemoryTest, SaveLoadAndMergeLeaveNoFolderHistory) {
  ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString(), config_.string());
  OpenWindow();
  std::filesystem::create_directories(dir_ / "games");
  const std::string game = (dir_ / "games" / "one.plm").string();
  Key(Qt::Key_F2);

  {
    OnNextModal save([&](QDialog& d) { AnswerChooserWith(game, d); });
    Window().RunCommand(resources::kCmdGameSave);
    ASSERT_TRUE(save.Seen());
    ASSERT_TRUE(std::filesystem::exists(game));
  }
  {
    OnNextModal load([&](QDialog& d) { AnswerChooserWith(game, d); });
    Window().RunCommand(resources::kCmdGameLoadRestart);
    ASSERT_TRUE(load.Seen());
  }
  {
    const std::string other = (dir_ / "games" / "other.prk").string();
    ranking::RankFile file;
    ranking::RankRecord r;
    r.timeMs = 20'000;
    r.when = {2001, 1, 1, 1, 0, 0, 0, 0};
    r.SetName("a");
    ASSERT_EQ(file.Update(other, std::span<const ranking::RankRecord>(&r, 1)), ranking::kRankOk);
    OnNextModal chooser([&](QDialog& d) { AnswerChooserWith(other, d); }, "Choose Rank File");
    OnNextModal merge(
        [&](QDialog& d) {
          for (auto* b : d.findChildren<QPushButton*>())
            if (b->objectName() == "1014") b->click();
          ASSERT_TRUE(chooser.Seen());
          for (auto* b : d.findChildren<QPushButton*>())
            if (b->objectName() == "1") b->click();
        },
        "Merge Rank File");
    Window().RunCommand(40010);
    ASSERT_TRUE(merge.Seen());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown.back().text, "Successed to merge rank.");
  }
  // Qt writes the history when a chooser closes; nothing of it may be found, in that file or elsewhere.
  const std::string written = Listing(config_);
  EXPECT_TRUE(written.empty()) << written;
  EXPECT_EQ(written.find("games"), std::string::npos);
}

}  // namespace
}  // namespace plimo::app::testing
