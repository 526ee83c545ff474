// Process-wide values of one run: folders, settings, the resource modules in use, texts built at start.
#pragma once

#include <QIcon>
#include <QString>
#include <string>

#include "plimo/engine/random.h"

namespace plimo::app {

struct AppContext {
  std::string programDir;  // with trailing slash
  std::string dataDir;     // with trailing slash
  QString title;           // string 1001
  QString versionText;     // About box version line
  QIcon icon;
  // Looks a string up in the current resource module; empty when it is missing.
  std::function<QString(int id)> loadString;

  QString String(int id) const { return loadString ? loadString(id) : QString(); }
};

}  // namespace plimo::app
