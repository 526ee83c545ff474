/*
 * Checks ResourceModule from two sides. A module loaded from SerializeResourceImage output must
 * answer typed lookups by id, and LoadFile and LoadImage must report Windows-style error codes and
 * leave the module empty when they fail. The free functions LoadString, LoadMenu, LoadDialog and
 * LoadBitmap read only from one process-wide current module. That pointer is shared state, so a
 * fixture saves it before each of those tests and restores it afterwards.
 */
#include <gtest/gtest.h>

#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"
#include "test_support.h"

namespace plimo::platform {
namespace {

using plimo::testing::SampleContents;
using plimo::testing::ScratchDir;

// Builds the module from the serialized image, so every lookup below goes through the real image
// parser. The load result is checked with EXPECT, so a bad image is reported and the test still
// goes on.
ResourceModule ModuleOf(const ResourceContents& contents) {
  ResourceModule module;
  EXPECT_EQ(module.LoadImage(SerializeResourceImage(contents)), kErrorSuccess);
  return module;
}

ResourceModule ModuleWithString(uint16_t id, const std::string& text) {
  ResourceContents contents;
  contents.strings[id] = text;
  return ModuleOf(contents);
}

// Id 2 holds an empty string. LoadString treats it like an absent id such as 4, yet FindError
// still reports success because the entry exists.
TEST(ResourceModuleLookup, StringsEmptyCountsAsNotLoaded) {
  const ResourceModule module = ModuleOf(SampleContents());
  struct Case {
    uint16_t id;
    std::optional<std::string> expected;
  };
  for (const Case& c : {Case{1, "PLIMO BitMap Library"}, Case{7, "\tRemain %d"}, Case{2, std::nullopt},
                        Case{4, std::nullopt}}) {
    EXPECT_EQ(module.LoadString(c.id), c.expected) << c.id;
  }
  EXPECT_EQ(module.FindError(ResourceType::kString, 2), kErrorSuccess);  // present, but empty
}

// Ids are looked up per type, so 106 is found as an icon but not as a bitmap or a menu. FindError
// tells two misses apart: a known type with an unknown id gives kErrorResourceNameNotFound, and a
// type with no entries at all gives kErrorResourceTypeNotFound.
TEST(ResourceModuleLookup, OtherTypesAndTheirErrors) {
  const ResourceModule module = ModuleOf(SampleContents());
  ASSERT_TRUE(module.LoadMenu(105));
  EXPECT_EQ(FindMenuCommand(*module.LoadMenu(105), 40007)->text, "&Restart\tF3");
  EXPECT_EQ(FindMenuCommand(*module.LoadMenu(105), 40099), nullptr);
  EXPECT_EQ(module.LoadAccelerators(104)->entries.size(), 2u);
  EXPECT_EQ(FindDialogControl(*module.LoadDialog(110), 1008)->text, "Ver0.00");
  EXPECT_TRUE(module.LoadBitmap(200));
  EXPECT_TRUE(module.LoadIcon(106));
  EXPECT_FALSE(module.LoadBitmap(106));  // an icon id is not a bitmap id
  EXPECT_FALSE(module.LoadMenu(106));

  EXPECT_EQ(module.FindError(ResourceType::kVersion, 1), kErrorSuccess);
  EXPECT_EQ(module.FindError(ResourceType::kVersion, 2), kErrorResourceNameNotFound);
  const ResourceModule stringsOnly = ModuleWithString(1, "x");
  EXPECT_EQ(stringsOnly.FindError(ResourceType::kVersion, 1), kErrorResourceTypeNotFound);
  EXPECT_FALSE(stringsOnly.LoadVersionInfo(1));
}

// A file that exists but is not a usable image gives kErrorBadExeFormat; this includes a four-byte
// 'MZ' stub and an empty file. A missing file or folder gives kErrorModNotFound. Only success sets
// Loaded() and records the path.
TEST(ResourceModuleLoad, FileResultsFollowTheLibraryLoaderCodes) {
  ScratchDir dir;
  const std::string good = dir.Write("good.dll", SerializeResourceImage(SampleContents()));
  const std::string bad = dir.Write("bad.dll", {'M', 'Z', 0, 0});
  const std::string empty = dir.Write("empty.dll", {});

  struct Case {
    std::string path;
    uint32_t expected;
  };
  for (const Case& c : {Case{good, kErrorSuccess}, Case{bad, kErrorBadExeFormat}, Case{empty, kErrorBadExeFormat},
                        Case{dir.Dir() + "missing.dll", kErrorModNotFound},
                        Case{dir.Dir() + "no/such/folder.dll", kErrorModNotFound}}) {
    ResourceModule module;
    EXPECT_EQ(module.LoadFile(c.path), c.expected) << c.path;
    EXPECT_EQ(module.Loaded(), c.expected == kErrorSuccess) << c.path;
    EXPECT_EQ(module.Path(), c.expected == kErrorSuccess ? c.path : "") << c.path;
  }
}

// A broken second image does not keep the first image's contents: the module ends up unloaded and
// string 1 is gone.
TEST(ResourceModuleLoad, AFailedReloadEmptiesTheModule) {
  ResourceModule module = ModuleOf(SampleContents());
  EXPECT_EQ(module.LoadImage(std::vector<uint8_t>{1, 2, 3}), kErrorBadExeFormat);
  EXPECT_FALSE(module.Loaded());
  EXPECT_FALSE(module.LoadString(1));
}

// LoadBitmap hands back its own DIB bytes, so they stay readable after the module has gone out of
// scope.
TEST(ResourceModuleLoad, BitmapsOutliveTheirModule) {
  std::optional<std::vector<uint8_t>> dib;
  {
    const ResourceModule module = ModuleOf(SampleContents());
    dib = module.LoadBitmap(200);
  }
  ASSERT_TRUE(dib);
  EXPECT_TRUE(InspectDib(*dib));
}

class CurrentModule : public ::testing::Test {
 protected:
  // SetCurrentResourceModule returns the module that was current before. Saving it here and
  // putting it back in TearDown keeps one test's choice from reaching the next.
  void SetUp() override { saved_ = SetCurrentResourceModule(nullptr); }
  void TearDown() override { SetCurrentResourceModule(saved_); }
  const ResourceModule* saved_ = nullptr;
};

TEST_F(CurrentModule, NothingCurrentLoadsNothing) {
  EXPECT_EQ(CurrentResourceModule(), nullptr);
  EXPECT_FALSE(LoadString(1001));
  EXPECT_FALSE(LoadMenu(105));
  EXPECT_FALSE(LoadDialog(110));
  EXPECT_FALSE(LoadBitmap(107));
}

// Each scope makes its module current and restores the previous one when it ends, so nested scopes
// unwind in reverse order. The final check shows that SetCurrentResourceModule returns the module
// it replaced.
TEST_F(CurrentModule, ScopesSwitchAndRestoreInNestedOrder) {
  const ResourceModule program = ModuleWithString(1001, "program");
  const ResourceModule language = ModuleWithString(1001, "language");
  const ResourceModule wallpaper = ModuleWithString(1, "PLIMO BitMap Library");

  SetCurrentResourceModule(&program);
  EXPECT_EQ(LoadString(1001), "program");
  {
    CurrentResourceModuleScope useLanguage(language);
    EXPECT_EQ(LoadString(1001), "language");
    {
      CurrentResourceModuleScope useWallpaper(wallpaper);
      EXPECT_EQ(CurrentResourceModule(), &wallpaper);
      EXPECT_EQ(LoadString(1), "PLIMO BitMap Library");
      EXPECT_FALSE(LoadString(1001));  // no fallback to the modules underneath
    }
    EXPECT_EQ(CurrentResourceModule(), &language);
  }
  EXPECT_EQ(CurrentResourceModule(), &program);
  EXPECT_EQ(SetCurrentResourceModule(&language), &program);
}

}  // namespace
}  // namespace plimo::platform
