// Closing the window: nothing is asked, and the placement is kept only when the option asks for it.
#include <QApplication>
#include <QScreen>
#include <fstream>
#include <sstream>

#include "plimo/resources/resource_ids.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using plimo::app::testing::PrintTo;

struct CloseCase {
  const char* name;
  bool savePosition;
  bool byExitCommand;  // else the close box
};

class ClosingTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {
 protected:
  std::string StoreText() const {
    std::ifstream in(StorePath(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_P(ClosingTest, PlacementIsKeptOnlyWhenAsked) {
  const auto& c = GetParam();
  OpenWindow(std::string("\"SavePositon\"=dword:") + (c.savePosition ? "1" : "0") +
             "\n\"WindowLeft\"=dword:1e\n\"WindowTop\"=dword:28\n\"WindowWidth\"=dword:2bc\n"
             "\"WindowHeight\"=dword:208\n");  // 30, 40, 700 x 520
  const QRect opened = Window().geometry();
  const QPoint openedAt = Window().pos();
  // A game in progress, a pair on its way out: closing still asks nothing.
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  Click(pair->first);
  Click(pair->second);
  const std::string storedBefore = StoreText();

  if (c.byExitCommand) {
    Window().RunCommand(resources::kCmdExit);
  } else {
    Window().close();
  }
  EXPECT_FALSE(Window().isVisible());
  EXPECT_TRUE(messages_.shown.empty());

  if (!c.savePosition) {
    EXPECT_EQ(StoreText(), storedBefore);
    return;
  }
  // The next start opens the same window at the same place.
  OpenWindow();
  EXPECT_EQ(Window().pos(), openedAt);
  EXPECT_EQ(Window().geometry(), opened);
  EXPECT_EQ(context_->settings.WindowLeft, openedAt.x());
  EXPECT_EQ(context_->settings.WindowTop, openedAt.y());
}

TEST_F(WindowTest, AStoredSizeBeyondTheDesktopIsBoundedByIt) {
  OpenWindow("\"SavePositon\"=dword:1\n\"WindowWidth\"=dword:7fff\n\"WindowHeight\"=dword:7fff\n");
  const QSize desktop = QApplication::primaryScreen()->virtualSize();
  EXPECT_LE(Window().width(), std::max(desktop.width(), Window().minimumWidth()));
  EXPECT_LE(Window().height(), std::max(desktop.height(), Window().minimumHeight()));
  EXPECT_GE(Window().width(), Window().minimumWidth());
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest,
                         ::testing::Values(CloseCase{"ExitSaves", true, true}, CloseCase{"CloseBoxSaves", true, false},
                                           CloseCase{"ExitWithoutOption", false, true},
                                           CloseCase{"CloseBoxWithoutOption", false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace plimo::app::testing
