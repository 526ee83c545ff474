#include "plimo/app/startup.h"

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "plimo/diag/version_text.h"
#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/resources/language.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/window_position.h"
#include "interface_language.h"

namespace plimo::app {
namespace ids = resources;

// All arguments after the program name are joined with spaces, so "/del" matches but "/DEL x" does
// not.
bool IsCleanupCommandLine(const QStringList& arguments) {
  const QString line = arguments.mid(1).join(' ');
  return line.compare(QStringLiteral("/DEL"), Qt::CaseInsensitive) == 0;
}

// Uses default settings plus only the rank file name from the store, so nothing else stored
// affects which files are deleted.
void RunCleanup(const std::string& programDir, const std::string& dataDir, settings::RegBackend& store) {
  settings::Settings s = settings::DefaultSettings(programDir, dataDir, {});
  settings::ReadRankFileName(s, store);
  if (!s.RankFileName.empty()) {
    platform::DeleteFile(s.RankFileName);
    // The lock file that guards rank file updates goes with it, and so do the temporaries that
    // killed writers left beside it (never a running writer's).
    platform::DeleteFile(s.RankFileName + ".lock");
    platform::RemoveStaleTemporaries(s.RankFileName);
  }
  std::string folder = dataDir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The data folder's temporaries go before the folder itself is removed.
  platform::RemoveStaleTemporariesIn(folder);
  platform::RemoveDirectory(folder);
}

settings::FrameMetrics MeasureFrameMetrics() {
  settings::FrameMetrics f;
  const QStyle* style = QApplication::style();
  // The window manager draws the real frame; these stand in for it in the stored sizes.
  f.cxFrame = f.cyFrame = 4;
  f.cyCaption = style->pixelMetric(QStyle::PM_TitleBarHeight);
  f.cxMin = 136;
  // With a caption of 20 pixels the minimum height is 20 + 2 * 4 = 28.
  f.cyMin = f.cyCaption + 2 * f.cyFrame;
  return f;
}

namespace {

QIcon ProgramIcon() {
  QIcon icon;
  if (const auto dib = resources::ProgramModule().LoadIcon(ids::kIconApp)) {
    const auto decoded = platform::DecodePackedDib(*dib);
    // Only a decode with error 0 adds a pixmap; otherwise an empty icon is returned.
    if (decoded.error == 0) {
      const auto& s = decoded.surface;
      const QImage image(s.Bytes(), s.Width(), s.Height(), s.StrideBytes(), QImage::Format_RGB32);
      // The QImage wraps the decoded surface's bytes without owning them, so it is copied before
      // the surface goes out of scope.
      icon.addPixmap(QPixmap::fromImage(image.copy()));
    }
  }
  return icon;
}

diag::VersionInfo ProgramVersion() {
  diag::VersionInfo info;
  const auto version = resources::ProgramModule().LoadVersionInfo(ids::kVersionInfo);
  // On failure only Error is set and Loaded stays false.
  if (!version) {
    info.Error = resources::ProgramModule().FindError(platform::ResourceType::kVersion, ids::kVersionInfo);
    return info;
  }
  info.Loaded = true;
  info.Fixed = version->fixed;
  return info;
}

// Month and day names of the user's locale; English where the locale gives none.
diag::DateNames LocaleDateNames() {
  diag::DateNames names;
  const QLocale locale = QLocale::system();
  // The C locale keeps DateNames' defaults; any name the locale leaves empty keeps its default
  // too.
  if (locale.language() == QLocale::C) return names;
  for (int m = 1; m <= 12; ++m) {
    const QString shortName = locale.monthName(m, QLocale::ShortFormat);
    const QString longName = locale.monthName(m, QLocale::LongFormat);
    if (!shortName.isEmpty()) names.monthShort[m - 1] = shortName.toStdString();
    if (!longName.isEmpty()) names.monthLong[m - 1] = longName.toStdString();
  }
  for (int d = 0; d < 7; ++d) {
    // Index 0 is Sunday, so d = 0 asks Qt for day 7 and d = 3 for Wednesday, 3.
    const int qtDay = d == 0 ? 7 : d;  // Qt counts Monday 1 .. Sunday 7
    const QString shortName = locale.dayName(qtDay, QLocale::ShortFormat);
    const QString longName = locale.dayName(qtDay, QLocale::LongFormat);
    if (!shortName.isEmpty()) names.dayShort[d] = shortName.toStdString();
    if (!longName.isEmpty()) names.dayLong[d] = longName.toStdString();
  }
  return names;
}

}  // namespace

QString VersionText(const QString& datePattern) {
  return QString::fromStdString(diag::FormatVersion(ProgramVersion(), datePattern.toStdString(), LocaleDateNames()).Text);
}

void PlaceMainWindow(QWidget& window, const AppContext& context) {
  const auto& s = context.settings;
  const auto& f = context.frame;
  // Stored sizes include the frame: a stored width of 640 with cxFrame 4 becomes 632, unless the
  // window's minimum is larger.
  int width = std::max(s.WindowWidth - 2 * f.cxFrame, window.minimumWidth());
  int height = std::max(s.WindowHeight - f.cyCaption - 2 * f.cyFrame, window.minimumHeight());
  // A stored size larger than all screens together (a damaged or hand-edited store) would only cost
  // memory for pixels nobody sees: the desktop bounds it, as the window manager would.
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QSize desktop = screen->virtualSize();
    if (desktop.isValid()) {
      // A stored width of 5000 on a 1920-wide desktop becomes 1920, but never below the window's
      // minimum width.
      width = std::min(width, std::max(desktop.width(), window.minimumWidth()));
      height = std::min(height, std::max(desktop.height(), window.minimumHeight()));
    }
  }
  window.resize(width, height);
  // Without both coordinates stored the window manager keeps its own placement.
  if (s.WindowLeft != settings::kCwUseDefault && s.WindowTop != settings::kCwUseDefault) {
    window.move(s.WindowLeft, s.WindowTop);
  }
}

void PrepareContext(AppContext& context, settings::RegBackend& store, diag::TraceLog& trace) {
  context.store = &store;
  context.trace = &trace;
  context.program = &resources::ProgramModule();
  platform::SetCurrentResourceModule(context.program);

  settings::ApRegDataGet(context.settings, store, trace);
  // Clamping applies only when position saving is set to 1, so an unsaved position is left
  // untouched.
  if (context.settings.SavePositon == 1) {
    const QRect desktop = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    settings::ClampWindowPosition(context.settings, desktop.width(), desktop.height(), context.frame);
  }

  context.userLanguage = resources::UserDefaultLanguageId();
  context.language = resources::LoadLanguageModule(context.programDir, context.userLanguage);
  // If no language module loads, the program module stays current.
  if (context.language) platform::SetCurrentResourceModule(&*context.language);

  // Read after the language switch, so the title comes from the language module when one loaded.
  context.title = context.String(ids::kStrAppTitle);
  const auto* current = platform::CurrentResourceModule();
  // 0 when no resource module is current.
  context.resourceLanguage = current ? resources::ResourceLanguageId(*current) : 0;
  UseInterfaceLanguage(context.resourceLanguage);
  context.versionText = VersionText(context.String(ids::kStrDatePattern));
  context.dateNames = LocaleDateNames();
  context.icon = ProgramIcon();
}

}  // namespace plimo::app
