// The submission dialog against a real plimo-rankd: a fast finish is sent over the network and
// shows up on the ranking page, as a player would see it.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "../server/raw_http.h"
#include "../server/rankd_process.h"
#include "plimo/app/world_rank_hand_over.h"
#include "plimo/ranking/rank_record.h"
#include "plimo/resources/resource_ids.h"
#include "template_dialog.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

// The ranking page shows this finish without its third and last fields, as the second page check
// below expects.
constexpr ranking::RankDateTime kFinished{2025, 6, 0, 1, 20, 15, 30, 0};
constexpr int kOk = 1, kMale = 1003, kComment = 1007, kMail = 1008;

class WorldRankLiveTest : public WindowTest {
 protected:
  // Runs trigger and, once the submission dialog is up, script on it.
  bool WithDialog(const std::function<void()>& trigger, const std::function<void(TemplateDialog&)>& script) {
    // Stays false when trigger returns without the dialog ever appearing, so the assertion fails
    // instead of the test hanging.
    bool shown = false;
    QTimer poll;
    poll.setInterval(5);
    // This fires inside the dialog's modal event loop, because trigger only returns once the
    // dialog closes; the title check skips other modal windows such as message boxes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<TemplateDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || dialog->windowTitle() != "Send to Ranking Server") return;
      // Stopping first keeps the handler from running again while the script's clicks spin nested
      // event loops.
      poll.stop();
      shown = true;
      script(*dialog);
      // Rejecting a dialog the script left open lets trigger return.
      if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    trigger();
    return shown;
  }
};

TEST_F(WorldRankLiveTest, AFastFinishIsSentToARealServerAndRanked) {
  // A per-process path keeps concurrent runs from sharing one database and log.
  const std::string log = (std::filesystem::temp_directory_path() / ("rankd-live-" + std::to_string(::getpid()))).string();
  plimo::testing::RankdProcess server(PLIMO_RANKD_PATH, log + ".sqlite3", log + ".log");
  // A port of zero or less means the server did not start; its first output line is printed to say
  // why.
  ASSERT_GT(server.Port(), 0) << server.FirstLine();
  OpenWindow("\"UserName\"=\"Taro <Fast>\"\n\"ServerName\"=\"" + server.Address() + "\"\n");

  // 61230 ms appears as 01'01.23 in the message and on the page: one minute, one second and 23
  // hundredths.
  const bool shown = WithDialog([&] { Window().WorldRank().ApWorldRankCheck(61230, kFinished); },
                                [](TemplateDialog& d) {
                                  qobject_cast<QAbstractButton*>(d.Control(kMale))->click();
                                  qobject_cast<QLineEdit*>(d.Control(kMail))->setText("taro@example.org");
                                  if (auto* c = d.Control(kComment)) c->setProperty("plainText", "Tom & Jerry");
                                  qobject_cast<QAbstractButton*>(d.Control(kOk))->click();
                                });
  ASSERT_TRUE(shown);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text,
            "There is a message from Server : 00 Thank you! Your time 01'01.23 is now in the world ranking.");
  EXPECT_FALSE(Enabled(resources::kCmdWorldRankRegist)) << "the accepted score no longer waits";

  const std::string page = plimo::testing::Get(server.Port(), "/ktw/plimo/").body;
  // The angle brackets from the stored user name must arrive as entities.
  EXPECT_NE(page.find("<td class=\"name\">Taro &lt;Fast&gt;</td><td class=\"time\">01'01.23</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<td class=\"when\">2025/06/01 20:15:30</td><td class=\"comment\">Tom &amp; Jerry</td>"),
            std::string::npos);
  // The server must exit cleanly before its database, write-ahead and shared-memory files and its
  // log are removed.
  EXPECT_EQ(server.Stop(), 0);
  std::filesystem::remove(log + ".sqlite3");
  std::filesystem::remove(log + ".sqlite3-wal");
  std::filesystem::remove(log + ".sqlite3-shm");
  std::filesystem::remove(log + ".log");
}

}  // namespace
}  // namespace plimo::app::testing
