// The samples of the misclick tone: a sine wave of one frequency and length, mono, signed 16 bits.
#pragma once

#include <cstdint>
#include <vector>

namespace plimo::platform {

inline constexpr unsigned kToneSampleRate = 44100;

// durationMs of a sine at frequencyHz, at sampleRate samples per second. The first and last
// milliseconds fade in and out so the speaker does not click; the amplitude is about half of full scale.
std::vector<int16_t> SineTone(unsigned frequencyHz, unsigned durationMs, unsigned sampleRate = kToneSampleRate);

}  // namespace plimo::platform
