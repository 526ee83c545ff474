/*
 * Paints the seven wallpaper pictures at kWidth by kHeight, each from a fixed set of noise seeds
 * and a fixed Rng seed, so every run draws the same pixels. Each scene function fills a background
 * per pixel, layers shapes over it with Blend, Glow, Disc and the local Leaf helpers, and most
 * finish with Vignette. DrawAllPictures calls each function once, attaching the preview name and
 * description. Only the moon window also fills a mask, and it marks the round window as the part
 * to show.
 */
#include "pictures.h"

#include <algorithm>
#include <array>

namespace wallart {
namespace {

// Float copies of the board size, so the geometry below stays in float arithmetic.
constexpr float W = kWidth;
constexpr float H = kHeight;

// Pixel centre: x = 0 samples at 0.5.
float Fx(int x) { return static_cast<float>(x) + 0.5f; }

// Darkens the corners a little, as a lens would, to keep the eye on the board's middle.
void Vignette(Canvas& c, float strength) {
  for (int y = 0; y < c.H(); ++y) {
    for (int x = 0; x < c.W(); ++x) {
      // Offsets from the centre are scaled so that a corner lies 0.8 out on each axis; its squared
      // distance of 1.28 gets the full strength. An edge midpoint at 0.64 gets about 27 percent of
      // it, and the centre gets none.
      const float dx = (Fx(x) / W - 0.5f) * 1.6f, dy = (Fx(y) / H - 0.5f) * 1.6f;
      c.At(x, y) = c.At(x, y) * (1.0f - strength * Smooth(0.35f, 1.2f, dx * dx + dy * dy));
    }
  }
}

// A narrow leaf from base (px, py) along angle, pointed at both ends.
void Leaf(Canvas& c, float px, float py, float angle, float length, float halfWidth, Rgb colour, float alpha = 1) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  // Bounding box of the leaf's axis, padded by its half-width plus two pixels for the antialiased
  // rim.
  const float x0 = std::min(px, px + dx * length) - halfWidth - 2, x1 = std::max(px, px + dx * length) + halfWidth + 2;
  const float y0 = std::min(py, py + dy * length) - halfWidth - 2, y1 = std::max(py, py + dy * length) + halfWidth + 2;
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(c.H(), static_cast<int>(y1) + 1); ++y) {
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(c.W(), static_cast<int>(x1) + 1); ++x) {
      const float qx = Fx(x) - px, qy = Fx(y) - py;
      // u is the distance along the axis from the base; v is the signed offset across it.
      const float u = qx * dx + qy * dy, v = -qx * dy + qy * dx;
      if (u < 0 || u > length) continue;
      const float t = u / length;
      // Width follows a sine that reaches zero at t = 1/1.15, about 0.87, so the tip closes before
      // the full length; the power of 0.8 fattens the middle, and the last factor narrows the leaf
      // toward the tip.
      const float hw = halfWidth * std::pow(std::max(0.0f, std::sin(kPi * std::min(1.0f, t * 1.15f))), 0.8f) * (1.0f - 0.55f * t);
      const float cov = Clamp01(hw - std::fabs(v) + 0.5f);
      // Shading brightens toward the tip and darkens a strip within 0.8 px of the midrib.
      const float shade = 0.86f + 0.22f * t - (std::fabs(v) < 0.8f ? 0.05f : 0.0f);
      c.Blend(x, y, colour * shade, alpha * cov);
    }
  }
}

// --- hills at dusk ----------------------------------------------------------------------------

Canvas HillsAtDusk() {
  Canvas c(kWidth, kHeight);
  // The horizon sits at 60 percent of the height, 384 px.
  const float horizon = 0.60f * H;
  const Rgb top = Hex(0x1c2136), mid = Hex(0x393452), low = Hex(0x6a4c5a), cloud = Hex(0x574560);
  for (int y = 0; y < kHeight; ++y) {
    // t runs from 0 at the top to 1 at the horizon, and is held at 1 below it.
    const float t = std::min(1.0f, Fx(y) / horizon);
    // Two gradient stretches: top to mid over the first 60 percent, then mid to low down to the
    // horizon.
    const Rgb sky = t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
    for (int x = 0; x < kWidth; ++x) {
      // Noise stretched about nine times wider than it is tall, so clouds form long horizontal
      // streaks.
      const float n = Fbm(Fx(x) / 300.0f, Fx(y) / 34.0f, 11);
      // Clouds appear where the noise passes about 0.52, and only between roughly t = 0.1 and t =
      // 0.95.
      const float band = Smooth(0.52f, 0.75f, n) * Smooth(0.1f, 0.35f, t) * (1 - Smooth(0.7f, 0.95f, t));
      c.At(x, y) = Mix(sky, cloud, 0.45f * band);
    }
  }
  const float sunX = 0.68f * W, sunY = 0.55f * H;
  // The glows come before the disc, so the sun's face covers the brightest part of the added
  // light.
  c.Glow(sunX, sunY, 110, Hex(0x2a1810));
  c.Glow(sunX, sunY, 40, Hex(0x302018));
  c.Disc(sunX, sunY, 24, Hex(0xa8786a), 0.9f);

  // base is the ridge height as a fraction of the picture height, amp its swing in pixels, scale
  // the horizontal noise period, and trees the strength of a fine jagged treeline.
  struct Layer {
    float base, amp, scale;
    uint32_t colour, haze;
    float trees;
  };
  // Drawn far to near: each later layer sits lower and darker and paints over the ones before.
  const std::array<Layer, 5> layers = {{{0.57f, 60, 380, 0x574760, 0x6a5468, 0},
                                        {0.64f, 70, 330, 0x443e58, 0x5a4c62, 0},
                                        {0.72f, 80, 300, 0x323748, 0x4a4658, 1.5f},
                                        {0.81f, 90, 260, 0x222b35, 0x3a3d4a, 3},
                                        {0.92f, 80, 220, 0x151b22, 0x282d36, 4}}};
  for (size_t i = 0; i < layers.size(); ++i) {
    const Layer& l = layers[i];
    const auto seed = static_cast<uint32_t>(70 + 13 * i);
    const Rgb colour = Hex(l.colour), haze = Hex(l.haze);
    for (int x = 0; x < kWidth; ++x) {
      // Example: for layer 0, base is 364.8 px; an Fbm value of 0.5 puts the ridge at 364.8 -
      // 60*0.25*1.6 = 340.8. Higher noise raises the ridge.
      float ridge = l.base * H - l.amp * (Fbm(Fx(x) / l.scale, 3.7f * static_cast<float>(i), seed, 5) - 0.25f) * 1.6f;
      // Noise with a 5 px period roughens the ridges of the nearer layers into treetops.
      if (l.trees > 0) ridge -= l.trees * (Noise(Fx(x) / 5.0f, 1.3f * static_cast<float>(i), seed + 5) - 0.3f) * 2.0f;
      // Starting one row above the ridge leaves room for the antialiased edge; each layer fills
      // down to the bottom.
      for (int y = std::max(0, static_cast<int>(ridge) - 1); y < kHeight; ++y) {
        const float cov = Clamp01(Fx(y) - ridge + 0.5f);
        const float below = Fx(y) - ridge;
        // Haze rises from 10 to 140 px below the ridge, to at most 55 percent, so each layer's
        // foot fades and parts it from the next.
        const float mist = 0.55f * Smooth(10, 140, below);
        const float grain = 0.94f + 0.12f * Fbm(Fx(x) / 50.0f, Fx(y) / 50.0f, seed + 9, 3);
        c.Blend(x, y, Mix(colour * grain, haze, mist), cov);
      }
    }
  }
  Vignette(c, 0.25f);
  return c;
}

// --- evening waves --------------------------------------------------------------------------------

// Overlapping fans of concentric rings, each row drawn over the one above it.
Canvas EveningWaves() {
  Canvas c(kWidth, kHeight);
  const float r = 72;
  const Rgb base = Hex(0x1b2a40), line = Hex(0x30465f), edge = Hex(0x111b2a);
  const auto shade = [&](float d, int j, int i) {
    // Five rings per fan radius. Example: d = 36 gives rings = 2.5, f = 0.5 and nearLine = 7.2 px.
    const float rings = d / r * 5.0f;
    const float f = rings - std::floor(rings);
    const float nearLine = std::min(f, 1.0f - f) * r / 5.0f;  // pixels to the nearest ring line
    const auto ringIndex = static_cast<int>(rings);
    // Alternate rings are slightly darker.
    Rgb col = base * (ringIndex % 2 == 0 ? 1.0f : 0.93f);
    // Lines are drawn within about 0.8 to 2.6 px of ring boundaries, but not inside the innermost
    // ring, where ringIndex is 0.
    col = Mix(col, line, 0.8f * (1.0f - Smooth(0.8f, 2.6f, nearLine)) * (ringIndex > 0 ? 1.0f : 0.0f));
    // The last 5 px before the fan's rim darken to the edge colour.
    col = Mix(col, edge, Smooth(r - 5.0f, r - 0.5f, d));
    // Each fan dyed a touch differently, as cloth is.
    return col * (0.95f + 0.1f * Noise(static_cast<float>(i) * 0.7f, static_cast<float>(j) * 0.9f, 5));
  };
  for (int y = 0; y < kHeight; ++y) {
    const float fy = Fx(y);
    // Fan rows are spaced r/2 apart, and each fan is only the half above its centre. The first row
    // whose centre is at or below this pixel is j0, and rows beyond j0 + 1 lie more than r away.
    // Example: fy = 100.5 gives j0 = 3, so centres at y = 108 and 144 are tested.
    const int j0 = static_cast<int>(std::ceil(fy / (r / 2)));
    for (int x = 0; x < kWidth; ++x) {
      const float fx = Fx(x);
      Rgb under = base;
      for (int j = j0; j <= j0 + 1; ++j) {
        // Odd rows shift by r, so each row's fans sit between those of the row above, spaced 2r =
        // 144 px apart.
        const float offset = (j & 1) ? r : 0.0f;
        const float cy = static_cast<float>(j) * r / 2;
        // The fan centre nearest this x within the row.
        const float i = std::round((fx - offset) / (2 * r));
        const float cx = offset + i * 2 * r;
        const float d = std::hypot(fx - cx, fy - cy);
        // Skips pixels below the centre (the lower half is never drawn) and pixels outside the
        // circle.
        if (fy > cy + 0.5f || d > r + 0.5f) continue;
        const float cov = Clamp01(r - d + 0.5f) * Clamp01(cy - fy + 0.5f + r);
        // Row j0 + 1 is mixed after row j0, so the lower fan covers the upper one.
        under = Mix(under, shade(std::min(d, r), j, static_cast<int>(i)), cov);
      }
      const float cloth = 0.92f + 0.16f * Fbm(fx / 90.0f, fy / 90.0f, 21, 4);
      // Light falls diagonally from 1.08 at the top left to 0.86 at the bottom right.
      const float light = 1.08f - 0.22f * Smooth(0.0f, 1.0f, (fx / W * 0.6f + fy / H * 0.4f));
      c.At(x, y) = under * (cloth * light);
    }
  }
  Vignette(c, 0.2f);
  return c;
}

// --- night sky over water ---------------------------------------------------------------------------

Canvas NightOverWater() {
  Canvas c(kWidth, kHeight);
  const float horizon = 0.60f * H;
  const float moonX = 0.74f * W, moonY = 0.20f * H, moonR = 28;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float fx = Fx(x), fy = Fx(y);
      if (fy < horizon) {
        const float t = fy / horizon;
        // The power of 1.6 keeps the dark colour longer near the top.
        Rgb sky = Mix(Hex(0x0b1122), Hex(0x28324c), std::pow(t, 1.6f));
        const float n = Fbm(fx / 320.0f, fy / 46.0f, 31);
        sky = Mix(sky, Hex(0x323a56), 0.5f * Smooth(0.55f, 0.8f, n) * Smooth(0.2f, 0.9f, t));
        // A faint band of distant stars across the sky.
        const float band = std::exp(-std::pow((fy - (0.55f * H - 0.35f * fx)) / 90.0f, 2.0f));
        sky = sky + Hex(0x121626) * (band * Fbm(fx / 60.0f, fy / 60.0f, 33, 4));
        c.At(x, y) = sky;
      } else {
        const float depth = fy - horizon;
        // t runs from 0 at the horizon to 1 at the bottom.
        const float t = depth / (H - horizon);
        Rgb water = Mix(Hex(0x1a2236), Hex(0x080c16), std::pow(t, 0.7f));
        // The vertical noise scale grows with depth (divisor 2.4 at depth 10, 19.5 at depth 200),
        // so ripples are thin near the horizon and taller nearer the viewer.
        const float n = Fbm(fx / 170.0f, depth / (1.5f + depth * 0.09f), 41, 4);
        water = water + Hex(0x1c2438) * ((n - 0.5f) * 0.9f);
        // The moon's reflection is a column under moonX that widens from 14 px at the horizon to
        // 94 px at the bottom.
        const float g = std::exp(-std::pow((fx - moonX) / (14.0f + 80.0f * t), 2.0f));
        // Thresholded noise breaks the column into glints.
        const float s = Smooth(0.5f, 0.72f, Fbm(fx / 26.0f, depth / (1.0f + depth * 0.01f), 43, 3));
        water = water + Hex(0xb8b49c) * (0.55f * g * s * (1.0f - 0.6f * t));
        c.At(x, y) = water;
      }
    }
  }
  Rng rng(7);
  for (int i = 0; i < 520; ++i) {
    // Stars stop 14 px above the horizon, so none sits on the far shore.
    const float x = rng.Range(0, W), y = rng.Range(0, horizon - 14);
    if (std::hypot(x - moonX, y - moonY) < 70) continue;
    // Cubing the uniform draw makes most stars faint: brightness spans 0.07 to 0.52, skewed low.
    const float b = 0.07f + 0.45f * std::pow(rng.Uniform(), 3.0f);
    c.Glow(x, y, rng.Range(0.7f, 1.2f), Hex(0xe4e8ff) * b);
  }
  c.Glow(moonX, moonY, 70, Hex(0x1a1e2a));
  c.Disc(moonX, moonY, moonR, Hex(0xc9c4ac), 0.95f);
  // The moon's box, x from about 824 to 880 and y from 100 to 156, lies inside the canvas, so At
  // needs no bounds checks here.
  for (int y = static_cast<int>(moonY - moonR); y <= static_cast<int>(moonY + moonR); ++y) {
    for (int x = static_cast<int>(moonX - moonR); x <= static_cast<int>(moonX + moonR); ++x) {
      // The texture stops one pixel inside the rim, leaving the disc's antialiased edge as it is.
      if (std::hypot(Fx(x) - moonX, Fx(y) - moonY) > moonR - 1) continue;
      c.At(x, y) = c.At(x, y) * (0.88f + 0.12f * Fbm(Fx(x) / 9.0f, Fx(y) / 9.0f, 51, 3));
    }
  }
  // The far shore, low and dark.
  for (int x = 0; x < kWidth; ++x) {
    // The shore rises 4 to 30 px above the horizon, with 3 px of fine jaggedness on top.
    const float ridge = horizon - 4 - 26 * Smooth(0.3f, 0.8f, Fbm(Fx(x) / 170.0f, 2, 61)) - 3 * Noise(Fx(x) / 4, 1, 62);
    for (int y = std::max(0, static_cast<int>(ridge) - 1); y < static_cast<int>(horizon) + 2; ++y) {
      // The second factor fades the shore out at 1.5 px below the horizon, so it meets the water
      // softly.
      c.Blend(x, y, Hex(0x0a0e17), Clamp01(Fx(y) - ridge + 0.5f) * Clamp01(horizon + 1.5f - Fx(y)));
    }
  }
  Vignette(c, 0.2f);
  return c;
}

// --- bamboo grove --------------------------------------------------------------------------------------

void Stalk(Canvas& c, Rng& rng, float width, Rgb colour, float fog, Rgb fogColour) {
  // Stalks may start up to 20 px off either side; lean tilts each stalk about the picture's
  // vertical middle.
  const float x0 = rng.Range(-20, W + 20), lean = rng.Range(-0.05f, 0.05f);
  const float spacing = rng.Range(120, 180), offset = rng.Range(0, 180);
  const float half = width / 2;
  for (int y = 0; y < kHeight; ++y) {
    const float fy = Fx(y);
    const float cx = x0 + lean * (fy - H / 2);
    // Adding 1000 spacings keeps the fmod argument positive, since fmod keeps the sign of its
    // input; p then runs 0..spacing between nodes.
    const float p = std::fmod(fy - offset + 1000 * spacing, spacing);
    const float node = std::min(p, spacing - p);
    // Just below each node (small p) a dark ring lies within about 3 px; just above the next node
    // (p near spacing) a light band lies within 4 px.
    const float ring = p < spacing / 2 ? 1.0f - Smooth(1.0f, 3.0f, node) : 0.0f;
    const float under = (p >= spacing / 2 && node < 4) ? 1.0f - Smooth(2.0f, 4.0f, node) : 0.0f;
    for (int x = std::max(0, static_cast<int>(cx - half) - 1); x < std::min(kWidth, static_cast<int>(cx + half) + 2); ++x) {
      const float u = (Fx(x) - cx) / half;
      const float cov = Clamp01(half - std::fabs(Fx(x) - cx) + 0.5f);
      if (cov <= 0) continue;
      // Cylinder shading: u runs -1..1 across the stalk, brightest in the middle and, through the
      // -0.14u term, on the left.
      const float round = std::sqrt(std::max(0.0f, 1.0f - u * u));
      float s = 0.62f + 0.42f * round - 0.14f * u;
      s *= 0.96f + 0.08f * Noise(u * 4.0f + x0, fy / 90.0f, 71);
      s *= 1.0f - 0.3f * ring + 0.12f * under;
      c.Blend(x, y, Mix(colour * s, fogColour, fog), cov);
    }
  }
}

void LeafSpray(Canvas& c, Rng& rng, float x, float y, float length, float halfWidth, Rgb colour, int leaves) {
  // Every leaf of a spray hangs to the same side; an angle of pi/2 points straight down, since y
  // grows downward.
  const float side = rng.Uniform() < 0.5f ? -1.0f : 1.0f;
  for (int k = 0; k < leaves; ++k) {
    const float angle = kPi / 2 + side * rng.Range(0.35f, 1.2f) + rng.Range(-0.15f, 0.15f);
    // Each further leaf starts 3 px farther to the side and 4 px lower.
    Leaf(c, x + side * static_cast<float>(k) * 3, y + static_cast<float>(k) * 4, angle,
         length * rng.Range(0.75f, 1.1f), halfWidth * rng.Range(0.8f, 1.1f), colour * rng.Range(0.85f, 1.1f));
  }
}

Canvas BambooGrove() {
  Canvas c(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb g = Mix(Hex(0x3c4a40), Hex(0x1f2823), Fx(y) / H);
      c.At(x, y) = g * (0.92f + 0.16f * Fbm(Fx(x) / 140.0f, Fx(y) / 140.0f, 81, 4));
    }
  }
  Rng rng(9);
  const Rgb fog = Hex(0x46544b);
  // count stalks per depth, their width range, colour, fog amount and the size of their leaves.
  struct Depth {
    int count;
    float wMin, wMax;
    uint32_t colour;
    float fog;
    float leafLength, leafWidth;
  };
  // Far to near: many thin, foggy stalks first, then fewer, thicker and clearer ones over them.
  const std::array<Depth, 3> depths = {{{18, 8, 14, 0x465a48, 0.45f, 26, 4},
                                        {11, 16, 24, 0x34483a, 0.2f, 44, 6.5f},
                                        {5, 30, 42, 0x25362a, 0.0f, 64, 9}}};
  for (const Depth& d : depths) {
    // All stalks and sprays draw from one Rng, width first, so any added or removed draw changes
    // everything painted after it.
    for (int i = 0; i < d.count; ++i) Stalk(c, rng, rng.Range(d.wMin, d.wMax), Hex(d.colour), d.fog, fog);
    const Rgb leaf = Mix(Hex(d.colour) * 0.95f, fog, d.fog * 0.8f);
    // Three sprays per stalk, each with 3 to 6 leaves, placed from just above the top down to 70
    // percent of the height.
    for (int i = 0; i < d.count * 3; ++i) {
      LeafSpray(c, rng, rng.Range(0, W), rng.Range(-30, H * 0.7f), d.leafLength, d.leafWidth, leaf,
                3 + static_cast<int>(rng.Next() % 4));
    }
    // Mist settles between the rows of stalks, thicker near the ground.
    for (int y = 0; y < kHeight; ++y) {
      // Mist strength grows from 0.12 at the top to 0.30 at the bottom.
      const float m = 0.12f + 0.18f * Smooth(0.4f, 1.0f, Fx(y) / H);
      for (int x = 0; x < kWidth; ++x) {
        // The address comparison skips the last, nearest depth, so only the rows behind it are
        // misted.
        if (&d != &depths.back()) c.At(x, y) = Mix(c.At(x, y), fog, m * Fbm(Fx(x) / 260.0f, Fx(y) / 90.0f, 91, 3));
      }
    }
  }
  Vignette(c, 0.3f);
  return c;
}

// --- sand garden -------------------------------------------------------------------------------------------

Canvas SandGarden() {
  Canvas c(kWidth, kHeight);
  struct Stone {
    float x, y, rx, ry;
    uint32_t seed;
  };
  const std::array<Stone, 3> stones = {{{0.25f * W, 0.40f * H, 70, 48, 1}, {0.68f * W, 0.66f * H, 86, 54, 2},
                                        {0.86f * W, 0.24f * H, 40, 30, 3}}};
  // Furrows repeat every 18 px.
  const float spacing = 18;
  const auto stoneEdge = [&](const Stone& s, float x, float y) {
    // Distance outside the stone's wobbly ellipse (negative inside), in pixels.
    const float dx = (x - s.x) / s.rx, dy = (y - s.y) / s.ry;
    const float a = std::atan2(dy, dx);
    const float wobble = 1.0f + 0.12f * (Noise(std::cos(a) * 2 + 5, std::sin(a) * 2 + 5, s.seed) - 0.5f) * 2;
    // A value of 1 from the centre on the unit ellipse, scaled to the wobbling radius (0.88 to
    // 1.12) and then by the shorter semi-axis, approximates a signed distance in pixels.
    return (std::sqrt(dx * dx + dy * dy) - wobble) * std::min(s.rx, s.ry);
  };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float fx = Fx(x), fy = Fx(y);
      float nearest = 1e9f;
      // Signed distance to the closest stone; 1e9 starts the minimum.
      for (const Stone& s : stones) nearest = std::min(nearest, stoneEdge(s, fx, fy));
      Rgb col;
      if (nearest < 0) {
        // Lit from the upper left: brighter where the stone's surface faces that way.
        const Stone* s = &stones[0];
        // Picks the stone whose edge gave the minimum, for its centre, shape and seed.
        for (const Stone& t : stones) {
          if (stoneEdge(t, fx, fy) < stoneEdge(*s, fx, fy)) s = &t;
        }
        const float nx = (fx - s->x) / s->rx, ny = (fy - s->y) / s->ry;
        // Normalised offsets stand in for the surface direction. The centre gets 0.55; the left
        // edge (nx = -1) reaches 1.0, and the lower right falls to 0.
        const float light = Clamp01(0.55f - 0.45f * nx - 0.55f * ny);
        const float n = Fbm(fx / 24.0f, fy / 24.0f, 101 + s->seed, 5);
        col = Mix(Hex(0x1e1d1b), Hex(0x4a4740), light * (0.7f + 0.6f * n));
        // Moss gathers in the darker parts of a stone.
        col = Mix(col, Hex(0x2e3424), 0.5f * Smooth(0.55f, 0.75f, Fbm(fx / 40.0f, fy / 40.0f, 111, 4)) * (1 - light));
        // Darkens up to 25 percent over the last 10 px inside the rim.
        col = col * (1.0f - 0.25f * Smooth(-10.0f, 0.0f, nearest));
      } else {
        // Rings around the stones out to a rake's reach, straight furrows elsewhere.
        const float zone = 5 * spacing;
        // Within 90 px (five furrows) of a stone the phase follows distance, drawing rings; beyond
        // that it follows y, drawing straight horizontal furrows.
        const float phase = nearest < zone ? nearest / spacing : fy / spacing;
        const float slope = std::cos(2 * kPi * phase);
        const float wave = std::sin(2 * kPi * phase);
        Rgb sand = Hex(0x4a463e) * (0.96f + 0.08f * Fbm(fx / 200.0f, fy / 200.0f, 103, 3));
        // The sine and cosine of the phase give each 18 px furrow a lit side and a shaded side.
        sand = sand * (1.0f + 0.06f * wave - 0.06f * slope);
        const float grain = Noise(fx * 0.9f, fy * 0.9f, 105);
        col = sand * (0.95f + 0.1f * grain);
        // Up to 35 percent darker right at the stone, fading out over 10 px.
        col = col * (1.0f - 0.35f * (1.0f - Smooth(0.0f, 10.0f, nearest)));  // shadow at the stone's foot
      }
      c.At(x, y) = col;
    }
  }
  Vignette(c, 0.3f);
  return c;
}

// --- ginkgo leaves on a pond --------------------------------------------------------------------------------

void GinkgoLeaf(Canvas& c, float px, float py, float angle, float size, Rgb colour) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  // Half-size of the box: the fan reaches size, plus margin for the shadow offset.
  const int r = static_cast<int>(size * 1.6f) + 4;
  for (int y = std::max(0, static_cast<int>(py) - r); y < std::min(kHeight, static_cast<int>(py) + r); ++y) {
    for (int x = std::max(0, static_cast<int>(px) - r); x < std::min(kWidth, static_cast<int>(px) + r); ++x) {
      const float qx = Fx(x) - px, qy = Fx(y) - py;
      const float u = qx * dx + qy * dy, v = -qx * dy + qy * dx;  // u along the stem, outwards
      // Shadow on the water, offset down and right.
      const float sx = qx - 5, sy = qy - 7;
      const float su = sx * dx + sy * dy, sv = -sx * dy + sy * dx;
      // Returns coverage and the angle off the axis for a wedge of about 0.95 radians each side.
      // The rim sits at size, with a notch 22 percent deep at the axis and fine scallops; the
      // Smooth cuts away the point of the wedge, from 0.12 to 0.3 of size, near the stem.
      const auto fan = [size](float a, float b) {
        const float d = std::hypot(a, b);
        const float theta = std::atan2(b, a);  // 0 along the leaf's axis
        const float spread = 0.95f;
        if (a <= 0 || std::fabs(theta) > spread + 0.05f) return std::make_pair(0.0f, 0.0f);
        const float notch = 0.22f * std::exp(-std::pow(theta / 0.07f, 2.0f));
        const float edge = size * (1.0f - notch + 0.025f * std::sin(theta * 40.0f));
        const float side = (spread - std::fabs(theta)) * d;
        const float cov = Clamp01(edge - d + 0.5f) * Clamp01(side + 0.5f) * Smooth(size * 0.12f, size * 0.3f, d);
        return std::make_pair(cov, theta);
      };
      const auto shadow = fan(su, sv);
      // The shadow is blended before the leaf, so the leaf covers it; zero coverage leaves the
      // pixel unchanged.
      c.Blend(x, y, Hex(0x050a0b), 0.35f * shadow.first);
      const auto leaf = fan(u, v);
      if (leaf.first > 0) {
        const float d = std::hypot(u, v);
        // cos(70 theta) draws faint radial veins.
        const float vein = 0.025f * std::cos(leaf.second * 70.0f);
        // Shade rises from 0.85 at the base to 1.1 at the rim.
        c.Blend(x, y, colour * (0.85f + 0.25f * d / size + vein), leaf.first);
      }
      // The stem.
      if (u < 0.3f * size && u > -0.35f * size && std::fabs(v) < 1.6f) {
        c.Blend(x, y, colour * 0.7f, Clamp01(1.6f - std::fabs(v)));
      }
    }
  }
}

Canvas GinkgoPond() {
  Canvas c(kWidth, kHeight);
  struct Ripple {
    float x, y, radius;
  };
  const std::array<Ripple, 3> ripples = {{{0.3f * W, 0.7f * H, 180}, {0.78f * W, 0.35f * H, 140}, {0.55f * W, 0.15f * H, 90}}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float fx = Fx(x), fy = Fx(y);
      Rgb water = Mix(Hex(0x142628), Hex(0x0a1517), fy / H);
      const float sky = Fbm(fx / 380.0f, fy / 120.0f, 121, 4);
      water = Mix(water, Hex(0x26393a), 0.5f * Smooth(0.5f, 0.8f, sky));
      for (const Ripple& r : ripples) {
        const float d = std::hypot(fx - r.x, fy - r.y);
        if (d > r.radius) continue;
        const float fade = 1.0f - d / r.radius;
        // Rings about 44 px apart (a period of 2 pi times 7) fade toward each ripple's rim.
        water = water * (1.0f + 0.07f * fade * std::sin(d / 7.0f));
      }
      c.At(x, y) = water;
    }
  }
  Rng rng(12);
  // Leaves may lie up to 20 px off the edges; later leaves overlap earlier ones.
  for (int i = 0; i < 30; ++i) {
    const float x = rng.Range(-20, W + 20), y = rng.Range(-20, H + 20);
    const float hue = rng.Uniform();
    const Rgb colour = Mix(Hex(0x6e6030), Hex(0x644a24), hue) * rng.Range(0.7f, 0.88f);
    GinkgoLeaf(c, x, y, rng.Range(0, 2 * kPi), rng.Range(26, 40), colour);
  }
  Vignette(c, 0.3f);
  return c;
}

// --- moon window (with a mask) ------------------------------------------------------------------------------

Picture MoonWindow() {
  // Pixels outside the window keep this white fill and mask value 0, so they show the background,
  // not the picture.
  Picture p{"moon_window", "", Canvas(kWidth, kHeight, {1, 1, 1}), {}};
  Canvas& c = p.canvas;
  p.mask.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  // The window, 300 px in radius around the centre (576, 320), spans y 20 to 620 and fits the
  // board; the inner 284 px show the scene and the outer 16 px are the wooden frame.
  const float cx = W / 2, cy = H / 2, radius = 300, frame = 16;
  const float moonX = cx + 95, moonY = cy - 110;
  // The scene is painted on its own canvas and copied only where it shows through the window.
  Canvas scene(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float fx = Fx(x), fy = Fx(y);
      // The sky gradient spans exactly the window's height.
      Rgb sky = Mix(Hex(0x161d31), Hex(0x2f3852), Smooth(cy - radius, cy + radius, fy));
      const float n = Fbm(fx / 200.0f, fy / 36.0f, 141);
      sky = Mix(sky, Hex(0x3a4058), 0.55f * Smooth(0.55f, 0.8f, n));
      scene.At(x, y) = sky;
    }
  }
  scene.Glow(moonX, moonY, 80, Hex(0x20242c));
  scene.Disc(moonX, moonY, 46, Hex(0xbdb89f), 0.92f);
  // Far hills in the lower part of the window, paler with distance.
  for (int layer = 0; layer < 2; ++layer) {
    const Rgb colour = layer == 0 ? Hex(0x28304a) : Hex(0x1a2033);
    const float base = cy + (layer == 0 ? 110.0f : 200.0f);
    for (int x = 0; x < kWidth; ++x) {
      // Ridge height swings with (Fbm - 0.35) times 170 px around a base 110 or 200 px below the
      // centre.
      const float ridge =
          base - 170 * (Fbm(Fx(x) / 240.0f, static_cast<float>(layer) * 3.1f, 161 + static_cast<uint32_t>(layer)) - 0.35f);
      for (int y = std::max(0, static_cast<int>(ridge) - 1); y < kHeight; ++y) {
        const float mist = 0.35f * Smooth(0.0f, 90.0f, Fx(y) - ridge);
        scene.Blend(x, y, Mix(colour, Hex(0x3a4258), mist), Clamp01(Fx(y) - ridge + 0.5f));
      }
    }
  }
  // A pine bough reaching in from the left: a curved branch with tufts of needles along it.
  Rng rng(5);
  const auto bough = [=](float t) {
    // A curve from x = 256, y = 350 at t = 0 to x = 696, y = 280 at t = 1, rising throughout; at t
    // = 0.5 it is at (476, 297.5).
    return std::make_pair(cx - radius - 20 + t * 440, cy + 30 - 140 * t + 70 * t * t);
  };
  // 501 overlapping discs form a continuous branch tapering from radius 10 to 3.
  for (float t = 0; t <= 1.0f; t += 0.002f) {
    const auto [bx, by] = bough(t);
    scene.Disc(bx, by, 10 - 7 * t, Hex(0x17140f));
  }
  for (int k = 0; k < 22; ++k) {
    // 22 tufts evenly spaced from t = 0.08 to 1; their needles shrink toward the tip.
    const float t = 0.08f + 0.92f * static_cast<float>(k) / 21.0f;
    const auto [bx, by] = bough(t);
    const float tx = bx + rng.Range(-12, 12);
    const float ty = by + rng.Range(-10, 4);
    const float size = rng.Range(0.75f, 1.1f) * (1.1f - 0.4f * t);
    for (int n = 0; n < 70; ++n) {
      // Negative angles point upward in y-down coordinates, so every needle fans up from its tuft.
      const float a = rng.Range(-kPi + 0.2f, -0.2f);
      Leaf(scene, tx, ty, a, rng.Range(24, 40) * size, 1.5f, Hex(0x13201a) * rng.Range(0.8f, 1.4f), 0.9f);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float d = std::hypot(Fx(x) - cx, Fx(y) - cy);
      if (d >= radius) continue;
      // Every pixel inside the circle is shown, frame included.
      p.mask[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = 1;
      // Grain runs around the ring: the angle is stretched 60 times and the distance compressed by
      // 3.
      const Rgb wood = Hex(0x2b231d) * (0.85f + 0.3f * Fbm(std::atan2(Fx(y) - cy, Fx(x) - cx) * 60.0f, d / 3.0f, 151, 3));
      const float inFrame = Clamp01(radius - frame - d + 0.5f);
      // The scene darkens up to 45 percent within 14 px of the frame's inner edge; the last 4 px
      // of the outer rim darken the wood.
      const float shadow = 1.0f - 0.45f * (1.0f - Smooth(0.0f, 14.0f, radius - frame - d));
      c.At(x, y) = Mix(wood * (1.0f - 0.25f * Smooth(radius - 4, radius, d)), scene.At(x, y) * shadow, inFrame);
    }
  }
  return p;
}

}  // namespace

std::vector<Picture> DrawAllPictures() {
  std::vector<Picture> all;
  all.push_back({"hills_at_dusk", "Hills at Dusk - ridge after ridge fading into the evening haze.", HillsAtDusk(), {}});
  all.push_back({"evening_waves", "Evening Waves - rings of a calm sea, dyed like old indigo cloth.", EveningWaves(), {}});
  all.push_back({"night_over_water", "Night over Water - stars and a quiet moon above a dark lake.", NightOverWater(), {}});
  all.push_back({"bamboo_grove", "Bamboo Grove - tall stalks in the mist of a windless morning.", BambooGrove(), {}});
  all.push_back({"sand_garden", "Sand Garden - raked gravel circling three old stones.", SandGarden(), {}});
  all.push_back({"ginkgo_pond", "Ginkgo Pond - autumn leaves drifting on still water.", GinkgoPond(), {}});
  // MoonWindow leaves the text empty, so it is set here before the picture is moved into the list.
  Picture moon = MoonWindow();
  moon.text = "Moon Window - a pine bough and the moon seen through a round window.";
  all.push_back(std::move(moon));
  return all;
}

}  // namespace wallart
