/*
 * Builds a 16-bit sine tone of the given length with linear fades at both ends.
 */
#include "plimo/platform/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plimo::platform {

std::vector<int16_t> SineTone(unsigned frequencyHz, unsigned durationMs, unsigned sampleRate) {
  // 44100 Hz for 250 ms gives 11025 samples and a 88-sample fade; capping at half the count lets a
  // short tone still fade at both ends, and a rate below 500 gives no fade and no division by
  // zero.
  const size_t count = static_cast<size_t>(sampleRate) * durationMs / 1000;
  const size_t fade = std::min<size_t>(sampleRate / 500, count / 2);  // 2 ms
  constexpr double kAmplitude = 16000.0;
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    double gain = 1.0;
    if (i < fade) gain = static_cast<double>(i) / static_cast<double>(fade);
    if (count - 1 - i < fade) gain = static_cast<double>(count - 1 - i) / static_cast<double>(fade);
    const double phase = 2.0 * std::numbers::pi * frequencyHz * static_cast<double>(i) / sampleRate;
    samples[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(phase)));
  }
  return samples;
}

}  // namespace plimo::platform
