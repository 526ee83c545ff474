// The name the window gives the window system is the installed desktop entry's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plimo/app/startup.h"

namespace plimo::app {
namespace {

TEST(DesktopEntry, TheWindowIsNamedAfterTheInstalledEntry) {
  EXPECT_TRUE(std::filesystem::exists(std::string(PLIMO_DESKTOP_DIR) + "/" + kDesktopFileName + ".desktop"))
      << kDesktopFileName;
}

}  // namespace
}  // namespace plimo::app
