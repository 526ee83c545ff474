// The informational switches print without a window; anything else, /DEL included, is not theirs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plimo/app/command_line.h"

namespace plimo::app {
namespace {

// Forces the message language for one test: LC_ALL and LC_MESSAGES, which override LANG, are
// cleared so LANG alone decides, and LANG goes back to C at the end.
struct LocaleScope {
  explicit LocaleScope(const char* lang) {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", lang, 1);
  }
  ~LocaleScope() { ::setenv("LANG", "C", 1); }
};

// Keeps everything up to and including the last slash, e.g. "/a/b/lib" gives "/a/b/"; with no
// slash, rfind gives npos, npos + 1 wraps to 0, and the result is empty.
std::string Folder(std::string path) { return path.substr(0, path.rfind('/') + 1); }

TEST(CommandLine, InformationSwitchesPrintAndOthersStartTheGame) {
  const LocaleScope english("C");
  struct Case {
    QStringList args;
    const char* startsWith;  // nullptr: not an information request
  };
  // Only a single --help, -h or --version is information; two switches, a longer word or /DEL fall
  // through to the game.
  const Case cases[] = {
      {{"plimo", "--help"}, "usage: plimo [/DEL | --help | --version]\n"},
      {{"plimo", "-h"}, "usage: plimo"},
      {{"plimo", "--version"}, "Plimo Ver2.13  Aug 16, 2009\n"},
      {{"plimo"}, nullptr},
      {{"plimo", "/DEL"}, nullptr},
      {{"plimo", "--help", "--version"}, nullptr},
      {{"plimo", "--versions"}, nullptr},
  };
  for (const Case& c : cases) {
    // The folder does not exist, so no language library is found there.
    const auto text = InformationRequested(c.args, "/nonexistent/");
    if (c.startsWith == nullptr) {
      EXPECT_FALSE(text) << c.args.join(' ').toStdString();
    } else {
      ASSERT_TRUE(text) << c.args.join(' ').toStdString();
      EXPECT_TRUE(text->startsWith(QString::fromUtf8(c.startsWith))) << text->toStdString();
    }
  }
}

TEST(CommandLine, VersionFollowsTheLanguageLibraryBesideTheProgram) {
  const LocaleScope japanese("ja_JP.UTF-8");
  const auto text = InformationRequested({"plimo", "--version"}, Folder(PLIMO_LANGUAGE_JA));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->toStdString(), "Plimo Ver2.13  2009年8月16日\n");
  // No library for the language: the program's own date pattern.
  const auto fallback = InformationRequested({"plimo", "--version"}, "/nonexistent/");
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(fallback->startsWith(QStringLiteral("Plimo Ver2.13  "))) << fallback->toStdString();
  EXPECT_TRUE(fallback->endsWith(QStringLiteral(" 16, 2009\n"))) << fallback->toStdString();
}

}  // namespace
}  // namespace plimo::app
