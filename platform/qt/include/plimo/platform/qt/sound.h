// The two signals the game makes: the desktop bell and a short tone.
#pragma once

namespace plimo::platform::qt {

// The desktop's notification bell.
void MessageBeep();

// A tone of the given frequency and length; where no tone generator is reachable, the bell,
// followed by a pause of the same length so the rhythm of play stays the same.
void Beep(unsigned frequencyHz, unsigned durationMs);

// Blocks the calling thread, as the misclick signal's pause does.
void Sleep(unsigned durationMs);

}  // namespace plimo::platform::qt
