// The desktop's sound server, reached through libraries loaded at the first sound so that a game
// that never misclicks never loads them: libcanberra for sound-theme events, the PulseAudio API
// (which PipeWire serves as well) for tones.
#pragma once

#include <cstdint>
#include <vector>

namespace plimo::platform::qt {

// Starts the sound theme's event (for example "bell") and returns at once. False when the library,
// the event or a sound server is missing.
bool PlayThemeEvent(const char* eventId);

// Plays mono 16-bit samples and returns when they have been heard. False when the library or a
// sound server is missing, or the server broke off.
bool PlaySamples(const std::vector<int16_t>& samples, unsigned sampleRate);

}  // namespace plimo::platform::qt
