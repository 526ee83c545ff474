// The misclick sounds as the player hears them: a private PulseAudio daemon with a null sink plays
// them, and its monitor is recorded and measured.
#include "plimo/platform/qt/sound.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "sound_server_fixture.h"

namespace plimo::platform::qt {
namespace {

using plimo::testing::SoundServer;

struct Heard {
  size_t first = 0, last = 0;  // the first and the last sample above a tenth of the loudest
  int peak = 0;
  double Seconds() const { return static_cast<double>(last - first + 1) / SoundServer::kRecordRate; }
};

Heard Measure(const std::vector<int16_t>& s) {
  Heard h;
  for (const int16_t v : s) h.peak = std::max(h.peak, std::abs(static_cast<int>(v)));
  const int threshold = std::max(h.peak / 10, 1);
  bool found = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(static_cast<int>(s[i])) < threshold) continue;
    if (!found) h.first = i;
    h.last = i;
    found = true;
  }
  return h;
}

// Cycles per second between the first and the last loud sample, from the rising zero crossings.
double Frequency(const std::vector<int16_t>& s, const Heard& h) {
  size_t crossings = 0, firstCrossing = 0, lastCrossing = 0;
  for (size_t i = h.first + 1; i <= h.last; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return static_cast<double>(crossings - 1) * SoundServer::kRecordRate / static_cast<double>(lastCrossing - firstCrossing);
}

// The loud stretches of a recording, split where it stays quiet for 50 ms or more.
std::vector<Heard> Segments(const std::vector<int16_t>& s) {
  constexpr size_t kGap = SoundServer::kRecordRate / 20;
  constexpr int kLoud = 500;
  std::vector<Heard> parts;
  size_t quiet = kGap;
  for (size_t i = 0; i < s.size(); ++i) {
    const int v = std::abs(static_cast<int>(s[i]));
    if (v < kLoud) {
      ++quiet;
      continue;
    }
    if (quiet >= kGap) parts.push_back(Heard{i, i, 0});
    parts.back().last = i;
    parts.back().peak = std::max(parts.back().peak, v);
    quiet = 0;
  }
  return parts;
}

class Sounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<SoundServer>();
    static int argc = 1;
    static char name[] = "sound_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override { ASSERT_TRUE(server_->Ready()) << server_->Failure(); }

  // Records while play runs, then a little longer so the end of the sound is in.
  static std::vector<int16_t> Record(const std::function<void()>& play, std::chrono::milliseconds after) {
    if (!server_->StartRecording()) return {};
    play();
    std::this_thread::sleep_for(after);
    return server_->StopRecording();
  }

  static std::unique_ptr<SoundServer> server_;
};

std::unique_ptr<SoundServer> Sounds::server_;

TEST_F(Sounds, BeepPlaysAnEightHundredHertzToneOfAQuarterSecond) {
  const auto heard = Record([] { Beep(800, 250); }, std::chrono::milliseconds(300));
  const Heard h = Measure(heard);
  ASSERT_GT(h.peak, 3000) << "the tone was not heard (" << heard.size() << " samples recorded)";
  EXPECT_NEAR(h.Seconds(), 0.250, 0.030);
  EXPECT_NEAR(Frequency(heard, h), 800.0, 16.0);
  std::printf("tone heard: %.1f ms at %.1f Hz\n", h.Seconds() * 1000, Frequency(heard, h));
}

TEST_F(Sounds, MessageBeepPlaysTheDesktopsBell) {
  // The theme's bell is a recorded sound, not a tone: what matters is that the server played it.
  const auto heard = Record([] { MessageBeep(); }, std::chrono::milliseconds(1500));
  const Heard h = Measure(heard);
  ASSERT_GT(h.peak, 1000) << "nothing was heard (" << heard.size() << " samples recorded)";
  EXPECT_GT(h.Seconds(), 0.05);
}

TEST_F(Sounds, BothSignalsOfAMisclickFollowEachOther) {
  // The desktop's sound with its pause, then the tone, as the two settings of the game give them.
  const auto heard = Record(
      [] {
        MessageBeep();
        Sleep(250);
        Beep(800, 250);
      },
      std::chrono::milliseconds(300));
  const auto parts = Segments(heard);
  ASSERT_EQ(parts.size(), 2u) << "expected the bell, then the tone";
  const std::vector<int16_t> tone(heard.begin() + static_cast<long>(parts[1].first), heard.end());
  const Heard h = Measure(tone);
  EXPECT_NEAR(h.Seconds(), 0.250, 0.030);
  EXPECT_NEAR(Frequency(tone, h), 800.0, 16.0);
}

// Without a server the signals fall back to the X bell; the pause still keeps the window painted
// and drops the clicks that arrive meanwhile.
TEST(SoundPause, KeepsTimersRunningAndDropsInput) {
  static int argc = 1;
  static char name[] = "sound_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  setenv("PULSE_SERVER", "unix:/nonexistent/plimo-no-server", 1);

  struct Target : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  } target;
  target.show();
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  const auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
  };
  QTimer::singleShot(50, click);
  Sleep(250);
  EXPECT_GT(ticks, 2) << "timers stopped during the pause";
  EXPECT_EQ(target.presses, 0) << "a click during the pause reached the window";

  ticks = 0;
  QTimer::singleShot(50, click);
  Beep(800, 250);  // no server: the bell and the same pause
  EXPECT_GT(ticks, 2);
  EXPECT_EQ(target.presses, 0);

  click();
  EXPECT_EQ(target.presses, 1) << "input after the pause is taken again";
}

}  // namespace
}  // namespace plimo::platform::qt
