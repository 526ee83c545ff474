// Chooser filters written as "Text|*.a;*.b|...||" in the resource strings.
#include <gtest/gtest.h>

#include "plimo/platform/file_filter.h"

namespace plimo::platform {
namespace {

TEST(FileFilter, ParsesPairsUpToTheEmptyDescription) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<FileFilter> filters;
  };
  const Case cases[] = {
      {"the merge chooser's filter",
       "All Rank File|*.prk;*.rnk;*.log|V2.xx Rank File(*.prk,*.rnk)|*.prk;*.rnk|V1.xx Rank File(*.log)|*.log||",
       {{"All Rank File", {"*.prk", "*.rnk", "*.log"}},
        {"V2.xx Rank File(*.prk,*.rnk)", {"*.prk", "*.rnk"}},
        {"V1.xx Rank File(*.log)", {"*.log"}}}},
      {"no closing bars", "Games|*.plm", {{"Games", {"*.plm"}}}},
      {"nothing after the double bar counts", "A|*.a||B|*.b||", {{"A", {"*.a"}}}},
      {"a description without patterns is dropped", "A||", {}},
      {"empty patterns between semicolons", "A|;*.a;;*.b;|", {{"A", {"*.a", "*.b"}}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseFileFilter(c.text), c.filters);
  }
}

}  // namespace
}  // namespace plimo::platform
