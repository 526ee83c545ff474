// Start-up of the program: folders, defaults, the clean-up switch, the resource modules,
// the stored settings and the texts built once.
#pragma once

#include <QStringList>
#include <string>

#include "plimo/app/app_context.h"

namespace plimo::app {

// True when the whole command line (the arguments after the program name, joined by blanks)
// is "/DEL" in any mix of case.
bool IsCleanupCommandLine(const QStringList& arguments);

// The clean-up switch: deletes the rank file named in the store (or the default one) and removes
// the data folder when it is empty. Failures are ignored; nothing else is touched.
void RunCleanup(const std::string& programDir, const std::string& dataDir, settings::RegBackend& store);

// Frame sizes of the running desktop style (a QApplication must exist).
settings::FrameMetrics MeasureFrameMetrics();

// Fills the context as the main window's construction does before the window exists:
// defaults, the stored settings, the position clamp, the language library, title, icon and version text.
void PrepareContext(AppContext& context, settings::RegBackend& store, diag::TraceLog& trace);

}  // namespace plimo::app
