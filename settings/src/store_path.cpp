/*
 * Works out where the settings store file lives. An explicit PLIMO_SETTINGS_FILE wins; otherwise
 * an absolute XDG_CONFIG_HOME is used; otherwise the home folder's .config is used; KTW/Plimo.reg
 * is then appended. The home folder comes from HOME, then from the password database, then from
 * the current folder.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "plimo/settings/file_reg_backend.h"

namespace plimo::settings {
namespace {

// Null and empty both count as unset, so an empty variable falls through to the next source.
bool IsSet(const char* s) { return s != nullptr && *s != '\0'; }

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); IsSet(home)) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && IsSet(pw->pw_dir)) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string SettingsStorePathFrom(const char* overridePath, const char* xdgConfigHome, const char* home) {
  if (IsSet(overridePath)) return overridePath;
  // A relative XDG_CONFIG_HOME is not valid and is passed over.
  std::string config;
  if (IsSet(xdgConfigHome) && xdgConfigHome[0] == '/') {
    config = xdgConfigHome;
  } else {
    // Example: home "/h" with no usable XDG value gives "/h/.config/KTW/Plimo.reg".
    config = std::string(IsSet(home) ? home : ".") + "/.config";
  }
  return config + "/KTW/Plimo.reg";
}

std::string SettingsStorePath() {
  const std::string home = HomeFolder();
  return SettingsStorePathFrom(std::getenv("PLIMO_SETTINGS_FILE"), std::getenv("XDG_CONFIG_HOME"), home.c_str());
}

}  // namespace plimo::settings
