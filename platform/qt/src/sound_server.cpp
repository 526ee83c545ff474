/*
 * Loads libcanberra and libpulse-simple at first use, once per process through call_once, and
 * plays sounds through them. PlayThemeEvent hands an event id to one canberra context that is kept
 * for the whole run. PlaySamples opens a new PulseAudio playback stream on each call, writes the
 * mono samples, waits for them to drain and frees the stream. If a library, a symbol or the
 * context is missing, the loader returns null on that call and every later one, so the play
 * functions keep returning false without trying to load again.
 */
#include "sound_server.h"

#include <canberra.h>
#include <dlfcn.h>
#include <pulse/simple.h>

#include <mutex>

#include "plimo/platform/shared_library.h"

namespace plimo::platform::qt {
namespace {

using platform::LoadSymbol;

struct Canberra {
  decltype(&ca_context_create) create = nullptr;
  decltype(&ca_context_change_props) changeProps = nullptr;
  decltype(&ca_context_play) play = nullptr;
  ca_context* context = nullptr;  // kept for the whole run: destroying it would cut a sound short
};

Canberra* OpenCanberra() {
  static Canberra canberra;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
    bool ok = true;
    // LoadSymbol comes before && ok, so each lookup still runs after an earlier one has failed; ok
    // ends true only if all three succeed.
    ok = LoadSymbol(library, "ca_context_create", canberra.create) && ok;
    ok = LoadSymbol(library, "ca_context_change_props", canberra.changeProps) && ok;
    ok = LoadSymbol(library, "ca_context_play", canberra.play) && ok;
    if (!ok) return;
    ca_context* context = nullptr;
    // On failure context stays null, and OpenCanberra returns null from now on.
    if (canberra.create(&context) != CA_SUCCESS) return;
    canberra.changeProps(context, CA_PROP_APPLICATION_NAME, "Plimo", nullptr);
    canberra.context = context;
  });
  return canberra.context ? &canberra : nullptr;
}

struct PulseSimple {
  decltype(&pa_simple_new) create = nullptr;
  decltype(&pa_simple_write) write = nullptr;
  decltype(&pa_simple_drain) drain = nullptr;
  decltype(&pa_simple_free) free = nullptr;
};

const PulseSimple* OpenPulseSimple() {
  static PulseSimple pulse;
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    void* library = dlopen("libpulse-simple.so.0", RTLD_LAZY | RTLD_LOCAL);
    bool ok = true;
    ok = LoadSymbol(library, "pa_simple_new", pulse.create) && ok;
    ok = LoadSymbol(library, "pa_simple_write", pulse.write) && ok;
    ok = LoadSymbol(library, "pa_simple_drain", pulse.drain) && ok;
    ok = LoadSymbol(library, "pa_simple_free", pulse.free) && ok;
    ready = ok;
  });
  return ready ? &pulse : nullptr;
}

}  // namespace

bool PlayThemeEvent(const char* eventId) {
  Canberra* canberra = OpenCanberra();
  if (!canberra) return false;
  // Playing opens the context (connects to the sound server) when it is not open yet, so a server
  // that starts later is found at the next sound.
  return canberra->play(canberra->context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION,
                        "Tiles of different kinds", nullptr) == CA_SUCCESS;
}

bool PlaySamples(const std::vector<int16_t>& samples, unsigned sampleRate) {
  const PulseSimple* pulse = OpenPulseSimple();
  if (!pulse) return false;
  // One channel of signed 16-bit little-endian samples; write gets two bytes per sample, so 4410
  // samples are 8820 bytes.
  const pa_sample_spec format{PA_SAMPLE_S16LE, sampleRate, 1};
  int error = 0;
  pa_simple* stream =
      pulse->create(nullptr, "Plimo", PA_STREAM_PLAYBACK, nullptr, "Tiles of different kinds", &format, nullptr, nullptr, &error);
  if (!stream) return false;
  // drain blocks until the server has played everything written, which is why the call returns
  // only once the tone has been heard.
  const bool played = pulse->write(stream, samples.data(), samples.size() * sizeof(int16_t), &error) == 0 &&
                      pulse->drain(stream, &error) == 0;
  // Freed whether write or drain failed, so no stream stays open after a call.
  pulse->free(stream);
  return played;
}

}  // namespace plimo::platform::qt
