/*
 * Checks how filter strings of the form description|patterns|...|| are split into FileFilter
 * entries. It also checks how an entry is shown as name-filter text, when a default extension is
 * added to a path, and how file names are matched against an entry's patterns.
 */
#include "plimo/platform/file_filter.h"

#include <gtest/gtest.h>

namespace plimo::platform {
namespace {

TEST(FileFilter, ResourceFiltersBecomeDescriptionAndPatterns) {
  // Pairs are separated by '|' and patterns within a pair by ';'; the closing '||' adds no entry,
  // so three pairs give three filters.
  const auto filters = ParseFileFilters(
      "Bitmap(*.bmp)/Resource Libtary(*.dll)|*.bmp;*.dll|Bitmap(*.bmp)|*.bmp|Resource Library(*.dll)|*.dll||");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].description, "Bitmap(*.bmp)/Resource Libtary(*.dll)");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.bmp", "*.dll"}));
  EXPECT_EQ(filters[2].patterns, (std::vector<std::string>{"*.dll"}));

  EXPECT_EQ(ParseFileFilters("Rank File(*.prk,*.rnk)|*.prk;*.rnk||").size(), 1u);
  EXPECT_TRUE(ParseFileFilters("").empty());
  // A description with no pattern part after it yields no filter.
  EXPECT_TRUE(ParseFileFilters("only a description").empty());
  EXPECT_EQ(ParseFileFilters("A|*.a|B").size(), 1u) << "an odd tail is ignored";
}

TEST(FileFilter, NameFiltersShowEachPatternOnce) {
  struct Case {
    const char* resource;
    const char* shown;
  };
  // A description that already lists its patterns in the ';' form is shown with spaces between
  // them. A description using commas, or with no list at all, gets the patterns appended in
  // parentheses.
  const Case cases[] = {
      {"Plimo Game File(*.plm)|*.plm||", "Plimo Game File(*.plm)"},
      {"Pictures (*.bmp;*.dib)|*.bmp;*.dib||", "Pictures (*.bmp *.dib)"},
      {"Rank File(*.prk,*.rnk)|*.prk;*.rnk||", "Rank File(*.prk,*.rnk) (*.prk *.rnk)"},
      {"Bitmap|*.bmp||", "Bitmap (*.bmp)"},
  };
  for (const auto& c : cases) {
    const auto filters = ParseFileFilters(c.resource);
    ASSERT_EQ(filters.size(), 1u) << c.resource;
    EXPECT_EQ(NameFilterText(filters[0]), c.shown);
  }
}

TEST(FileFilter, DefaultExtensionOnlyWhenTheNameHasNone) {
  struct Case {
    const char* path;
    const char* extension;
    const char* result;
  };
  const Case cases[] = {
      {"/home/a/game", "plm", "/home/a/game.plm"},
      {"/home/a/game.plm", "plm", "/home/a/game.plm"},
      {"/home/a/game.sav", "plm", "/home/a/game.sav"},
      {"/home/a.b/game", "plm", "/home/a.b/game.plm"},  // a dot in a folder name does not count
      {"game", "", "game"},
      {"/home/a/", "plm", "/home/a/"},
  };
  // Only the last path component is checked for a dot; an empty extension, or a path ending in
  // '/', leaves the path unchanged.
  for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.result) << c.path;
}

TEST(FileFilter, PatternsMatchCaseBlind) {
  const FileFilter f{"x", {"*.bmp", "*.dll"}};
  EXPECT_TRUE(MatchesFilter("Sky.BMP", f));
  EXPECT_TRUE(MatchesFilter("PlmBMP32.dll", f));
  EXPECT_FALSE(MatchesFilter("notes.txt", f));
  // A pattern must match the whole name, so the trailing x fails; '?' matches a single character
  // here.
  EXPECT_FALSE(MatchesFilter("a.bmpx", f));
  EXPECT_TRUE(MatchesFilter("a.b", FileFilter{"y", {"?.?"}}));
}

}  // namespace
}  // namespace plimo::platform
