// The game program.
#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "plimo/app/app_context.h"
#include "plimo/app/command_line.h"
#include "plimo/app/main_window.h"
#include "plimo/app/startup.h"
#include "plimo/diag/trace_log.h"
#include "plimo/platform/qt/choosers.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/platform/qt/sound.h"
#include "plimo/platform/system.h"
#include "plimo/settings/file_reg_backend.h"

namespace {

class SystemTicks final : public plimo::engine::TickSource {
 public:
  uint32_t GetTickCount() override { return plimo::platform::GetTickCount(); }
};

}  // namespace

// The informational switches and the clean-up switch are handled before the QApplication is made,
// so neither needs a display; only the folders and the settings store exist at that point.
int main(int argc, char** argv) {
  using namespace plimo;
  app::AppContext context;
  context.programDir = platform::ProgramDirectory();
  context.dataDir = platform::DataDirectory();
  settings::FileRegBackend store(settings::SettingsStorePath());

  QStringList arguments;
  // argv[0] is kept, so arguments[0] is the program name; InformationRequested and
  // IsCleanupCommandLine both rely on that.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (const auto text = app::InformationRequested(arguments, context.programDir)) {
    std::fputs(text->toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (app::IsCleanupCommandLine(arguments)) {
    // No window and no trace log: clean up and leave.
    app::RunCleanup(context.programDir, context.dataDir, store);
    return 0;
  }

  QApplication::setDesktopFileName(QString::fromLatin1(app::kDesktopFileName));
  QApplication application(argc, argv);
  // MeasureFrameMetrics needs the QApplication just made, and the default settings are sized from
  // its frame metrics, so these two lines stay after the application and in this order.
  context.frame = app::MeasureFrameMetrics();
  context.settings = settings::DefaultSettings(context.programDir, context.dataDir, context.frame);

  diag::TraceLog& trace = diag::TraceLog::Instance();
  // Seeding from the tick count makes each run deal differently.
  engine::Random random(platform::GetTickCount());
  SystemTicks ticks;
  platform::qt::QtMessagePresenter messages;
  platform::qt::QtFileChooser files;
  platform::qt::QtColorChooser colors;

  // This comes after the defaults so that the stored settings, the language library and the texts
  // are laid over them.
  app::PrepareContext(context, store, trace);
  int status = 0;
  {
    app::WindowServices services;
    services.messages = &messages;
    services.files = &files;
    services.colors = &colors;
    services.ticks = &ticks;
    services.random = &random;
    services.messageBeep = [] { platform::qt::MessageBeep(); };
    services.beep = [](unsigned hz, unsigned ms) { platform::qt::Beep(hz, ms); };
    services.sleep = [](unsigned ms) { platform::qt::Sleep(ms); };
    // The window takes services by value; it keeps the pointers, not the objects.
    app::MainWindow window(context, services);

    // Placement happens before show(), so the window first appears at its stored size and
    // position.
    app::PlaceMainWindow(window, context);
    window.show();
    trace.Write(diag::kTraceMethods, "CMainWnd::CMainWnd() Exit");
    status = application.exec();
  }
  // A normal end leaves no log behind.
  trace.Close();
  return status;
}
