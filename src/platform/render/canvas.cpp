#include "platform/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace QV::Canvas {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kLow = 0x00FF00FFu;  // red and blue: two channels in one 32-bit word
// Coordinates beyond this are a caller's bug: drawn as nothing, and fixed point stays far
// from overflowing.
constexpr double kHuge = 1 << 24;
constexpr int kMaxImageSide = 1 << 14;

struct Box {
  int x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

bool Usable(const void* pixels, int w, int h, int pitch) {
  return pixels && w > 0 && h > 0 && pitch >= 0 && int64_t(pitch) >= int64_t(w) * 4;
}

Box ClipBox(const Image& t, const Clip& c) {
  return {std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, t.w), std::min(c.y1, t.h)};
}

uint32_t* RowOf(const Image& t, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(t.pixels) + ptrdiff_t(y) * t.pitch);
}
const uint32_t* RowOf(const Source& s, int y) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(s.pixels) + ptrdiff_t(y) * s.pitch);
}

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) <= kHuge; }

uint32_t Argb(Color c) { return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
bool White(Color c) { return (c.r & c.g & c.b & c.a) == 255; }

// t / 255 rounded, in each 16-bit lane of two (t <= 255 * 255 per lane).
inline uint32_t Div255Pair(uint32_t t) {
  t += 0x00800080u;
  return ((t + ((t >> 8) & kLow)) >> 8) & kLow;
}
inline uint32_t Mul255(uint32_t c, uint32_t m) {
  uint32_t t = c * m + 128;
  return (t + (t >> 8)) >> 8;
}

// src over dst with weight a (0..255), colours as they are (not premultiplied); opaque.
inline uint32_t Over(uint32_t src, uint32_t dst, uint32_t a) {
  uint32_t ia = 255 - a;
  uint32_t rb = Div255Pair((src & kLow) * a + (dst & kLow) * ia);
  uint32_t ag = Div255Pair(((src >> 8) & kLow) * a + ((dst >> 8) & kLow) * ia);
  return kOpaque | rb | ((ag << 8) & 0x0000FF00u);
}

inline uint32_t Modulate(uint32_t p, Color m) {
  return Mul255(p >> 24, m.a) << 24 | Mul255((p >> 16) & 255, m.r) << 16 | Mul255((p >> 8) & 255, m.g) << 8 |
         Mul255(p & 255, m.b);
}

inline void Put(uint32_t& dst, uint32_t p, Blend blend) {
  if (blend == Blend::None) {
    dst = p | kOpaque;
    return;
  }
  uint32_t a = p >> 24;
  if (a == 255)
    dst = p;
  else if (a != 0)
    dst = Over(p, dst, a);
}

// a + (b - a) * f / 256 in each channel, f in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = (((a & kLow) * g + (b & kLow) * f + 0x00800080u) >> 8) & kLow;
  uint32_t ag = ((((a >> 8) & kLow) * g + ((b >> 8) & kLow) * f + 0x00800080u) >> 8) & kLow;
  return rb | ag << 8;
}

// Sample positions are 32.32 fixed point in image pixels. For linear filtering they are
// already shifted by half a pixel (to between pixel centres) and by half a weight step,
// so the 8-bit weight below is rounded, not truncated.
constexpr int kFrac = 32;
constexpr double kOne = 4294967296.0;

inline int ClampIndex(int64_t i, int n) { return int(std::clamp<int64_t>(i, 0, n - 1)); }

inline uint32_t SampleLinear(const Source& s, int64_t u, int64_t v) {
  int64_t xi = u >> kFrac, yi = v >> kFrac;
  uint32_t fx = uint32_t(u >> (kFrac - 8)) & 255, fy = uint32_t(v >> (kFrac - 8)) & 255;
  int x0 = ClampIndex(xi, s.w), x1 = ClampIndex(xi + 1, s.w);
  const uint32_t* r0 = RowOf(s, ClampIndex(yi, s.h));
  const uint32_t* r1 = RowOf(s, ClampIndex(yi + 1, s.h));
  return Lerp(Lerp(r0[x0], r0[x1], fx), Lerp(r1[x0], r1[x1], fx), fy);
}
inline uint32_t SampleNearest(const Source& s, int64_t u, int64_t v) {
  return RowOf(s, ClampIndex(v >> kFrac, s.h))[ClampIndex(u >> kFrac, s.w)];
}

int64_t ToFixed(double v) { return int64_t(std::llround(std::clamp(v, -2.0 * kMaxImageSide, 2.0 * kMaxImageSide) * kOne)); }
int64_t StepToFixed(double v) { return int64_t(std::llround(std::clamp(v, -1e6, 1e6) * kOne)); }

// The integer range [lo, hi] (clamped to [a, b]) of x with lo <= x <= hi real.
bool IntRange(double lo, double hi, int a, int b, int& outLo, int& outHi) {
  lo = std::max(lo, double(a));
  hi = std::min(hi, double(b));
  if (!(lo <= hi)) return false;
  outLo = int(std::ceil(lo));
  outHi = int(std::floor(hi));
  return outLo <= outHi;
}

// 0 <= o + k * x < len narrows [lo, hi] (real x; the ends are refined by the caller).
void Narrow(double o, double k, double len, double& lo, double& hi) {
  if (k == 0) {
    if (!(o >= 0 && o < len)) hi = lo - 1;
    return;
  }
  double a = -o / k, b = (len - o) / k;
  if (k < 0) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// One row's covered pixels and where they sample: u(x) = u0 + du * (x - x0).
struct Span {
  int x0, x1;  // [x0, x1)
  int64_t u0, v0, du, dv;
};

// Every pixel of a span, sampled, coloured and blended one at a time.
void GenericSpan(uint32_t* row, const Span& sp, const Source& img, const Copy& copy) {
  int64_t u = sp.u0, v = sp.v0;
  bool white = White(copy.mod);
  for (int x = sp.x0; x < sp.x1; ++x, u += sp.du, v += sp.dv) {
    uint32_t p = copy.linear ? SampleLinear(img, u, v) : SampleNearest(img, u, v);
    if (!white) p = Modulate(p, copy.mod);
    Put(row[x], p, copy.blend);
  }
}

void FillSpan(uint32_t* row, int x0, int x1, uint32_t argb, Blend blend) {
  uint32_t a = argb >> 24;
  if (blend == Blend::None || a == 255) {
    std::fill(row + x0, row + x1, argb | kOpaque);
    return;
  }
  if (a == 0) return;
  uint32_t ia = 255 - a;
  uint32_t rb = (argb & kLow) * a, ag = ((argb >> 8) & kLow) * a;
  for (int x = x0; x < x1; ++x) {
    uint32_t d = row[x];
    uint32_t orb = Div255Pair(rb + (d & kLow) * ia);
    uint32_t oag = Div255Pair(ag + ((d >> 8) & kLow) * ia);
    row[x] = kOpaque | orb | ((oag << 8) & 0x0000FF00u);
  }
}

}  // namespace

void Draw(const Image& target, const Clip& clip, const Source& image, const Copy& copy) {
  if (!Usable(target.pixels, target.w, target.h, target.pitch) || !Usable(image.pixels, image.w, image.h, image.pitch))
    return;
  if (image.w > kMaxImageSide || image.h > kMaxImageSide) return;
  Box box = ClipBox(target, clip);
  if (box.empty()) return;
  // A source rectangle reaching out of the image is cut to it and still fills the target
  // rectangle.
  int64_t sx0 = std::max<int64_t>(copy.sx, 0), sy0 = std::max<int64_t>(copy.sy, 0);
  int64_t sx1 = std::min<int64_t>(int64_t(copy.sx) + copy.sw, image.w);
  int64_t sy1 = std::min<int64_t>(int64_t(copy.sy) + copy.sh, image.h);
  if (copy.sw <= 0 || copy.sh <= 0 || sx1 <= sx0 || sy1 <= sy0) return;
  const double dx = copy.dx, dy = copy.dy, dw = copy.dw, dh = copy.dh, cx = copy.cx, cy = copy.cy;
  if (!Finite(dx) || !Finite(dy) || !Finite(dw) || !Finite(dh) || !Finite(cx) || !Finite(cy) ||
      !std::isfinite(copy.angle))
    return;
  if (!(dw > 0 && dh > 0)) return;

  double turn = std::fmod(double(copy.angle), 360.0);
  if (turn < 0) turn += 360.0;
  double c = 1, s = 0;
  if (turn == 90) {
    c = 0, s = 1;
  } else if (turn == 180) {
    c = -1, s = 0;
  } else if (turn == 270) {
    c = 0, s = -1;
  } else if (turn != 0) {
    double rad = turn * (3.14159265358979323846 / 180.0);
    c = std::cos(rad), s = std::sin(rad);
  }

  // Image pixels per unit of the target rectangle, and where its local (0, 0) samples.
  const double su = double(sx1 - sx0) / dw, sv = double(sy1 - sy0) / dh;
  const double uAt0 = copy.flipX ? double(sx1) : double(sx0), vAt0 = copy.flipY ? double(sy1) : double(sy0);
  const double uPerL = copy.flipX ? -su : su, vPerL = copy.flipY ? -sv : sv;
  const double half = copy.linear ? 0.5 : 0.0;
  const int64_t bias = copy.linear ? int64_t(1) << (kFrac - 9) : 0;

  if (turn == 0) {
    // Unturned: the covered pixels are a rectangle, exactly.
    int xa, xb, ya, yb;
    if (!IntRange(std::ceil(dx - 0.5), std::ceil(dx + dw - 0.5) - 1, box.x0, box.x1 - 1, xa, xb)) return;
    if (!IntRange(std::ceil(dy - 0.5), std::ceil(dy + dh - 0.5) - 1, box.y0, box.y1 - 1, ya, yb)) return;
    Span sp;
    sp.x0 = xa;
    sp.x1 = xb + 1;
    sp.u0 = ToFixed(uAt0 + (xa + 0.5 - dx) * uPerL - half) + bias;
    sp.du = StepToFixed(uPerL);
    sp.dv = 0;
    for (int y = ya; y <= yb; ++y) {
      sp.v0 = ToFixed(vAt0 + (y + 0.5 - dy) * vPerL - half) + bias;
      GenericSpan(RowOf(target, y), sp, image, copy);
    }
    return;
  }

  // Turned: the target pixel centre p maps back to local l = R(-angle) (p - pivot) + (cx, cy).
  const double px = dx + cx, py = dy + cy;
  // Rows the turned rectangle can reach.
  double ymin = 1e300, ymax = -1e300;
  for (int k = 0; k < 4; ++k) {
    double lx = (k & 1 ? dw : 0) - cx, ly = (k & 2 ? dh : 0) - cy;
    double y = py + s * lx + c * ly;
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  int ya, yb;
  if (!IntRange(std::floor(ymin - 0.5), std::ceil(ymax - 0.5), box.y0, box.y1 - 1, ya, yb)) return;
  for (int y = ya; y <= yb; ++y) {
    const double ddy = y + 0.5 - py;
    // Along the row: lx(x) = lx0 + c x, ly(x) = ly0 - s x.
    const double lx0 = c * (0.5 - px) + s * ddy + cx;
    const double ly0 = -s * (0.5 - px) + c * ddy + cy;
    auto inside = [&](int x) {
      double lx = lx0 + c * x, ly = ly0 - s * x;
      return lx >= 0 && lx < dw && ly >= 0 && ly < dh;
    };
    double lo = box.x0, hi = box.x1 - 1;
    Narrow(lx0, c, dw, lo, hi);
    Narrow(ly0, -s, dh, lo, hi);
    if (!(lo <= hi + 2)) continue;
    // The analytic ends are exact up to rounding: settle them on the pixel test itself.
    int xa = int(std::clamp(std::ceil(lo), double(box.x0), double(box.x1 - 1)));
    int xb = int(std::clamp(std::floor(hi), double(box.x0), double(box.x1 - 1)));
    for (int k = 0; k < 3 && xa <= xb && !inside(xa); ++k) ++xa;
    for (int k = 0; k < 3 && xb >= xa && !inside(xb); ++k) --xb;
    if (xa > xb || !inside(xa) || !inside(xb)) continue;
    for (int k = 0; k < 3 && xa > box.x0 && inside(xa - 1); ++k) --xa;
    for (int k = 0; k < 3 && xb < box.x1 - 1 && inside(xb + 1); ++k) ++xb;
    Span sp;
    sp.x0 = xa;
    sp.x1 = xb + 1;
    const double lx = lx0 + c * xa, ly = ly0 - s * xa;
    sp.u0 = ToFixed(uAt0 + lx * uPerL - half) + bias;
    sp.v0 = ToFixed(vAt0 + ly * vPerL - half) + bias;
    sp.du = StepToFixed(c * uPerL);
    sp.dv = StepToFixed(-s * vPerL);
    GenericSpan(RowOf(target, y), sp, image, copy);
  }
}

void FillRect(const Image& target, const Clip& clip, float x, float y, float w, float h, Color color, Blend blend) {
  if (!Usable(target.pixels, target.w, target.h, target.pitch)) return;
  if (!Finite(x) || !Finite(y) || !Finite(w) || !Finite(h) || !(w > 0 && h > 0)) return;
  Box box = ClipBox(target, clip);
  if (box.empty()) return;
  int xa, xb, ya, yb;
  if (!IntRange(std::ceil(double(x) - 0.5), std::ceil(double(x) + w - 0.5) - 1, box.x0, box.x1 - 1, xa, xb)) return;
  if (!IntRange(std::ceil(double(y) - 0.5), std::ceil(double(y) + h - 0.5) - 1, box.y0, box.y1 - 1, ya, yb)) return;
  uint32_t argb = Argb(color);
  if (blend == Blend::Alpha && color.a == 0) return;
  for (int row = ya; row <= yb; ++row) FillSpan(RowOf(target, row), xa, xb + 1, argb, blend);
}

namespace {

// Vertex positions snap to 1/256 pixel, so edge tests are exact integers and two
// triangles sharing an edge agree on every pixel along it.
constexpr int kSub = 8;
constexpr double kMaxVertex = 1 << 20;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

struct Edge {
  int64_t ax, ay, ex, ey;  // start, direction
  int64_t bias;             // 1 on top and left edges: a centre exactly on them is inside
  // E(P) = ex (Py - ay) - ey (Px - ax): positive inside (after orienting the triangle).
  int64_t At(int64_t px, int64_t py) const { return ex * (py - ay) - ey * (px - ax); }
};

Edge MakeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
  Edge e{ax, ay, bx - ax, by - ay, 0};
  e.bias = (e.ey < 0 || (e.ey == 0 && e.ex > 0)) ? 1 : 0;
  return e;
}

void Triangle(const Image& target, const Box& box, const Source* tex, const Vertex* v, Blend blend) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::fabs(v[i].x) > kMaxVertex ||
        std::fabs(v[i].y) > kMaxVertex || !std::isfinite(v[i].u) || !std::isfinite(v[i].v))
      return;
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = std::llround(double(v[i].x) * (1 << kSub));
    Y[i] = std::llround(double(v[i].y) * (1 << kSub));
  }
  int ia = 0, ib = 1, ic = 2;
  int64_t area = (X[ib] - X[ia]) * (Y[ic] - Y[ia]) - (Y[ib] - Y[ia]) * (X[ic] - X[ia]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(ib, ic);
    area = -area;
  }
  // The edge opposite each vertex: its weight at a pixel is that edge's E / area.
  Edge e[3] = {MakeEdge(X[ib], Y[ib], X[ic], Y[ic]), MakeEdge(X[ic], Y[ic], X[ia], Y[ia]),
               MakeEdge(X[ia], Y[ia], X[ib], Y[ib])};
  const Vertex* vv[3] = {&v[ia], &v[ib], &v[ic]};
  int64_t ymin = std::min({Y[0], Y[1], Y[2]}), ymax = std::max({Y[0], Y[1], Y[2]});
  int64_t xmin = std::min({X[0], X[1], X[2]}), xmax = std::max({X[0], X[1], X[2]});
  constexpr int64_t half = 1 << (kSub - 1);
  // Pixel y's centre is y * 256 + 128.
  int ya = int(std::max<int64_t>(box.y0, FloorDiv(ymin - half, 1 << kSub)));
  int yb = int(std::min<int64_t>(box.y1 - 1, FloorDiv(ymax - half, 1 << kSub) + 1));
  int xlo = int(std::max<int64_t>(box.x0, FloorDiv(xmin - half, 1 << kSub)));
  int xhi = int(std::min<int64_t>(box.x1 - 1, FloorDiv(xmax - half, 1 << kSub) + 1));
  if (ya > yb || xlo > xhi) return;

  bool flat = !tex && std::memcmp(&v[0].color, &v[1].color, sizeof(Color)) == 0 &&
              std::memcmp(&v[0].color, &v[2].color, sizeof(Color)) == 0;
  const double inv = 1.0 / double(area);
  for (int y = ya; y <= yb; ++y) {
    int64_t pyf = (int64_t(y) << kSub) + half;
    // Each edge bounds x: E(x) + bias > 0 with E(x) = E(0) - ey * 256 * x.
    int64_t lo = xlo, hi = xhi;
    for (const Edge& ed : e) {
      int64_t e0 = ed.At(half, pyf) + ed.bias;
      int64_t step = -ed.ey << kSub;
      if (step == 0) {
        if (e0 <= 0) hi = lo - 1;
      } else if (step > 0) {
        lo = std::max(lo, FloorDiv(-e0, step) + 1);  // e0 + step x > 0
      } else {
        hi = std::min(hi, FloorDiv(e0 - 1, -step));  // e0 + step x > 0: x < e0 / -step
      }
    }
    if (lo > hi) continue;
    uint32_t* row = RowOf(target, y);
    if (flat) {
      FillSpan(row, int(lo), int(hi) + 1, Argb(v[0].color), blend);
      continue;
    }
    for (int64_t x = lo; x <= hi; ++x) {
      int64_t pxf = (x << kSub) + half;
      double w[3];
      for (int k = 0; k < 3; ++k) w[k] = double(e[k].At(pxf, pyf)) * inv;
      auto mix = [&](auto get) { return w[0] * get(*vv[0]) + w[1] * get(*vv[1]) + w[2] * get(*vv[2]); };
      auto chan = [&](auto get) { return uint32_t(std::clamp(mix(get), 0.0, 255.0) + 0.5); };
      Color col{uint8_t(chan([](const Vertex& q) { return double(q.color.r); })),
                uint8_t(chan([](const Vertex& q) { return double(q.color.g); })),
                uint8_t(chan([](const Vertex& q) { return double(q.color.b); })),
                uint8_t(chan([](const Vertex& q) { return double(q.color.a); }))};
      uint32_t p;
      if (tex) {
        double u = mix([](const Vertex& q) { return double(q.u); }) * tex->w - 0.5;
        double vv2 = mix([](const Vertex& q) { return double(q.v); }) * tex->h - 0.5;
        p = SampleLinear(*tex, ToFixed(u) + (int64_t(1) << (kFrac - 9)), ToFixed(vv2) + (int64_t(1) << (kFrac - 9)));
        p = Modulate(p, col);
      } else {
        p = Argb(col);
      }
      Put(row[x], p, blend);
    }
  }
}

}  // namespace

void DrawTriangles(const Image& target, const Clip& clip, const Source* texture, const Vertex* vertices, int count,
                   Blend blend) {
  if (!vertices || count < 3 || !Usable(target.pixels, target.w, target.h, target.pitch)) return;
  if (texture && (!Usable(texture->pixels, texture->w, texture->h, texture->pitch) || texture->w > kMaxImageSide ||
                  texture->h > kMaxImageSide))
    return;
  Box box = ClipBox(target, clip);
  if (box.empty()) return;
  for (int i = 0; i + 3 <= count; i += 3) Triangle(target, box, texture, vertices + i, blend);
}

}  // namespace QV::Canvas
