// Pictures decoded one by one from the stored scale-1 strips must draw the board exactly as the
// whole decoded strips do, and a stored strip that cannot serve must not leave cells undrawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "render_fixture.h"

namespace plimo::render {
namespace {

using namespace plimo::render::testing;

// The strip as a 24-bit packed DIB: a BMP file without its 14-byte file header. Every pixel of
// the fixture's strips fits in 24 bits, so the stored form holds them exactly.
std::vector<uint8_t> StoredForm(int32_t tileSet) {
  std::vector<uint8_t> file = platform::EncodeBmpFile24(MakeStrip(tileSet));
  return {file.begin() + 14, file.end()};
}

bool SameBuffers(const BoardRenderer& a, const BoardRenderer& b) { return SamePixels(a.BoardBuffer(), b.BoardBuffer()); }

struct Counted {
  int wholeLoads = 0;
  int storedLoads = 0;
};

TileStrips StoredStrips(Counted& counted, std::function<std::vector<uint8_t>(int32_t)> stored) {
  return {{},
          {},
          [&counted](int32_t tileSet, int32_t scale) {
            ++counted.wholeLoads;
            return scale == 1 ? MakeStrip(tileSet) : Surface();
          },
          [&counted, stored](int32_t tileSet) {
            ++counted.storedLoads;
            return stored(tileSet);
          }};
}

TEST(StoredStrip, PicturesAloneDrawTheBoardAsTheWholeStripDoes) {
  FakeModel model;
  // Some turned faces, and a selected pair, so that both halves and both rows are drawn from.
  for (int id = 0; id < engine::kTiles; id += 3) model.data.FaceOf[static_cast<size_t>(id)] += engine::kKinds;
  model.state = engine::GameState::Hinted;
  model.data.Sel1 = {3, 2};
  model.data.Sel2 = {7, 5};
  for (const int32_t paiType : {int32_t{kTypeI}, int32_t{kTypeII}, int32_t{2}}) {
    for (int level = 0; level < kSizeLevels - 1; ++level) {
      const std::string name = "type " + std::to_string(paiType) + ", level " + std::to_string(level);
      RenderSettings s;
      s.PaiType = paiType;
      BoardRenderer whole(model, MakeStrips(), s, kStatus);
      Counted counted;
      BoardRenderer alone(model, StoredStrips(counted, StoredForm), s, kStatus);
      for (BoardRenderer* r : {&whole, &alone}) {
        r->ApInitGraphic();
        r->ApWndSize(0, ClientWFor(level), ClientHFor(level), true);
      }
      EXPECT_TRUE(SameBuffers(whole, alone)) << name;
      EXPECT_EQ(counted.wholeLoads, 0) << name << ": no strip decoded whole";
      const int32_t shown = alone.TileSet();
      EXPECT_TRUE(alone.StripDecoded(shown, 1)) << name;
      EXPECT_FALSE(alone.StripDecoded(shown == kTypeI ? kTypeII : kTypeI, 1)) << name;
      EXPECT_LE(counted.storedLoads, 2) << name << ": each stored strip read once";
    }
  }
}

// The program's own strips are 4 bits a pixel: their pictures cut out one by one must be the
// pictures of the strips decoded whole, upright and turned, plain and highlighted.
TEST(StoredStrip, TheProgramsStripsCutIntoPicturesExactly) {
  for (const int32_t tileSet : {int32_t{kTypeI}, int32_t{kTypeII}}) {
    const auto dib = resources::ProgramModule().LoadBitmap(tileSet == kTypeI ? resources::kBitmapTilesLarge
                                                                            : resources::kBitmapTilesSmall);
    ASSERT_TRUE(dib.has_value());
    const platform::DibImage decoded = platform::DecodePackedDib(*dib);
    ASSERT_TRUE(decoded.Ok()) << decoded.message;
    StripCache cache({}, {}, {}, [&dib](int32_t) { return *dib; });
    const PictureSize pic = PictureSizeOf(tileSet);
    for (int32_t highlight = 0; highlight < 2; ++highlight) {
      for (int32_t face = 0; face < kStripPictures; ++face) {
        const PictureRef ref = cache.Picture(tileSet, face, highlight);
        ASSERT_NE(ref.surface, nullptr);
        ASSERT_EQ(ref.area.Width(), pic.w);
        ASSERT_EQ(ref.area.Height(), pic.h);
        for (int32_t y = 0; y < pic.h; ++y) {
          for (int32_t x = 0; x < pic.w; ++x) {
            ASSERT_EQ(ref.surface->At(ref.area.left + x, ref.area.top + y),
                      decoded.surface.At(face * pic.w + x, highlight * pic.h + y))
                << "set " << tileSet << ", face " << face << ", highlight " << highlight << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(StoredStrip, AStoredStripThatCannotServeFallsBackOrShowsBlack) {
  struct Case {
    std::string name;
    std::function<std::vector<uint8_t>(int32_t)> stored;
  };
  const Case cases[] = {
      {"none stored", [](int32_t) { return std::vector<uint8_t>{}; }},
      {"cut short",
       [](int32_t tileSet) {
         std::vector<uint8_t> dib = StoredForm(tileSet);
         dib.resize(dib.size() / 2);
         return dib;
       }},
      {"another size", [](int32_t) {
         std::vector<uint8_t> file = platform::EncodeBmpFile24(Surface(40, 20));
         return std::vector<uint8_t>(file.begin() + 14, file.end());
       }},
  };
  FakeModel model;
  RenderSettings s;
  s.PaiType = kTypeI;
  BoardRenderer whole(model, MakeStrips(), s, kStatus);
  whole.ApInitGraphic();
  whole.ApInitServe();
  for (const Case& c : cases) {
    // With the whole strip to fall back on, the board is as usual.
    Counted counted;
    BoardRenderer fallback(model, StoredStrips(counted, c.stored), s, kStatus);
    fallback.ApInitGraphic();
    fallback.ApInitServe();
    EXPECT_TRUE(SameBuffers(whole, fallback)) << c.name;
    EXPECT_EQ(counted.wholeLoads, 1) << c.name;

    // Without one, every tile cell is black, none left as the buffer came.
    BoardRenderer bare(model, TileStrips{{}, {}, {}, c.stored}, s, kStatus);
    bare.ApInitGraphic();
    bare.ApInitServe();
    const Surface& b = bare.BoardBuffer();
    for (int32_t y = 0; y < b.Height(); y += 3) {
      for (int32_t x = 0; x < b.Width(); x += 3) ASSERT_EQ(b.At(x, y), 0xFF000000u) << c.name << " at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace plimo::render
