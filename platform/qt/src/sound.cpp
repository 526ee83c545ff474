#include "plimo/platform/qt/sound.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <thread>

#include "plimo/platform/tone.h"
#include "sound_server.h"

namespace plimo::platform::qt {
namespace {

// Drops the player's input for as long as it is installed on the application.
class InputDropper final : public QObject {
 public:
  InputDropper() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }
  InputDropper(const InputDropper&) = delete;
  InputDropper& operator=(const InputDropper&) = delete;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      // The pause runs inside the click's handler: the window must not close under it.
      case QEvent::Close:
        return true;
      default:
        return false;
    }
  }
};

// Runs loop with the player's input dropped; timers and painting go on.
void RunDroppingInput(QEventLoop& loop) {
  const InputDropper dropper;
  loop.exec();
}

}  // namespace

void MessageBeep() {
  if (!PlayThemeEvent("bell")) QApplication::beep();
}

void Beep(unsigned frequencyHz, unsigned durationMs) {
  const std::vector<int16_t> tone = SineTone(frequencyHz, durationMs);
  bool played = false;
  if (QCoreApplication::instance() == nullptr) {
    played = PlaySamples(tone, kToneSampleRate);
  } else {
    // The tone blocks until heard, so it plays on a worker while this thread keeps the window painted.
    QEventLoop loop;
    std::thread worker([&] {
      played = PlaySamples(tone, kToneSampleRate);
      QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    RunDroppingInput(loop);
    worker.join();
  }
  if (!played) {
    QApplication::beep();
    Sleep(durationMs);
  }
}

void Sleep(unsigned durationMs) {
  if (QCoreApplication::instance() == nullptr) {
    QThread::msleep(durationMs);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(durationMs), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  RunDroppingInput(loop);
}

}  // namespace plimo::platform::qt
