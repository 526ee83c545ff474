// Chooser filters from resource texts and the default extension of a typed name.
#include "plimo/platform/file_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plimo::platform {
namespace {

std::vector<std::string> NameFilters(const char* text) {
  std::vector<std::string> out;
  for (const auto& f : SplitFileFilter(text)) out.push_back(NameFilterText(f));
  return out;
}

TEST(FileFilter, ResourceTextsBecomeNameFilters) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"Plimo Game File(*.plm)|*.plm||", {"Plimo Game File(*.plm)"}},
      {"Bitmap|*.bmp;*.dib|All files (*.*)|*.*||", {"Bitmap (*.bmp *.dib)", "All files (*.*)"}},
      {"Pictures (*.bmp;*.dib)|*.bmp;*.dib||", {"Pictures (*.bmp *.dib)"}},
      {"Pictures (all)|*.bmp||", {"Pictures (all) (*.bmp)"}},
      {"Rank(*.prk)|*.prk||Ignored|*.x||", {"Rank(*.prk)"}},
      {"Rank|*.prk", {"Rank (*.prk)"}},
      {"Rank|*.prk|Dangling||", {"Rank (*.prk)"}},
      {"Rank||*.prk||", {}},
      {"", {}},
      {"||", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFilters(c.text), c.want) << c.text;
}

TEST(FileFilter, DefaultExtensionOnlyForANameWithout) {
  struct Case {
    const char* typed;
    const char* want;
  };
  const Case cases[] = {
      {"/home/p/game", "/home/p/game.plm"},
      {"/home/p/game.plm", "/home/p/game.plm"},
      {"/home/p/game.sav", "/home/p/game.sav"},
      {"/home/p/game.", "/home/p/game.plm"},
      {"/home/p/.game", "/home/p/.game.plm"},
      {"/home/p.d/game", "/home/p.d/game.plm"},
      {"game", "game.plm"},
      {"/home/p/", "/home/p/"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.typed, "plm"), c.want) << c.typed;
  EXPECT_EQ(WithDefaultExtension("/home/p/game", ""), "/home/p/game");
}

}  // namespace
}  // namespace plimo::platform
