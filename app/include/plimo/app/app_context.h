// Process-wide values of one run: folders, settings, the store, the resource modules, texts built at start.
#pragma once

#include <QIcon>
#include <QString>
#include <optional>
#include <string>

#include "plimo/diag/trace_log.h"
#include "plimo/platform/code_page.h"
#include "plimo/platform/resource_module.h"
#include "plimo/settings/reg_backend.h"
#include "plimo/settings/settings.h"

namespace plimo::app {

struct AppContext {
  std::string programDir;  // with trailing slash
  std::string dataDir;     // with trailing slash
  settings::Settings settings;
  settings::FrameMetrics frame;
  settings::RegBackend* store = nullptr;
  diag::TraceLog* trace = nullptr;
  // The program's own resources: tile strips, accelerators and the icon always come from here.
  const platform::ResourceModule* program = nullptr;
  // A language library, when one was found; it is then the current module for every other lookup.
  std::optional<platform::ResourceModule> language;
  uint16_t userLanguage = 0x0409;
  uint16_t resourceLanguage = 0x0409;
  QString title;        // string 1001
  QString versionText;  // About box version line
  QIcon icon;

  // A string of the current resource module; empty when it is missing.
  QString String(int id) const;
  // Menus and dialogs come from the current module too.
  std::optional<platform::Menu> Menu(int id) const;
  std::optional<platform::DialogTemplate> Dialog(int id) const;
  bool RankPending() const { return settings.GameInfo5 == -1; }
  // Names in rank files and texts sent to the ranking server are bytes of this code page.
  uint32_t CodePage() const { return platform::CodePageForLanguage(userLanguage); }
};

}  // namespace plimo::app
