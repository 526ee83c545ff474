/*
 * Keeps the saved window placement in Settings. On open, the stored top-left corner is pulled
 * inside the desktop. On close, the normal rectangle is copied back and written through
 * ApRegPosWrite. Both steps do nothing unless SavePositon is exactly 1.
 */
#include "plimo/settings/window_position.h"

#include <algorithm>

namespace plimo::settings {

void ClampWindowPosition(Settings& s, int32_t desktopWidth, int32_t desktopHeight, const FrameMetrics& frame) {
  if (s.SavePositon != 1) return;
  // Upper bound first, so that a desktop smaller than the smallest window still gives 0.
  s.WindowLeft = std::max(std::min(s.WindowLeft, desktopWidth - frame.cxMin), 0);
  s.WindowTop = std::max(std::min(s.WindowTop, desktopHeight - frame.cyMin), 0);
}

bool SaveWindowPositionAtClose(Settings& s, const WindowRect& normalRect, RegBackend& backend,
                               diag::TraceLog& log) {
  if (s.SavePositon != 1) return false;
  s.WindowLeft = normalRect.left;
  s.WindowTop = normalRect.top;
  // Example: left 30 and right 730 give a width of 700.
  s.WindowWidth = normalRect.right - normalRect.left;
  s.WindowHeight = normalRect.bottom - normalRect.top;
  ApRegPosWrite(s, backend, log);
  return true;
}

}  // namespace plimo::settings
