// The CPU rasteriser's hot cases in a 540 x 960 target, each reported as ns per covered
// pixel ("ns_px"), beside the floor of copying the whole target with memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/canvas.h"

namespace {

using namespace QV::Canvas;

constexpr int kW = 540, kH = 960;

struct Pixels {
  int w, h;
  std::vector<uint32_t> px;
  Pixels(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
  Image image() { return {px.data(), w, h, w * 4}; }
  Source source() const { return {px.data(), w, h, w * 4}; }
};

// An opaque background picture.
Pixels Backdrop(int w, int h) {
  Pixels p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.px[size_t(y) * w + x] = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x40;
  return p;
}

// A disc (opaque inside, a soft rim, transparent corners), as the table and its slices are.
Pixels Disc(int w, int h) {
  Pixels p(w, h);
  double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      double a = std::clamp(r - d, 0.0, 1.0);
      p.px[size_t(y) * w + x] = uint32_t(std::lround(a * 255)) << 24 | uint32_t((x * 3) & 255) << 16 |
                                uint32_t((y * 5) & 255) << 8 | 0x80;
    }
  return p;
}

// Covered pixels of a draw, counted once by drawing into an empty target.
int64_t Covered(const Source& src, const Copy& c) {
  Pixels t(kW, kH);
  Copy opaque = c;
  opaque.blend = Blend::None;
  Draw(t.image(), {0, 0, kW, kH}, src, opaque);
  int64_t n = 0;
  for (uint32_t p : t.px) n += p != 0;
  return n;
}

void Report(benchmark::State& state, int64_t pixelsPerIteration) {
  // A rate inverted: seconds per unit, so units of a billionth of a pixel give ns per pixel.
  state.counters["ns_px"] = benchmark::Counter(double(pixelsPerIteration) * double(state.iterations()) * 1e-9,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times drawing each copy of one picture into an opaque target.
void TimeCopies(benchmark::State& state, const Pixels& picture, const std::vector<Copy>& copies) {
  Pixels dst = Backdrop(kW, kH);
  int64_t n = 0;
  for (const Copy& c : copies) n += Covered(picture.source(), c);
  for (auto _ : state) {
    for (const Copy& c : copies) Draw(dst.image(), {0, 0, kW, kH}, picture.source(), c);
    benchmark::ClobberMemory();
  }
  Report(state, n);
}

void BM_MemcpyFloor(benchmark::State& state) {
  Pixels a = Backdrop(kW, kH), b(kW, kH);
  for (auto _ : state) {
    std::memcpy(b.px.data(), a.px.data(), a.px.size() * 4);
    benchmark::ClobberMemory();
  }
  Report(state, int64_t(kW) * kH);
}
BENCHMARK(BM_MemcpyFloor);

void BM_OpaqueCopy(benchmark::State& state) {
  Pixels src = Backdrop(kW, kH), dst(kW, kH);
  Copy c;
  c.sw = kW, c.sh = kH, c.dw = kW, c.dh = kH, c.blend = Blend::None;
  for (auto _ : state) {
    Draw(dst.image(), {0, 0, kW, kH}, src.source(), c);
    benchmark::ClobberMemory();
  }
  Report(state, int64_t(kW) * kH);
}
BENCHMARK(BM_OpaqueCopy);

void BM_Clear(benchmark::State& state) {
  Pixels dst(kW, kH);
  for (auto _ : state) {
    FillRect(dst.image(), {0, 0, kW, kH}, 0, 0, kW, kH, {30, 40, 50, 255}, Blend::None);
    benchmark::ClobberMemory();
  }
  Report(state, int64_t(kW) * kH);
}
BENCHMARK(BM_Clear);

void BM_TurnedDisc(benchmark::State& state) {
  Copy c;
  c.sw = 520, c.sh = 520, c.dx = 10, c.dy = 220, c.dw = 520, c.dh = 520, c.cx = 260, c.cy = 260, c.angle = 17;
  TimeCopies(state, Disc(520, 520), {c});
}
BENCHMARK(BM_TurnedDisc);

// 32 pizza slices, 130 x 260, turned about the table's centre.
void BM_TurnedSlices(benchmark::State& state) {
  std::vector<Copy> copies;
  for (int i = 0; i < 32; ++i) {
    Copy c;
    c.sw = 130, c.sh = 260, c.dw = 130, c.dh = 260;
    c.dx = 270 - 65 + float((i % 4) - 2) * 20, c.dy = 480 - 260 + float(i / 4 - 4) * 15;
    c.cx = 65, c.cy = 260, c.angle = float(i) * 11.25f + 3;
    copies.push_back(c);
  }
  TimeCopies(state, Disc(130, 260), copies);
}
BENCHMARK(BM_TurnedSlices);

// The same slices drawn as their outlines: fans of textured triangles around each.
void BM_TurnedSlicesAsTriangles(benchmark::State& state) {
  Pixels slice = Disc(130, 260), dst = Backdrop(kW, kH);
  const Source src = slice.source();
  std::vector<Vertex> tris;
  int64_t n = 0;
  for (int i = 0; i < 32; ++i) {
    double a = (i * 11.25 + 3) * M_PI / 180, c = std::cos(a), s = std::sin(a);
    double px = 270 + ((i % 4) - 2) * 20, py = 480 + (i / 4 - 4) * 15;  // the turning point, bottom middle
    auto at = [&](double u, double v) {
      double lx = u * 130 - 65, ly = v * 260 - 260;
      return Vertex{float(px + lx * c - ly * s), float(py + lx * s + ly * c), Color{}, float(u), float(v)};
    };
    const int sides = 16;
    std::vector<Vertex> ring;
    for (int k = 0; k < sides; ++k) {
      double t = 2 * M_PI * k / sides, r = 1 / std::cos(M_PI / sides);  // around the disc
      ring.push_back(at(std::clamp(0.5 + 0.5 * r * std::cos(t), 0.0, 1.0), std::clamp(0.5 + 0.5 * r * std::sin(t), 0.0, 1.0)));
    }
    size_t first = tris.size();
    for (int k = 1; k + 1 < sides; ++k) tris.insert(tris.end(), {ring[0], ring[size_t(k)], ring[size_t(k) + 1]});
    Pixels count(kW, kH);
    DrawTriangles(count.image(), {0, 0, kW, kH}, &src, tris.data() + first, int(tris.size() - first), Blend::None);
    for (uint32_t p : count.px) n += p != 0;
  }
  for (auto _ : state) {
    DrawTriangles(dst.image(), {0, 0, kW, kH}, &src, tris.data(), int(tris.size()), Blend::Alpha);
    benchmark::ClobberMemory();
  }
  Report(state, n);
}
BENCHMARK(BM_TurnedSlicesAsTriangles);

// A HUD: 20 unturned 80 x 80 sprites with alpha, drawn size x size, offset from whole
// pixels by (ox, oy).
void Hud(benchmark::State& state, float size, float ox, float oy) {
  std::vector<Copy> copies;
  for (int i = 0; i < 20; ++i) {
    Copy c;
    c.sw = 80, c.sh = 80, c.dw = size, c.dh = size;
    c.dx = float(10 + (i % 6) * 88) + ox, c.dy = float(20 + (i / 6) * 230) + oy;
    copies.push_back(c);
  }
  TimeCopies(state, Disc(80, 80), copies);
}
void BM_HudSprites(benchmark::State& state) { Hud(state, 80, 0, 0); }
BENCHMARK(BM_HudSprites);
// Off the pixel grid, as positions scaled from a design canvas fall.
void BM_HudShifted(benchmark::State& state) { Hud(state, 80, 0.5f, 0.25f); }
BENCHMARK(BM_HudShifted);
// Scaled, as buttons and labels drawn at another size are.
void BM_HudScaled(benchmark::State& state) { Hud(state, 67.5f, 0.25f, 0.5f); }
BENCHMARK(BM_HudScaled);

}  // namespace
