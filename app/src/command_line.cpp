/*
 * Answers --help and --version before any window exists. The usage text is fixed. The version line
 * is built from the version record with a date pattern taken from the user's language library or,
 * when there is none, from the program's own strings.
 */
#include "plimo/app/command_line.h"

#include "plimo/app/startup.h"
#include "plimo/platform/resource_module.h"
#include "plimo/resources/language.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::app {
namespace {

constexpr const char* kUsage =
    "usage: plimo [/DEL | --help | --version]\n"
    "\n"
    "Starts the game window. Menus, messages and dialogs come from Plimo<language>.dll beside the\n"
    "program when there is one for the user's language (LC_ALL, LC_MESSAGES, LANG).\n"
    "\n"
    "  /DEL       delete the rank file named in the settings and the data folder, then exit\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings: ~/.config/KTW/Plimo.reg (or the file named by PLIMO_SETTINGS_FILE).\n";

QString DatePattern(const std::string& programDir) {
  const auto language = resources::LoadLanguageModule(programDir, resources::UserDefaultLanguageId());
  const platform::ResourceModule& module = language ? *language : resources::ProgramModule();
  const auto pattern = module.LoadString(resources::kStrDatePattern);
  // A missing pattern is passed on to VersionText as an empty string.
  return pattern ? QString::fromStdString(*pattern) : QString();
}

}  // namespace

std::optional<QString> InformationRequested(const QStringList& arguments, const std::string& programDir) {
  // Only the program name plus exactly one argument qualifies; a bare "plimo" or "plimo --help x"
  // gives nothing, so the window starts.
  if (arguments.size() != 2) return std::nullopt;
  const QString& arg = arguments[1];
  if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return QString::fromLatin1(kUsage);
  if (arg == QLatin1String("--version")) return QStringLiteral("Plimo %1\n").arg(VersionText(DatePattern(programDir)));
  // "/DEL" falls through here too, so main's clean-up check still sees it.
  return std::nullopt;
}

}  // namespace plimo::app
