// Where the main window opens, and what is kept of it at close.
#pragma once

#include <cstdint>

#include "plimo/diag/trace_log.h"
#include "plimo/settings/reg_backend.h"
#include "plimo/settings/settings.h"

namespace plimo::settings {

struct WindowRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// At start, when SavePositon is 1: keeps the stored left/top edge on the desktop (a negative or
// unset edge becomes 0; one past desktop size - smallest window becomes that). Size is kept.
void ClampWindowPosition(Settings& s, int32_t desktopWidth, int32_t desktopHeight, const FrameMetrics& frame);

// At close: when SavePositon is 1, takes the normal (restored) window rectangle into the record
// and stores it. Returns true when the position was saved.
bool SaveWindowPositionAtClose(Settings& s, const WindowRect& normalRect, RegBackend& backend,
                               diag::TraceLog& log);

}  // namespace plimo::settings
