// The two signals of a misclick: the desktop's sound-theme event and a short tone.
#pragma once

namespace plimo::platform::qt {

// The sound theme's "bell" event through the desktop's sound server; the X bell where no server
// answers. Returns at once.
void MessageBeep();

// A sine tone of the given frequency and length through the sound server, returning when it has
// played; where no server answers, the X bell and a pause of the same length. The window keeps
// painting meanwhile, and mouse and keyboard input that arrives is dropped.
void Beep(unsigned frequencyHz, unsigned durationMs);

// Waits the given time as the misclick signal's pause does: the window keeps painting and its
// timers run, but mouse and keyboard input that arrives meanwhile is dropped, not kept for later.
void Sleep(unsigned durationMs);

}  // namespace plimo::platform::qt
