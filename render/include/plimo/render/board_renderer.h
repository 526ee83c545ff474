// The board's off-screen images and the composed client area, without a window.
//
// The front end keeps one BoardRenderer for the main window. Every operation draws into
// BoardBuffer / WallBuffer and returns the client-area rectangle that must be shown again;
// ComposeClient() builds the whole client image (status line excluded) for painting. The
// joining line never enters a buffer: ApLineDraw returns its bars, the front end passes them to
// ComposeClient while the line is shown, and EraseLineArea() says what to repaint when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "plimo/engine/board.h"
#include "plimo/engine/game.h"
#include "plimo/platform/surface.h"
#include "plimo/render/line_geometry.h"
#include "plimo/render/tile_art.h"
#include "plimo/render/tile_metrics.h"
#include "plimo/render/wall_layer.h"

namespace plimo::render {

using platform::Pixel;
using platform::Rect;
using platform::Surface;

// What the renderer reads of the game. The front end adapts engine::Game to it.
class BoardModel {
 public:
  virtual ~BoardModel() = default;
  virtual const engine::BoardData& Data() const = 0;
  virtual engine::GameState State() const = 0;
  // Completes a pending removal at once (the game's ApLineClear), when the layout changes in
  // state Removing. It may call back into ApShowPai.
  virtual void LineClear() = 0;
};

// The picture strips: the two of resources 107 and 108, and the same drawn finer.
struct TileStrips {
  TileStrips() = default;
  TileStrips(Surface large, Surface small, StripLoader loader = {}, StoredStripLoader storedLoader = {})
      : typeI(std::move(large)), typeII(std::move(small)), load(std::move(loader)), stored(std::move(storedLoader)) {}

  Surface typeI;   // 2304 x 80: 72 pictures of 32 x 40, normal row then highlighted row
  Surface typeII;  // 1728 x 64: 72 pictures of 24 x 32
  // Asked for each other strip (and for the two above when they are left empty) the first time
  // a cell needs it. Without it, every size is drawn from the two above.
  StripLoader load;
  // The two scale-1 strips as stored, when the two above are left empty: cells at scale 1 then
  // have their pictures decoded one by one from these rather than the strips decoded whole.
  StoredStripLoader stored;
};

// The settings that steer drawing.
struct RenderSettings {
  int32_t PaiType = 2;
  int32_t WallStretch = 1;
  uint32_t ColorBack = 0x008000;  // colour references 0x00BBGGRR
  uint32_t ColorLine = 0xC00000;
};

// Where the renderer reads its settings. The program passes the settings record itself, so a
// value changed while idle is used by the next rebuild, resize or composition.
using RenderSettingsSource = std::function<RenderSettings()>;

// Receives the renderer's trace lines ("CMainWnd::ApWallSet() Start", ...) with their level.
using TraceSink = std::function<void(std::string_view line, uint32_t level)>;

// Trace levels: method entries and exits at 1; the wallpaper composition's exit at 3.
inline constexpr uint32_t kTraceMethodLevel = 1;
inline constexpr uint32_t kTraceWallSetExitLevel = 3;

// What the background behind the tiles holds.
enum class WallKind : int32_t { NotLoaded = -1, None = 0, File = 1, Library = 2, LibraryMasked = 3 };

// A loaded wallpaper, as handed over by the wallpaper loader.
struct Wallpaper {
  WallKind kind = WallKind::None;
  Surface picture;
  Surface mask;             // used with LibraryMasked only
  int32_t WallWidth = 576;  // from the picture's header as stored
  int32_t WallHeight = 320;
};

// Composes a whole WallBuffer from the wallpaper: nothing for WallKind -1, back alone for 0, the
// picture stretched over all of it or centred on back (cropped equally when larger), with the
// mask combined first for kind 3. A top-down picture (negative WallHeight) shows upright.
void ComposeWallBuffer(Surface& wallBuffer, const Wallpaper& wall, Pixel back, bool stretch);

struct WndSizeResult {
  bool minimized = false;
  bool lineCleared = false;  // the pending removal was completed first
  bool rebuilt = false;      // new level or forced: buffers rebuilt and redrawn
  bool repaint = false;      // the board area must be shown again
  int32_t WindowWidth = 0;   // client size to store in the settings (not when minimized)
  int32_t WindowHeight = 0;
  Rect invalid;              // client area to repaint, empty when nothing
};

// Area to repaint when the joining line goes, and whether the margin is erased first.
struct RepaintArea {
  Rect area;
  bool eraseBackground = false;
};

// Colours of the two-pixel sunken edge around the area above the status line.
inline constexpr Pixel kEdgeOuterDark = 0xFF808080u;   // top and left, outer ring
inline constexpr Pixel kEdgeInnerDark = 0xFF404040u;   // top and left, inner ring
inline constexpr Pixel kEdgeOuterLight = 0xFFFFFFFFu;  // bottom and right, outer ring
inline constexpr Pixel kEdgeInnerLight = 0xFFD4D0C8u;  // bottom and right, inner ring

class BoardRenderer {
 public:
  // With fixed settings, changed only through the setters below.
  BoardRenderer(BoardModel& model, TileStrips strips, RenderSettings settings, int32_t statusHeight);
  // Reading every setting from source whenever it is used.
  BoardRenderer(BoardModel& model, TileStrips strips, RenderSettingsSource source, int32_t statusHeight);

  // The screen's device pixels per logical pixel. Geometry, cells, hit testing and the line stay
  // in logical pixels; the buffers and the composed client image hold device pixels. A change
  // rebuilds the buffers at the current level. Returns the board's client rectangle.
  Rect SetDevicePixelRatio(double ratio);
  double DevicePixelRatio() const { return ratio_; }
  // A logical rectangle (buffer or client coordinates) in device pixels.
  Rect ToDevice(const Rect& logical) const;

  // ApInitServe and ApWallSet trace their start and exit here, wherever they are called from.
  void SetTraceSink(TraceSink sink) { trace_ = std::move(sink); }

  // Creates the buffers at the current level and fills WallBuffer with ColorBack.
  void ApInitGraphic();
  // Every cell, then the highlights of the game state. Returns the board's client rectangle.
  Rect ApInitServe();
  // One cell into BoardBuffer only.
  void ApPutPai(int32_t col, int32_t row, int32_t highlight);
  // One cell into BoardBuffer; returns its client rectangle to show at once.
  Rect ApShowPai(int32_t col, int32_t row, int32_t highlight);
  // A size message: type 1 is minimized, cx and cy the new client size (status line included).
  WndSizeResult ApWndSize(int32_t type, int32_t cx, int32_t cy, bool force);

  // Bars of the joining line; sets LineBounds and LineBoundsValid.
  LineRects ApLineDraw(int32_t col1, int32_t row1, int32_t col2, int32_t row2, uint32_t pathCode);
  // Where to repaint to take the line away: its bounds (erasing the margin) after a two-turn
  // line, the whole client area otherwise.
  RepaintArea EraseLineArea() const;

  // Recomposes WallBuffer from the wallpaper (ColorBack alone without one). Leaves BoardBuffer.
  void ApWallSet();
  // Hands over a loaded wallpaper; it shows from the next ApWallSet.
  void SetWallpaper(Wallpaper wallpaper) { wall_ = std::move(wallpaper); }
  const Wallpaper& CurrentWallpaper() const { return wall_; }
  // The wallpaper for the loader to update in place (WallKind, and picture and size on a load).
  Wallpaper& Wall() { return wall_; }
  // WallKind 0 and ApWallSet: the background becomes the plain ColorBack (a resumed game shows no
  // wallpaper). The picture is kept; BoardBuffer is left for the caller to redraw.
  void TurnWallpaperOff() {
    wall_.kind = WallKind::None;
    ApWallSet();
  }
  // Copies all of WallBuffer over BoardBuffer (the wallpaper shown as the last pair goes).
  Rect ShowWallOverBoard();

  // After a change of ColorBack: ApWallSet, then ApInitServe; returns the client area to repaint
  // (all of it, margin included). The line colour needs no call: every line is painted in the
  // ColorLine of the moment.
  Rect RecomposeBackground();
  // Setters of the fixed settings (no effect on a renderer that reads a settings source).
  // SetColorBack recomposes at once, as RecomposeBackground does.
  Rect SetColorBack(uint32_t colorRef);
  void SetColorLine(uint32_t colorRef) { settings_.ColorLine = colorRef; }
  void SetPaiType(int32_t paiType) { settings_.PaiType = paiType; }
  void SetWallStretch(int32_t wallStretch) { settings_.WallStretch = wallStretch; }
  void SetStatusHeight(int32_t statusHeight) { statusHeight_ = statusHeight; }

  // The client area above the status line: margin, board, sunken edge, then the line if given;
  // in device pixels.
  void ComposeClient(Surface& out, const LineRects* line = nullptr) const;
  Surface ComposeClient(const LineRects* line = nullptr) const;

  // State, read-only.
  int32_t SizeLevel() const { return sizeLevel_; }
  const MetricsRow& CurMetrics() const { return cur_; }
  int32_t TileSet() const { return cur_.AutoSet; }
  int32_t BoardWidth() const { return boardWidth_; }
  int32_t BoardHeight() const { return boardHeight_; }
  int32_t BoardX() const { return boardX_; }
  int32_t BoardY() const { return boardY_; }
  int32_t StatusHeight() const { return statusHeight_; }
  int32_t ClientWidth() const { return clientW_; }
  int32_t ClientHeight() const { return clientH_; }  // status line included
  Rect FrameRect() const { return {0, 0, clientW_, clientH_ - statusHeight_}; }
  Rect BoardRect() const { return platform::RectOfSize(boardX_, boardY_, boardWidth_, boardHeight_); }
  const Rect& LineBounds() const { return lineBounds_; }
  bool LineBoundsValid() const { return lineBoundsValid_ != 0; }
  RenderSettings Settings() const { return source_ ? source_() : settings_; }
  // The buffers hold device pixels.
  const Surface& BoardBuffer() const { return boardBuffer_; }
  // Whether a strip has been decoded (they are decoded when first drawn from).
  bool StripDecoded(int32_t tileSet, int32_t scale) const { return strips_.Decoded(tileSet, scale); }
  const Surface& WallBuffer() const { return wallBuffer_.Pixels(); }

 private:
  void SelectLevel(int32_t level, const RenderSettings& s);
  void CreateBuffers(Pixel back);
  void ComposeWall();
  void DrawPicture(const Rect& cell, int32_t face, int32_t highlight);
  int32_t ToDevice(int32_t logical) const;
  void Trace(std::string_view line, uint32_t level = kTraceMethodLevel) const {
    if (trace_) trace_(line, level);
  }

  BoardModel& model_;
  StripCache strips_;
  ScaledPictures pictures_;
  double ratio_ = 1.0;
  RenderSettings settings_;
  RenderSettingsSource source_;
  TraceSink trace_;
  Wallpaper wall_{WallKind::NotLoaded, {}, {}, 576, 320};
  int32_t sizeLevel_ = kInitialSizeLevel;
  MetricsRow cur_;
  int32_t boardWidth_ = 576;
  int32_t boardHeight_ = 320;
  int32_t boardX_ = 29;
  int32_t boardY_ = 48;
  int32_t statusHeight_ = 0;
  int32_t clientW_ = 0;
  int32_t clientH_ = 0;
  Rect lineBounds_{};
  int32_t lineBoundsValid_ = 0;
  Surface boardBuffer_;
  WallLayer wallBuffer_;
};

}  // namespace plimo::render
