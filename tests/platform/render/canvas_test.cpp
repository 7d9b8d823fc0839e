/*
 * Checks the software drawing routines for image copies, filled rectangles and triangles against
 * results worked out another way. Copies are held against a slow floating-point reference or an
 * exact integer formula, and triangles against the rectangle fill, the image copy or a count of
 * how often each pixel is covered. The test images own their pixels and lend plain views of them
 * to the routines, which write in place. An expected result that depends on the background must
 * therefore be taken from it before the draw.
 */
#include "platform/render/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace QV::Canvas {
namespace {

// Owns a tightly packed image, rows from the top down. The views from image() and source() point
// into px, so they hold only while this object lives and px is not resized; their last value is
// the row length in bytes, four for each pixel.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  Pixels(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
  Image image() { return {px.data(), w, h, w * 4}; }
  Source source() const { return {px.data(), w, h, w * 4}; }
  Clip all() const { return {0, 0, w, h}; }
};

// Alpha sits in the top byte, then red, green and blue. Nothing is masked, so a value outside 0 to
// 255 would spill into its neighbours.
uint32_t Argb(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
// Channel k counts from the low byte: 0 is blue, 1 green, 2 red and 3 alpha.
int Chan(uint32_t p, int k) { return int(p >> (8 * k)) & 255; }

// An image with smooth ramps, hard steps, a transparent border and half-transparent parts,
// so filtering, alpha and the edges all show.
Pixels TestImage(int w, int h, unsigned seed) {
  Pixels img(w, h);
  // A fixed seed gives the same picture on every run, so a failure can be repeated.
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The top row and both side columns are clear, but the bottom row is not, so one edge also
      // tests sampling where the image ends in visible pixels.
      int a = (x == 0 || y == 0 || x == w - 1) ? 0 : ((x / 3 + y / 2) % 4 == 0 ? 120 : 255);
      // The lower bound of 1 keeps a one-pixel-wide image from dividing by zero.
      img.at(x, y) = Argb(a, (x * 255) / std::max(1, w - 1), ((x / 4 + y / 4) % 2) * 200 + 20, int(rng() % 256));
    }
  return img;
}

// A busy opaque background, so a pixel written by mistake shows.
Pixels Background(int w, int h) {
  Pixels bg(w, h);
  // One step to the right changes red by 37 and blue by 11, and one step down changes green by 53,
  // so a draw that is off by a pixel does not blend in with its surroundings.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bg.at(x, y) = Argb(255, (x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255);
  return bg;
}

// What a draw should give, in floating point, straight from the definition. Pixels whose
// centre lies within a hair of the rectangle's edge may go either way and are marked -1.
std::vector<int64_t> Reference(const Pixels& dst, const Clip& clip, const Pixels& img, const Copy& c) {
  // Starts as the background, so a pixel the draw should not touch is expected unchanged. The
  // 64-bit type leaves room for the -1 mark beside every possible 32-bit colour.
  std::vector<int64_t> out(dst.px.begin(), dst.px.end());
  double rad = double(c.angle) * M_PI / 180.0, cs = std::cos(rad), sn = std::sin(rad);
  // The pivot is given relative to the rectangle's corner; this is its place in the target.
  double px = double(c.dx) + c.cx, py = double(c.dy) + c.cy;
  // Reads past the image repeat its edge pixel. The limit is the whole image and not the source
  // rectangle, so filtering at a sub-rectangle's edge takes in the pixels next to it.
  auto texel = [&](int x, int y, int k) {
    return double(Chan(img.at(std::clamp(x, 0, img.w - 1), std::clamp(y, 0, img.h - 1)), k));
  };
  for (int y = std::max(clip.y0, 0); y < std::min(clip.y1, dst.h); ++y)
    for (int x = std::max(clip.x0, 0); x < std::min(clip.x1, dst.w); ++x) {
      double ddx = x + 0.5 - px, ddy = y + 0.5 - py;
      // Turns the pixel's centre back into the unturned rectangle, so each target pixel is decided
      // once and no gaps appear. With y pointing down, a positive angle is clockwise on screen: at
      // 90 degrees, a centre 10 below the pivot comes from 10 to the right of it.
      double lx = cs * ddx + sn * ddy + c.cx, ly = -sn * ddx + cs * ddy + c.cy;
      const double eps = 1e-3;
      bool near = std::fabs(lx) < eps || std::fabs(lx - c.dw) < eps || std::fabs(ly) < eps || std::fabs(ly - c.dh) < eps;
      if (!(lx >= 0 && lx < c.dw && ly >= 0 && ly < c.dh)) {
        if (near) out[size_t(y) * dst.w + x] = -1;
        continue;
      }
      double fu = lx / c.dw, fv = ly / c.dh;
      // A flip mirrors the fraction within the source rectangle. A quarter of the way across a
      // width of 37 reads at 9.25, or at 27.75 when flipped.
      double u = c.sx + (c.flipX ? 1 - fu : fu) * c.sw, v = c.sy + (c.flipY ? 1 - fv : fv) * c.sh;
      double s[4];
      if (c.linear) {
        // Pixel centres lie at half coordinates, so the shift by 0.5 makes whole numbers fall on
        // centres. For u = 18.5 this gives pixel 18 with weight 0 for its neighbour.
        double uu = u - 0.5, vv = v - 0.5;
        int x0 = int(std::floor(uu)), y0 = int(std::floor(vv));
        double ax = uu - x0, ay = vv - y0;
        for (int k = 0; k < 4; ++k)
          s[k] = (texel(x0, y0, k) * (1 - ax) + texel(x0 + 1, y0, k) * ax) * (1 - ay) +
                 (texel(x0, y0 + 1, k) * (1 - ax) + texel(x0 + 1, y0 + 1, k) * ax) * ay;
      } else {
        for (int k = 0; k < 4; ++k) s[k] = texel(int(std::floor(u)), int(std::floor(v)), k);
      }
      // The order is blue, green, red, alpha, to match the channel numbers. Scaled alpha also
      // feeds the blend below, so the colour's alpha fades the whole image.
      s[0] *= c.mod.b / 255.0, s[1] *= c.mod.g / 255.0, s[2] *= c.mod.r / 255.0, s[3] *= c.mod.a / 255.0;
      // The result is opaque whatever the source alpha, since only the three colour channels are
      // computed below.
      uint32_t d = dst.at(x, y), o = 0xFF000000u;
      for (int k = 0; k < 3; ++k) {
        // Without blending the weight is 1: the source replaces the background and its alpha is
        // ignored.
        double a = c.blend == Blend::Alpha ? s[3] / 255.0 : 1.0;
        double r = s[k] * a + Chan(d, k) * (1 - a);
        o |= uint32_t(std::lround(std::clamp(r, 0.0, 255.0))) << (8 * k);
      }
      out[size_t(y) * dst.w + x] = near ? -1 : int64_t(o);
    }
  return out;
}

// The largest channel difference from the reference, and where.
std::string Compare(const Pixels& got, const std::vector<int64_t>& want, int& worst) {
  worst = 0;
  std::string where;
  for (int y = 0; y < got.h; ++y)
    for (int x = 0; x < got.w; ++x) {
      int64_t w = want[size_t(y) * got.w + x];
      if (w < 0) continue;
      for (int k = 0; k < 4; ++k) {
        int d = std::abs(Chan(got.at(x, y), k) - Chan(uint32_t(w), k));
        // Strictly greater, so the position named is the first with the largest difference; it
        // stays empty when nothing differs.
        if (d > worst) {
          worst = d;
          where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(k);
        }
      }
    }
  return where;
}

TEST(CanvasDraw, MatchesTheDefinitionTurnedScaledFlippedAndClipped) {
  const Pixels img = TestImage(37, 29, 1);
  const Pixels column = TestImage(1, 6, 7), line = TestImage(7, 1, 8);
  struct Case {
    const char* name;
    Copy copy;
    // Far larger than the target, so by default the target's own bounds are the only limit.
    Clip clip{0, 0, 1 << 20, 1 << 20};
    // Null means the shared 37 by 29 image. Otherwise it points at a local above, which has to
    // outlive the list of cases.
    const Pixels* image = nullptr;
  };
  auto copy = [](float dx, float dy, float dw, float dh, float angle) {
    Copy c;
    c.sx = 0, c.sy = 0, c.sw = 37, c.sh = 29;
    c.dx = dx, c.dy = dy, c.dw = dw, c.dh = dh, c.cx = dw / 2, c.cy = dh / 2, c.angle = angle;
    return c;
  };
  std::vector<Case> cases;
  // Covers right angles, slanted ones, a negative one and one beyond a full turn: 400 degrees must
  // look like 40.
  for (float angle : {17.f, 45.f, 90.f, 133.f, 180.f, 270.f, -61.f, 400.f})
    cases.push_back({"turned", copy(20.3f, 15.7f, 37, 29, angle)});
  cases.push_back({"scaled up", copy(3.25f, 4.5f, 81.5f, 70, 0)});
  cases.push_back({"scaled down", copy(10, 11.6f, 15.3f, 11, 0)});
  cases.push_back({"scaled up and turned", copy(5, 6, 70, 55, 23)});
  cases.push_back({"scaled down and turned", copy(30, 20, 19, 13, -140)});
  {
    Copy c = copy(10.5f, 8, 50, 40, 31);
    c.cx = 0, c.cy = 0;  // about the corner
    cases.push_back({"turned about the corner", c});
  }
  for (int f = 1; f < 4; ++f) {
    Copy c = copy(12, 9, 44, 33, f == 3 ? 200.f : 0.f);
    // The two low bits of f choose the flips: 1 is across, 2 is down, and 3 is both, which is also
    // turned by 200 degrees.
    c.flipX = f & 1, c.flipY = f & 2;
    cases.push_back({"flipped", c});
  }
  {
    Copy c = copy(7.5f, 9.5f, 40, 36, 12);
    c.sx = 9, c.sy = 5, c.sw = 14, c.sh = 12;  // reads its neighbours at the sub-rectangle's edge
    cases.push_back({"sub-rectangle", c});
  }
  {
    Copy c = copy(4, 6, 90, 61, 0);
    c.linear = false;
    cases.push_back({"nearest scaled", c});
    c.angle = 35;
    cases.push_back({"nearest turned", c});
  }
  {
    Copy c = copy(20, 15, 40, 30, 70);
    c.mod = {200, 90, 255, 160};
    cases.push_back({"colour and alpha mod", c});
    c.blend = Blend::None;
    cases.push_back({"mod without blending", c});
    c = copy(9, 9, 50, 41, 0);
    c.blend = Blend::None;
    cases.push_back({"no blending", c});
    c = copy(6.5f, 3.2f, 61, 45.5f, 0);
    c.mod = {90, 255, 30, 200};
    cases.push_back({"mod, unturned", c});
  }
  for (float angle : {0.f, 38.f}) {
    Copy c = copy(8, 7, 30, 40, angle);
    c.sw = 1, c.sh = 6;
    cases.push_back({"one pixel wide", c, {0, 0, 1 << 20, 1 << 20}, &column});
    c.sw = 7, c.sh = 1;
    cases.push_back({"one pixel high", c, {0, 0, 1 << 20, 1 << 20}, &line});
  }
  // The size equals the source, so every pixel across has the same filter weights. From x = 10.3,
  // pixel 10 reads at u = 0.2 and pixel 11 at 1.2, each giving 0.7 to the right-hand source pixel.
  cases.push_back({"unscaled off the grid", copy(10.3f, 7.6f, 37, 29, 0)});
  cases.push_back({"unscaled off the grid, partly outside", copy(-5.5f, 60.25f, 37, 29, 0)});
  {
    Copy c = copy(30.5f, 20.5f, 20, 15, 0);
    c.sx = 4, c.sy = 3, c.sw = 20, c.sh = 15, c.mod = {120, 255, 200, 230};
    cases.push_back({"unscaled off the grid, sub-rectangle, mod", c});
    c.blend = Blend::None;
    cases.push_back({"unscaled off the grid, no blending", c});
  }
  cases.push_back({"partly outside", copy(-20.5f, 50, 60, 45, 28)});
  cases.push_back({"partly outside, unturned", copy(70.4f, -9.2f, 60, 45, 0)});
  cases.push_back({"clipped", copy(10, 10, 60, 50, 15), {12, 17, 50, 44}});
  cases.push_back({"clipped, unturned", copy(10, 10, 60, 50, 0), {30, 5, 41, 31}});
  {
    Copy c = copy(0, 0, 3, 2, 0);
    c.sx = 5, c.sy = 5, c.sw = 1, c.sh = 1;  // a one-pixel source stretched
    cases.push_back({"one pixel", c});
  }

  for (const Case& tc : cases) {
    SCOPED_TRACE(std::string(tc.name) + " at " + std::to_string(tc.copy.angle));
    Pixels dst = Background(96, 80);
    const Pixels& src = tc.image ? *tc.image : img;
    // Has to come before the draw, because the reference blends over the untouched background in
    // dst.
    std::vector<int64_t> want = Reference(dst, tc.clip, src, tc.copy);
    Draw(dst.image(), tc.clip, src.source(), tc.copy);
    int worst = 0;
    std::string where = Compare(dst, want, worst);
    // Two levels in a channel are allowed for rounding; pixels on the rectangle's outline were
    // already left out.
    EXPECT_LE(worst, 2) << where;
  }
}

TEST(CanvasDraw, OneToOneCopiesAreExact) {
  const Pixels img = TestImage(40, 30, 2);
  for (Blend blend : {Blend::None, Blend::Alpha})
    for (bool linear : {true, false}) {
      Pixels dst = Background(64, 48);
      Pixels before = dst;
      Copy c;
      c.sx = 3, c.sy = 2, c.sw = 30, c.sh = 25;
      c.dx = -5, c.dy = 11, c.dw = 30, c.dh = 25;
      c.blend = blend, c.linear = linear;
      Draw(dst.image(), dst.all(), img.source(), c);
      for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x) {
          // Target column 0 is 5 into the rectangle, which starts at source column 3, so it reads
          // column 8. The first five columns of the copy fall off the left edge, leaving 25 of 30.
          int ix = x + 5 + 3, iy = y - 11 + 2;
          bool in = x >= 0 && x < 25 && y >= 11 && y < 36;
          uint32_t s = in ? img.at(ix, iy) : 0, d = before.at(x, y), want = d;
          if (in && blend == Blend::None) want = s | 0xFF000000u;
          if (in && blend == Blend::Alpha) {
            int a = int(s >> 24);
            want = 0xFF000000u;
            // Adding 127 before the division rounds to the nearest level. Source 200 over 100 at
            // alpha 120 gives (24000 + 13500 + 127) / 255 = 147.
            for (int k = 0; k < 3; ++k)
              want |= uint32_t((Chan(s, k) * a + Chan(d, k) * (255 - a) + 127) / 255) << (8 * k);
          }
          ASSERT_EQ(dst.at(x, y), want) << x << ", " << y << (linear ? " linear" : " nearest");
        }
    }
}

TEST(CanvasDraw, BadInputsChangeNothing) {
  const Pixels img = TestImage(16, 16, 3);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  Copy good;
  good.sw = 16, good.sh = 16, good.dx = 2, good.dy = 2, good.dw = 20, good.dh = 20, good.angle = 10;
  std::vector<Copy> bad;
  for (float v : {nan, inf, -inf, 1e30f}) {
    for (int field = 0; field < 7; ++field) {
      // Each case spoils one field of a copy that would otherwise draw, so a change in the target
      // points to that field.
      Copy c = good;
      float* f[] = {&c.dx, &c.dy, &c.dw, &c.dh, &c.cx, &c.cy, &c.angle};
      *f[field] = v;
      if (field == 6 && v == 1e30f) continue;  // a huge angle is still an angle
      bad.push_back(c);
    }
  }
  {
    Copy c = good;
    c.dw = 0;
    bad.push_back(c);
    c = good, c.dh = -4, bad.push_back(c);
    c = good, c.sw = 0, bad.push_back(c);
    c = good, c.sh = -1, bad.push_back(c);
    // The image is 16 wide, so a source rectangle starting at column 16 has nothing of it to read.
    c = good, c.sx = 16, bad.push_back(c);
    // Rows -100 to -50 lie wholly above the image, and column 20 is past its right side.
    c = good, c.sy = -100, c.sh = 50, c.sx = 20, bad.push_back(c);
  }
  for (size_t i = 0; i < bad.size(); ++i) {
    Pixels dst = Background(32, 32);
    Pixels before = dst;
    Draw(dst.image(), dst.all(), img.source(), bad[i]);
    EXPECT_EQ(dst.px, before.px) << "case " << i;
  }
  Pixels dst = Background(32, 32);
  // One snapshot serves all the calls below, since none of them may change a pixel; a failure at
  // the end does not tell which one did.
  Pixels before = dst;
  Draw(dst.image(), {5, 5, 5, 30}, img.source(), good);    // empty clip
  Draw(dst.image(), {40, 40, 50, 50}, img.source(), good);  // clip past the target
  Draw(dst.image(), dst.all(), Source{}, good);
  Draw(Image{}, dst.all(), img.source(), good);
  Draw(dst.image(), dst.all(), Source{img.px.data(), -3, 16, 64}, good);
  FillRect(dst.image(), dst.all(), nan, 0, 10, 10, {}, Blend::None);
  FillRect(dst.image(), dst.all(), 0, 0, 10, -inf, {}, Blend::None);
  FillRect(dst.image(), {3, 3, 3, 3}, 0, 0, 10, 10, {}, Blend::None);
  Vertex tri[3] = {{0, 0, {}}, {nan, 10, {}}, {10, 10, {}}};
  DrawTriangles(dst.image(), dst.all(), nullptr, tri, 3, Blend::None);
  Vertex huge[3] = {{0, 0, {}}, {1e30f, 10, {}}, {10, 1e30f, {}}};
  DrawTriangles(dst.image(), dst.all(), nullptr, huge, 3, Blend::None);
  DrawTriangles(dst.image(), dst.all(), nullptr, nullptr, 3, Blend::None);
  DrawTriangles(dst.image(), dst.all(), nullptr, tri, 2, Blend::None);
  EXPECT_EQ(dst.px, before.px);
}

TEST(CanvasDraw, HugeButFiniteRectanglesStayInTheTarget) {
  // Far bigger than the target but within range: drawn, clipped, and nothing outside read.
  const Pixels img = TestImage(8, 8, 4);
  Pixels dst = Background(40, 30);
  Copy c;
  // The pivot lands on the target's corner, -50000 + 50000 = 0 across and -30000 + 30000 = 0 down.
  // The rectangle reaches at least 30000 from it on every side, so it covers the whole clip at any
  // angle.
  c.sw = 8, c.sh = 8, c.dx = -50000, c.dy = -30000, c.dw = 100000, c.dh = 80000, c.cx = 50000, c.cy = 30000;
  c.angle = 33;
  Clip clip{5, 5, 30, 20};
  Pixels before = dst;
  Draw(dst.image(), clip, img.source(), c);
  int changed = 0;
  for (int y = 0; y < dst.h; ++y)
    for (int x = 0; x < dst.w; ++x) {
      bool inClip = x >= 5 && x < 30 && y >= 5 && y < 20;
      if (!inClip) {
        ASSERT_EQ(dst.at(x, y), before.at(x, y)) << x << ", " << y;
      }
      changed += dst.at(x, y) != before.at(x, y);
    }
  // The clip holds 25 by 15 = 375 pixels. The margin leaves room for those that already had the
  // drawn colour.
  EXPECT_GT(changed, 300);
}

TEST(CanvasFill, CoversCentresInsideAndBlends) {
  Pixels dst = Background(20, 20);
  Pixels before = dst;
  FillRect(dst.image(), {0, 0, 20, 15}, 2.5f, 3.4f, 5.1f, 20, {10, 20, 30, 255}, Blend::Alpha);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // The left edge lies exactly on the centre 2.5 and that pixel counts as inside. The right
      // edge at 7.6 still takes in centre 7.5, and the clip ends the rows at 15 although the
      // rectangle goes on to 23.4.
      bool in = x >= 2 && x <= 7 && y >= 3 && y < 15;  // centres 2.5 .. 7.5, 3.5 .. 14.5
      EXPECT_EQ(dst.at(x, y), in ? Argb(255, 10, 20, 30) : before.at(x, y)) << x << ", " << y;
    }
  dst = before;
  FillRect(dst.image(), dst.all(), 0, 0, 1, 1, {255, 0, 100, 64}, Blend::Alpha);
  uint32_t d = before.at(0, 0);
  // The weight 191 is 255 - 64. Red is 0 in the background here, so the result is (16320 + 127) /
  // 255 = 64.
  EXPECT_EQ(Chan(dst.at(0, 0), 2), (255 * 64 + Chan(d, 2) * 191 + 127) / 255);
  EXPECT_EQ(Chan(dst.at(0, 0), 0), (100 * 64 + Chan(d, 0) * 191 + 127) / 255);
  FillRect(dst.image(), dst.all(), 0, 1, 1, 1, {255, 0, 100, 64}, Blend::None);
  EXPECT_EQ(dst.at(0, 1), Argb(255, 255, 0, 100));
}

TEST(CanvasTriangles, TwoTrianglesMakeTheRectangleEachPixelOnce) {
  // Half-transparent: a pixel drawn twice along the shared diagonal would come out darker.
  const Color col{200, 40, 90, 100};
  // A whole, a fractional and a half-pixel start; with the last, the left edge runs exactly
  // through pixel centres.
  for (float x0 : {3.0f, 2.3f, 4.5f}) {
    Pixels tri = Background(30, 30), rect = tri;
    float x1 = x0 + 17.6f, y0 = x0 + 1.2f, y1 = y0 + 13.1f;
    // Both triangles share the diagonal from (x0, y0) to (x1, y1) but run around it in opposite
    // directions, so winding must not matter.
    Vertex v[6] = {{x0, y0, col}, {x1, y0, col}, {x1, y1, col}, {x0, y0, col}, {x0, y1, col}, {x1, y1, col}};
    DrawTriangles(tri.image(), tri.all(), nullptr, v, 6, Blend::Alpha);
    FillRect(rect.image(), rect.all(), x0, y0, x1 - x0, y1 - y0, col, Blend::Alpha);
    EXPECT_EQ(tri.px, rect.px) << x0;
  }
  // A mesh of jittered quads, each as two triangles of either winding: every pixel whose
  // centre is inside the mesh is covered by exactly one triangle. Vertices on half pixels
  // put many centres exactly on shared edges.
  std::mt19937 rng(11);
  // Moves a vertex by -2.5 to 2.5 in steps of a half.
  auto jitter = [&](std::mt19937& r) { return float(int(r() % 11) - 5) * 0.5f; };
  const int nx = 6, ny = 5;
  std::vector<Vertex> grid;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      // Border vertices stay put, so the outline is an exact rectangle from 6 to 6 + 6 * 9 = 60
      // across and from 5 to 5 + 5 * 8 = 45 down.
      bool border = i == 0 || j == 0 || i == nx || j == ny;
      grid.push_back({6.f + i * 9.f + (border ? 0 : jitter(rng)), 5.f + j * 8.f + (border ? 0 : jitter(rng)), Color{}});
    }
  Pixels count(64, 52);
  auto at = [&](int i, int j) { return grid[size_t(j * (nx + 1) + i)]; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      Vertex q[2][3] = {{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, {at(i, j), at(i + 1, j + 1), at(i, j + 1)}};
      // Swapping two corners reverses the winding of the first triangle in every other quad
      // without changing its area.
      if ((i + j) % 2) std::swap(q[0][1], q[0][2]);
      for (auto& t : q) {
        // Each triangle gets an empty target of its own, so an overlap adds up in count instead of
        // being painted over. A final 0 is a gap and a 2 is an overlap.
        Pixels one(64, 52);
        DrawTriangles(one.image(), one.all(), nullptr, t, 3, Blend::None);
        for (size_t k = 0; k < one.px.size(); ++k) count.px[k] += one.px[k] != 0;
      }
    }
  for (int y = 0; y < count.h; ++y)
    for (int x = 0; x < count.w; ++x) {
      bool in = x + 0.5 >= 6 && x + 0.5 < 60 && y + 0.5 >= 5 && y + 0.5 < 45;
      ASSERT_EQ(count.at(x, y), in ? 1u : 0u) << x << ", " << y;
    }
}

TEST(CanvasTriangles, TexturedAndShadedTrianglesMatchTheirDefinition) {
  const Pixels img = TestImage(24, 20, 5);
  // A turned textured quad as two triangles: the same as drawing the image turned.
  Copy c;
  c.sw = 24, c.sh = 20, c.dx = 10.2f, c.dy = 8.6f, c.dw = 48, c.dh = 40, c.cx = 24, c.cy = 20, c.angle = 27;
  double rad = 27 * M_PI / 180;
  // Turns a corner about the pivot in the same direction as the image copy, so both ways of
  // drawing cover the same area. The last two values place it in the image as fractions from 0 to
  // 1.
  auto corner = [&](float lx, float ly, float u, float v) {
    double ox = lx - c.cx, oy = ly - c.cy;
    return Vertex{float(c.dx + c.cx + ox * std::cos(rad) - oy * std::sin(rad)),
                  float(c.dy + c.cy + ox * std::sin(rad) + oy * std::cos(rad)), Color{}, u, v};
  };
  Vertex a = corner(0, 0, 0, 0), b = corner(48, 0, 1, 0), d = corner(48, 40, 1, 1), e = corner(0, 40, 0, 1);
  const Source src = img.source();
  // White, one colour as a mod, and colours a step apart (shaded per pixel, as good as one).
  const Color one{250, 120, 60, 170}, near{251, 120, 60, 170};
  for (int look = 0; look < 3; ++look) {
    SCOPED_TRACE(look);
    Vertex quad[6] = {a, b, d, a, d, e};
    if (look > 0)
      for (Vertex& q : quad) q.color = one;
    // This corner belongs to the first triangle only, so one triangle is shaded and the other
    // keeps a single colour. One level of red is within the tolerance below, so the plain copy
    // remains a valid comparison.
    if (look == 2) quad[1].color = near;
    c.mod = look > 0 ? one : Color{};
    Pixels byTri = Background(80, 72), byDraw = byTri;
    DrawTriangles(byTri.image(), byTri.all(), &src, quad, 6, Blend::Alpha);
    Draw(byDraw.image(), byDraw.all(), img.source(), c);
    int worst = 0, differ = 0;
    for (size_t i = 0; i < byTri.px.size(); ++i)
      for (int k = 0; k < 4; ++k) {
        int diff = std::abs(Chan(byTri.px[i], k) - Chan(byDraw.px[i], k));
        // Counts channels and not pixels, so a single outline pixel can add several to the limit
        // of 12.
        if (diff > 2) ++differ;  // a pixel at the outline may fall to either side
        worst = std::max(worst, diff);
      }
    EXPECT_LE(differ, 12) << "worst " << worst;
  }

  // The image one to one at a whole-pixel offset as a pair of triangles: an exact copy.
  Pixels back = Background(40, 30), before = back;
  // Dividing by the image's size makes one target pixel step exactly one source pixel, so target
  // (7, 3) reads source (0, 0).
  auto at = [&](float x, float y) { return Vertex{x + 7, y + 3, Color{}, x / 24, y / 20}; };
  Vertex pair[6] = {at(0, 0), at(24, 0), at(24, 20), at(0, 0), at(24, 20), at(0, 20)};
  DrawTriangles(back.image(), back.all(), &src, pair, 6, Blend::None);
  for (int y = 0; y < back.h; ++y)
    for (int x = 0; x < back.w; ++x) {
      bool in = x >= 7 && x < 31 && y >= 3 && y < 23;
      ASSERT_EQ(back.at(x, y), in ? img.at(x - 7, y - 3) | 0xFF000000u : before.at(x, y)) << x << ", " << y;
    }

  // Colours blend across a shaded triangle: at a vertex its own colour, between them a mix.
  Pixels shade(30, 30, 0xFF000000u);
  // The long side runs from (60, 0) to (0, 60), beyond the last centre at (29.5, 29.5), so the
  // triangle covers the whole target.
  Vertex t[3] = {{0, 0, {255, 0, 0, 255}}, {60, 0, {0, 0, 255, 255}}, {0, 60, {0, 255, 0, 255}}};
  DrawTriangles(shade.image(), shade.all(), nullptr, t, 3, Blend::None);
  uint32_t p = shade.at(0, 0), q = shade.at(14, 14);
  // The centre (0.5, 0.5) is slightly off the red corner: its weight is 1 - 1 / 60, which gives
  // about 250.75 and not 255.
  EXPECT_GE(Chan(p, 2), 250);
  EXPECT_NEAR(Chan(q, 2), 132, 3);  // centre (14.5, 14.5): weights 0.516, 0.242, 0.242
  EXPECT_NEAR(Chan(q, 1), 62, 3);
  EXPECT_NEAR(Chan(q, 0), 62, 3);
}

}  // namespace
}  // namespace QV::Canvas
