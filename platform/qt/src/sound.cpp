#include "plimo/platform/qt/sound.h"

#include <QApplication>
#include <QThread>

namespace plimo::platform::qt {

void MessageBeep() { QApplication::beep(); }

void Beep(unsigned /*frequencyHz*/, unsigned durationMs) {
  // Desktop sessions give us no speaker to drive: the bell stands in for the tone.
  QApplication::beep();
  Sleep(durationMs);
}

void Sleep(unsigned durationMs) { QThread::msleep(durationMs); }

}  // namespace plimo::platform::qt
