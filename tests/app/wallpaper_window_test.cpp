// The wallpaper as the player meets it: loaded at a game start, uncovered at the last pair in the
// "At Completion" mode, described by About Bitmap, traced, recoloured by a background change.
#include <fstream>
#include <sstream>

#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/platform/raster.h"
#include "plimo/platform/resource_module.h"
#include "plimo/resources/resource_ids.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using platform::Surface;
using render::WallKind;

// Each pixel's low byte is its x and the next byte its y, over a fixed 0xFF80 top half; (3,2)
// gives 0xFF800203. Pixels differ as long as both sides stay under 256, so a copy from the wrong
// place is caught.
Surface Picture(int32_t w, int32_t h) {
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) s.Set(x, y, 0xFF800000u | static_cast<uint32_t>(y << 8 | x));
  }
  return s;
}

// Writes wallpaper sources into the test's own directory and reads back what the renderer made of
// them.
class WallpaperWindowTest : public WindowTest {
 protected:
  std::string WriteBitmap() {
    const std::string path = (dir_ / "wall.bmp").string();
    platform::ReplaceFileAtomically(path, platform::EncodeBmpFile24(Picture(200, 100)));
    return path;
  }
  // Strings 2, 203 and 211 exist only with texts; About Bitmap then joins 2 with one of the
  // others, and without them shows its fallback text.
  std::string WriteLibrary(bool texts) {
    platform::ResourceContents c;
    c.strings[1] = "PLIMO BitMap Library";
    if (texts) {
      c.strings[2] = "Two pictures. ";
      c.strings[203] = "First";
      c.strings[211] = "Second";
    }
    c.strings[102] = "200";
    c.strings[103] = "2";
    for (const int id : {200, 208}) {
      // A bitmap resource holds the picture without the 14-byte BMP file header, so it is cut off
      // the encoded file; the widths come out as 120 and 128.
      const auto file = platform::EncodeBmpFile24(Picture(120 + id - 200, 60));
      c.bitmaps[static_cast<uint16_t>(id)] = std::vector<uint8_t>(file.begin() + 14, file.end());
    }
    const std::string path = (dir_ / "walls.dll").string();
    platform::ReplaceFileAtomically(path, platform::SerializeResourceImage(c));
    return path;
  }
  // The mode is padded to eight hex digits by a fixed "0000000" prefix, so this holds only for a
  // one-digit mode: 2 gives dword:00000002. The file name goes in unescaped.
  static std::string Stored(int mode, const std::string& file, const std::string& more = "") {
    return "\"WallMode\"=dword:0000000" + std::to_string(mode) + "\n\"WallFileName\"=\"" + file + "\"\n" + more;
  }
  WallKind Kind() const { return window_->Renderer().CurrentWallpaper().kind; }
  // Only the corner and the centre of the wall buffer are compared with the background colour.
  bool WallIsPlain() const {
    const Surface& w = window_->Renderer().WallBuffer();
    const platform::Pixel back = platform::PixelFromColorRef(context_->settings.ColorBack);
    return w.At(0, 0) == back && w.At(w.Width() / 2, w.Height() / 2) == back;
  }
};

TEST_F(WallpaperWindowTest, AlwaysModeUncoversTheLibraryPicturePairByPair) {
  OpenWindow(Stored(1, WriteLibrary(true)));
  // In this mode nothing is loaded until a game starts.
  EXPECT_EQ(Kind(), WallKind::NotLoaded);
  Key(Qt::Key_F2);
  ASSERT_EQ(Kind(), WallKind::Library);
  EXPECT_FALSE(WallIsPlain());
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  RemoveOnePair();
  const auto& r = window_->Renderer();
  const auto& m = r.CurMetrics();
  // The board buffer and the wall buffer share coordinates with their origin at the board's
  // corner, so an emptied cell shows the wall pixel for pixel.
  for (const Cell c : {pair->first, pair->second}) {
    const platform::Rect cell = platform::RectOfSize(c.col * m.CellW, c.row * m.CellH, m.CellW, m.CellH);
    for (int32_t y = cell.top; y < cell.bottom; ++y) {
      for (int32_t x = cell.left; x < cell.right; ++x) {
        ASSERT_EQ(r.BoardBuffer().At(x, y), r.WallBuffer().At(x, y)) << c.col << "," << c.row;
      }
    }
  }
  // The window itself shows it: the composed client area at the cell's centre.
  const Surface client = r.ComposeClient();
  const QPoint centre = window_->CellCentre(pair->first.col, pair->first.row);
  EXPECT_EQ(client.At(centre.x(), centre.y()),
            r.WallBuffer().At(centre.x() - r.BoardX(), centre.y() - r.BoardY()));
}

// The picture must stay hidden while the last pair's line is still drawn and appear only once
// those ticks have run.
TEST_F(WallpaperWindowTest, AtCompletionShowsThePictureAsTheLastPairGoes) {
  OpenWindow(Stored(2, WriteBitmap()));
  // The cleared deal is congratulated rather than ranked.
  StoreUnbeatableRanking();
  bool reached = false;
  // Greedy play can stall on a deal, so up to 30 deals are tried until one reaches its last pair.
  for (int deal = 0; deal < 30 && !reached; ++deal) {
    Key(Qt::Key_F2);
    ASSERT_EQ(Kind(), WallKind::None);
    while (Game().State() == GameState::Ready) {
      const auto pair = NextLegalPair(Data());
      if (!pair) break;
      Click(pair->first);
      Click(pair->second);
      ASSERT_EQ(Game().State(), GameState::Removing);
      // Remain still counts the two tiles being joined, so this is the last pair before its line
      // ends.
      if (Data().Remain == 2) {
        reached = true;
        EXPECT_EQ(Kind(), WallKind::None);
        EXPECT_TRUE(WallIsPlain());
      }
      Ticks(engine::kLineTicks);
    }
  }
  ASSERT_TRUE(reached) << "no deal could be played to its last pair";
  EXPECT_EQ(Data().Remain, 0);
  EXPECT_EQ(Kind(), WallKind::File);
  const auto& r = window_->Renderer();
  EXPECT_FALSE(WallIsPlain());
  // Stretched over the whole board (the default), and all of it copied over the board image.
  EXPECT_EQ(r.WallBuffer().At(0, 0), Picture(200, 100).At(platform::StretchSourceIndex(0, 200, r.BoardWidth()), 0));
  // Sampling every seventh pixel in each direction is enough to show the whole board image was
  // overwritten.
  for (int32_t y = 0; y < r.BoardHeight(); y += 7) {
    for (int32_t x = 0; x < r.BoardWidth(); x += 7) ASSERT_EQ(r.BoardBuffer().At(x, y), r.WallBuffer().At(x, y));
  }
  // The next game in this mode starts on the plain colour again.
  Key(Qt::Key_F2);
  EXPECT_EQ(Kind(), WallKind::None);
  EXPECT_TRUE(WallIsPlain());
}

TEST_F(WallpaperWindowTest, AboutBitmapShowsTheLibraryTexts) {
  struct Case {
    bool texts;
    const char* want[2];  // one of the two pictures is drawn
  };
  for (const Case c : {Case{true, {"Two pictures. First", "Two pictures. Second"}},
                       Case{false, {"No information in DLL", "No information in DLL"}}}) {
    OpenWindow(Stored(1, WriteLibrary(c.texts)));
    Key(Qt::Key_F2);
    // The game start may itself have shown boxes; only the one from About Bitmap is counted.
    messages_.shown.clear();
    window_->RunCommand(resources::kCmdAboutBitmap);
    ASSERT_EQ(messages_.shown.size(), 1u);
    const ShownMessage& box = messages_.shown.back();
    EXPECT_EQ(box.caption, "About Bitmap");
    EXPECT_TRUE(box.text == c.want[0] || box.text == c.want[1]) << box.text.toStdString();
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
  }
}

TEST_F(WallpaperWindowTest, PopupOffersAboutBitmapAfterALibraryGame) {
  struct Case {
    bool library;
    bool enabled;
  };
  // After a game from a library the popup's About Bitmap item is enabled; after one from a plain
  // bitmap file it is disabled.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    OpenWindow(Stored(1, c.library ? WriteLibrary(true) : WriteBitmap(), "\"MenuPopup\"=dword:00000001\n"));
    // The cleared deal is congratulated rather than ranked.
    StoreUnbeatableRanking();
    bool cleared = false;
    uint32_t lastJoin = 0;
    for (int deal = 0; deal < 30 && !cleared; ++deal) {
      Key(Qt::Key_F2);
      // Each join comes 500 ms after the previous one on the fake clock, by clicking both tiles.
      cleared = PlayOut(false, 500, lastJoin);
    }
    ASSERT_TRUE(cleared) << "no deal could be cleared";
    ASSERT_EQ(Game().State(), GameState::Idle);
    std::optional<bool> aboutBitmap;
    // The hook runs when the popup is about to show and records the item's enabled state, so an
    // absent item leaves the optional empty.
    Window().SetPopupHook([&](QMenu& menu) {
      for (QAction* a : menu.actions()) {
        if (a->text() == "&About Bitmap...") aboutBitmap = a->isEnabled();
      }
    });
    Click({5, 3}, Qt::RightButton);
    ASSERT_TRUE(aboutBitmap.has_value());
    EXPECT_EQ(*aboutBitmap, c.enabled) << (c.library ? "library" : "bitmap file");
  }
}

TEST_F(WallpaperWindowTest, GameStartTracesLoadingAndCompositionByLevel) {
  // The Start lines appear at both levels, the Exit line of the composition only from level 3 on.
  for (const int level : {1, 3}) {
    OpenWindow(Stored(1, WriteBitmap(), "\"TraceLevel\"=dword:0000000" + std::to_string(level) + "\n"));
    Key(Qt::Key_F2);
    std::ifstream in(trace_->FileName());
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find("CMainWnd::ApWallLoad() Start"), std::string::npos) << level;
    EXPECT_NE(log.find("CMainWnd::ApWallSet() Start"), std::string::npos) << level;
    EXPECT_NE(log.find("CMainWnd::ApInitServe() Start"), std::string::npos) << level;
    EXPECT_EQ(log.find("CMainWnd::ApWallSet() Exit") != std::string::npos, level >= 3) << level;
  }
}

TEST_F(WallpaperWindowTest, BackgroundColourChangeRecomposesAtOnce) {
  OpenWindow(Stored(0, ""));
  Key(Qt::Key_F2);
  ASSERT_TRUE(WallIsPlain());
  // Changing the setting alone does not recompose; the call afterwards must repaint the wall
  // buffer and the client margin in the new colour.
  context_->settings.ColorBack = 0x00FF0000;
  window_->RecomposeAfterColorChange();
  EXPECT_EQ(window_->Renderer().WallBuffer().At(0, 0), platform::PixelFromColorRef(0x00FF0000));
  const Surface client = window_->Renderer().ComposeClient();
  EXPECT_EQ(client.At(3, 3), platform::PixelFromColorRef(0x00FF0000)) << "the margin too";
}

}  // namespace
}  // namespace plimo::app::testing
