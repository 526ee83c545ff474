// Start-up of the program: folders, defaults, the clean-up switch, the resource modules,
// the stored settings and the texts built once.
#pragma once

#include <QStringList>
#include <string>

#include "plimo/app/app_context.h"

class QWidget;

namespace plimo::app {

// The installed desktop entry's name without ".desktop": a Wayland compositor matches the window
// to its launcher (and icon) by it.
inline constexpr char kDesktopFileName[] = "jp.ktw.Plimo";

// True when the whole command line (the arguments after the program name, joined by blanks)
// is "/DEL" in any mix of case.
bool IsCleanupCommandLine(const QStringList& arguments);

// The clean-up switch: deletes the rank file named in the store (or the default one) and removes
// the data folder when it is empty. Failures are ignored; nothing else is touched.
void RunCleanup(const std::string& programDir, const std::string& dataDir, settings::RegBackend& store);

// Frame sizes of the running desktop style (a QApplication must exist).
settings::FrameMetrics MeasureFrameMetrics();

// Sizes and places the main window from the stored outer size and position (frame and caption
// included, as measured by the frame metrics), before it is shown.
void PlaceMainWindow(QWidget& window, const AppContext& context);

// The About box's version line from the program's version record, with the date in that pattern
// and the month names of the user's locale.
QString VersionText(const QString& datePattern);

// Fills the context as the main window's construction does before the window exists:
// defaults, the stored settings, the position clamp, the language library, title, icon and version text.
void PrepareContext(AppContext& context, settings::RegBackend& store, diag::TraceLog& trace);

}  // namespace plimo::app
