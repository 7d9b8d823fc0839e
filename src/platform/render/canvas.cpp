// How a draw is filled, fastest first:
// - unturned, one to one onto texel centres: rows copied or blended four pixels at a time;
// - unturned, unscaled but off the pixel grid: one set of weights for the whole draw;
// - unturned and scaled: the columns' texels and weights worked out once per draw;
// - turned: per row the covered span from the rectangle's edges, the sample point stepped
//   in 32.32 fixed point, two pixels at a time where no sample needs clamping.
// Linear filtering weighs texels with 8-bit weights, vertical first, rounding the same way
// on every path, so a sample point gives the same pixel whichever path takes it.
#include "platform/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

int64_t FloorDivPos(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline int ClampIndex(int64_t i, int n) { return int(std::clamp<int64_t>(i, 0, n - 1)); }

inline uint32_t SampleLinear(const Source& s, int64_t u, int64_t v) {
  int64_t xi = u >> kFrac, yi = v >> kFrac;
  uint32_t fx = uint32_t(u >> (kFrac - 8)) & 255, fy = uint32_t(v >> (kFrac - 8)) & 255;
  int x0 = ClampIndex(xi, s.w), x1 = ClampIndex(xi + 1, s.w);
  const uint32_t* r0 = RowOf(s, ClampIndex(yi, s.h));
  const uint32_t* r1 = RowOf(s, ClampIndex(yi + 1, s.h));
  return Lerp(Lerp(r0[x0], r1[x0], fy), Lerp(r0[x1], r1[x1], fy), fx);
}
inline uint32_t SampleNearest(const Source& s, int64_t u, int64_t v) {
  return RowOf(s, ClampIndex(v >> kFrac, s.h))[ClampIndex(u >> kFrac, s.w)];
}

// v within [lo, hi]; a NaN becomes lo.
inline double Clamped(double v, double lo, double hi) { return v > lo ? (v < hi ? v : hi) : lo; }
// Truncated, not rounded: a 2^-32 of a pixel shows nowhere.
int64_t ToFixed(double v) { return int64_t(Clamped(v, -2.0 * kMaxImageSide, 2.0 * kMaxImageSide) * kOne); }
int64_t StepToFixed(double v) { return int64_t(Clamped(v, -1e6, 1e6) * kOne); }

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

// Whether n samples a + d k (linear filtering's fixed point) all fall on texel centres,
// within rounding the 8-bit weights cannot show, texel first + step k of [0, size). Such
// samples filter to the texels themselves. The samples are linear in k, so their ends
// decide for all of them.
bool OnCentres(int64_t a, int64_t d, int64_t n, int64_t step, int size, int& first) {
  constexpr int64_t kFar = int64_t(1) << 46;  // beyond any image, and d (n - 1) cannot overflow
  if (n > 1 && (d > kFar || d < -kFar)) return false;
  const int64_t e = n > 1 ? a + d * (n - 1) : a;
  auto centre = [](int64_t t) { return (t & 0xFFFFFFFF) < (int64_t(1) << (kFrac - 8)); };
  if (!centre(a) || !centre(e)) return false;
  const int64_t i0 = a >> kFrac, i1 = e >> kFrac;
  if (i1 - i0 != step * (n - 1) || i0 < 0 || i0 >= size || i1 < 0 || i1 >= size) return false;
  first = int(i0);
  return true;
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

#if defined(__SSE2__)

// Channels widened to 16 bits: two pixels per register, b g r a b g r a.
inline __m128i Div255x16(__m128i t) {  // round(t / 255), t <= 255 * 255
  t = _mm_add_epi16(t, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i AlphaOf(__m128i s) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF); }
inline __m128i Over16(__m128i s, __m128i d, __m128i a) {
  __m128i ia = _mm_xor_si128(a, _mm_set1_epi16(255));
  return Div255x16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}
inline __m128i ModOf(Color m) { return _mm_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a); }

// A row copied as it is, made opaque.
void CopyRow(uint32_t* d, const uint32_t* s, int n) {
  const __m128i opaque = _mm_set1_epi32(int(kOpaque));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(a, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), _mm_or_si128(b, opaque));
  }
  for (; i < n; ++i) d[i] = s[i] | kOpaque;
}

// A row of pixels, coloured by mod (unless kMod is false) and blended one to one.
template <bool kMod, bool kBlend>
void MixRow(uint32_t* d, const uint32_t* s, int n, __m128i mod) {
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(kOpaque));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (kBlend) {
      __m128i a = _mm_and_si128(p, alpha);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
      if (!kMod && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), p);
        continue;
      }
    }
    __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
    if (kMod) {
      lo = Div255x16(_mm_mullo_epi16(lo, mod));
      hi = Div255x16(_mm_mullo_epi16(hi, mod));
    }
    if (kBlend) {
      __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      lo = Over16(lo, _mm_unpacklo_epi8(q, zero), AlphaOf(lo));
      hi = Over16(hi, _mm_unpackhi_epi8(q, zero), AlphaOf(hi));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
  for (; i < n; ++i) {
    uint32_t p = s[i];
    if (kMod) {
      __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero);
      p = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(Div255x16(_mm_mullo_epi16(w, mod)), zero)));
    }
    Put(d[i], p, kBlend ? Blend::Alpha : Blend::None);
  }
}

// One pixel filtered from the texel pairs at p0 and p0 + down (read as two 64-bit words),
// with the horizontal weights wx (256 - fx four times, then fx) and the vertical fy in
// every lane. A pixel whose four texels are all clear is left alone.
template <bool kMod, bool kBlend>
inline void FilterPut(uint32_t& out, const char* p0, ptrdiff_t down, __m128i wx, __m128i wy, __m128i mod) {
  constexpr uint64_t kAlpha2 = 0xFF000000FF000000ull;
  const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256), k128 = _mm_set1_epi16(128);
  uint64_t q0, q1;
  std::memcpy(&q0, p0, 8);
  std::memcpy(&q1, p0 + down, 8);
  if (kBlend && ((q0 | q1) & kAlpha2) == 0) return;
  const bool opaque = (q0 & q1 & kAlpha2) == kAlpha2;
  __m128i r0 = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(q0)), zero);
  __m128i r1 = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(q1)), zero);
  __m128i col = _mm_add_epi16(_mm_mullo_epi16(r0, _mm_sub_epi16(k256, wy)), _mm_mullo_epi16(r1, wy));
  col = _mm_srli_epi16(_mm_add_epi16(col, k128), 8);
  col = _mm_mullo_epi16(col, wx);
  col = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(col, _mm_srli_si128(col, 8)), k128), 8);
  if (kMod) col = Div255x16(_mm_mullo_epi16(col, mod));
  if (!kBlend) {
    out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(col, col))) | kOpaque;
    return;
  }
  if (!kMod && opaque) {  // four opaque texels filter to alpha 255 exactly
    out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(col, col)));
    return;
  }
  __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(out)), zero);
  col = Over16(col, d, AlphaOf(col));
  out = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(col, col))) | kOpaque;
}

inline __m128i WeightsX(int fx) {
  __m128i wx = _mm_shufflelo_epi16(_mm_cvtsi32_si128((256 - fx) | fx << 16), 0x50);
  return _mm_unpacklo_epi16(wx, wx);
}

// Whether all eight texels of two pixels are clear: then blending leaves both alone.
inline bool Clear(__m128i r0, __m128i r1) {
  const __m128i any = _mm_and_si128(_mm_or_si128(r0, r1), _mm_set1_epi32(int(kOpaque)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF;
}

// Two pixels filtered side by side: r0 and r1 hold their texel pairs of the upper and
// lower row as A0 B0 A1 B1; the weights are A's in the low four lanes and B's in the high.
template <bool kMod, bool kBlend>
inline void PutPair(uint32_t* at, __m128i r0, __m128i r1, __m128i gx, __m128i fx, __m128i gy, __m128i fy, __m128i mod) {
  const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128), alpha = _mm_set1_epi32(int(kOpaque));
  auto lerp = [&](__m128i a, __m128i b, __m128i wa, __m128i wb) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), k128), 8);
  };
  bool opaqueBoth = false;
  if (kBlend && !kMod) {
    const __m128i all = _mm_and_si128(_mm_and_si128(r0, r1), alpha);
    opaqueBoth = _mm_movemask_epi8(_mm_cmpeq_epi32(all, alpha)) == 0xFFFF;
  }
  const __m128i left = lerp(_mm_unpacklo_epi8(r0, zero), _mm_unpacklo_epi8(r1, zero), gy, fy);
  const __m128i right = lerp(_mm_unpackhi_epi8(r0, zero), _mm_unpackhi_epi8(r1, zero), gy, fy);
  __m128i col = lerp(left, right, gx, fx);
  if (kMod) col = Div255x16(_mm_mullo_epi16(col, mod));
  __m128i* out = reinterpret_cast<__m128i*>(at);
  if (opaqueBoth) {  // four opaque texels filter to alpha 255 exactly
    _mm_storel_epi64(out, _mm_packus_epi16(col, col));
    return;
  }
  // A clear one of the two blends with weight 0: unchanged.
  if (kBlend) col = Over16(col, _mm_unpacklo_epi8(_mm_loadl_epi64(out), zero), AlphaOf(col));
  _mm_storel_epi64(out, _mm_or_si128(_mm_packus_epi16(col, col), alpha));
}

inline __m128i TexelPairs(const char* a, const char* b) {
  return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

// Two pixels at a time where no sample needs clamping. Returns where it stopped.
template <bool kMod, bool kBlend>
inline int LinearPairs(uint32_t* row, int x, int x1, int64_t& u, int64_t& v, int64_t du, int64_t dv,
                       const Source& img, __m128i mod) {
  const __m128i k256 = _mm_set1_epi16(256);
  const char* base = reinterpret_cast<const char*>(img.pixels);
  const ptrdiff_t pitch = img.pitch;
  for (; x + 2 <= x1; x += 2) {
    const int64_t ua = u, va = v, ub = u + du, vb = v + dv;
    u += 2 * du, v += 2 * dv;
    const char* pa = base + (va >> kFrac) * pitch + (ua >> kFrac) * 4;
    const char* pb = base + (vb >> kFrac) * pitch + (ub >> kFrac) * 4;
    const __m128i r0 = TexelPairs(pa, pb), r1 = TexelPairs(pa + pitch, pb + pitch);
    if (kBlend && Clear(r0, r1)) continue;
    // Weights fx fy of A, then of B, spread to each pixel's four channels.
    const int wa = (int(ua >> (kFrac - 8)) & 255) | (int(va >> (kFrac - 24)) & 0xFF0000);
    const int wb = (int(ub >> (kFrac - 8)) & 255) | (int(vb >> (kFrac - 24)) & 0xFF0000);
    const __m128i w = _mm_unpacklo_epi32(_mm_cvtsi32_si128(wa), _mm_cvtsi32_si128(wb));
    __m128i fx = _mm_shufflelo_epi16(w, _MM_SHUFFLE(2, 2, 0, 0)), fy = _mm_shufflelo_epi16(w, _MM_SHUFFLE(3, 3, 1, 1));
    fx = _mm_unpacklo_epi32(fx, fx), fy = _mm_unpacklo_epi32(fy, fy);
    PutPair<kMod, kBlend>(row + x, r0, r1, _mm_sub_epi16(k256, fx), fx, _mm_sub_epi16(k256, fy), fy, mod);
  }
  return x;
}

// Pixels [x0, x1) of a row filtered linearly, stepping the sample point. Without kClamp
// every sample is known to lie inside the image with a texel to its right and below.
template <bool kMod, bool kBlend, bool kClamp>
inline void LinearRun(uint32_t* row, int x0, int x1, int64_t& u, int64_t& v, int64_t du, int64_t dv,
                      const Source& img, __m128i mod) {
  const char* base = reinterpret_cast<const char*>(img.pixels);
  const ptrdiff_t pitch = img.pitch, down = img.h > 1 ? img.pitch : 0;
  const int64_t umax = int64_t(img.w - 1) << kFrac, vmax = int64_t(img.h - 1) << kFrac;
  const int64_t xlast = img.w - 2, ylast = std::max(img.h - 2, 0);
  int x = x0;
  if constexpr (!kClamp) x = LinearPairs<kMod, kBlend>(row, x0, x1, u, v, du, dv, img, mod);
  for (; x < x1; ++x, u += du, v += dv) {
    int64_t xi, yi;
    int fx, fy;
    if (kClamp) {
      // Past the last texel: the second last with all the weight on the last.
      int64_t uc = std::clamp<int64_t>(u, 0, umax), vc = std::clamp<int64_t>(v, 0, vmax);
      xi = std::min(uc >> kFrac, xlast), yi = std::min(vc >> kFrac, ylast);
      fx = int((uc >> (kFrac - 8)) - (xi << 8)), fy = int((vc >> (kFrac - 8)) - (yi << 8));
    } else {
      xi = u >> kFrac, yi = v >> kFrac;
      fx = int(u >> (kFrac - 8)) & 255, fy = int(v >> (kFrac - 8)) & 255;
    }
    FilterPut<kMod, kBlend>(row[x], base + yi * pitch + xi * 4, down, WeightsX(fx), _mm_set1_epi16(short(fy)), mod);
  }
}

// Unturned and scaled: every row samples the same columns, so their texel offsets and
// weights are worked out once per draw: per column, and as PutPair wants them per pair.
struct Columns {
  struct Pair {
    __m128i gx, fx;
  };
  std::vector<int32_t> offset, fx;
  std::vector<Pair> pairs;
};

template <bool kMod, bool kBlend>
void ScaledRow(uint32_t* out, int n, const char* r0, ptrdiff_t down, int fy, const Columns& cols, __m128i mod) {
  const __m128i wy = _mm_set1_epi16(short(fy)), gy = _mm_set1_epi16(short(256 - fy));
  const int32_t* off = cols.offset.data();
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const char* pa = r0 + off[i];
    const char* pb = r0 + off[i + 1];
    const __m128i t0 = TexelPairs(pa, pb), t1 = TexelPairs(pa + down, pb + down);
    if (kBlend && Clear(t0, t1)) continue;
    const Columns::Pair& w = cols.pairs[size_t(i / 2)];
    PutPair<kMod, kBlend>(out + i, t0, t1, w.gx, w.fx, gy, wy, mod);
  }
  if (i < n) FilterPut<kMod, kBlend>(out[i], r0 + off[i], down, WeightsX(cols.fx[size_t(i)]), wy, mod);
}

// Unscaled but off the pixel grid: every pixel has the same weights, so four at a time.
// Pixel i reads r0[i], r0[i + 1], r1[i], r1[i + 1].
template <bool kMod, bool kBlend>
void ShiftedRow(uint32_t* out, int n, const uint32_t* r0, const uint32_t* r1, int fx, int fy, __m128i mod) {
  const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128), alpha = _mm_set1_epi32(int(kOpaque));
  const __m128i wy1 = _mm_set1_epi16(short(fy)), wy0 = _mm_set1_epi16(short(256 - fy));
  const __m128i wx1 = _mm_set1_epi16(short(fx)), wx0 = _mm_set1_epi16(short(256 - fx));
  auto lerp = [&](__m128i a, __m128i b, __m128i w0, __m128i w1) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1)), k128), 8);
  };
  auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i a = load(r0 + i), b = load(r0 + i + 1), c = load(r1 + i), d = load(r1 + i + 1);
    bool opaque = false;
    if (kBlend) {
      __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), alpha);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF) continue;
      __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)), alpha);
      opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(all, alpha)) == 0xFFFF;
    }
    __m128i lo = lerp(lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero), wy0, wy1),
                      lerp(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(d, zero), wy0, wy1), wx0, wx1);
    __m128i hi = lerp(lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero), wy0, wy1),
                      lerp(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(d, zero), wy0, wy1), wx0, wx1);
    if (kMod) {
      lo = Div255x16(_mm_mullo_epi16(lo, mod));
      hi = Div255x16(_mm_mullo_epi16(hi, mod));
    }
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    if (kBlend && !(!kMod && opaque)) {
      __m128i q = _mm_loadu_si128(o);
      lo = Over16(lo, _mm_unpacklo_epi8(q, zero), AlphaOf(lo));
      hi = Over16(hi, _mm_unpackhi_epi8(q, zero), AlphaOf(hi));
    }
    _mm_storeu_si128(o, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
  const ptrdiff_t down = reinterpret_cast<const char*>(r1) - reinterpret_cast<const char*>(r0);
  for (; i < n; ++i)
    FilterPut<kMod, kBlend>(out[i], reinterpret_cast<const char*>(r0 + i), down, WeightsX(fx), _mm_set1_epi16(short(fy)), mod);
}

// The steps k in [0, n) with lo <= a + d k <= hi, narrowing [k0, k1).
void Within(int64_t a, int64_t d, int64_t lo, int64_t hi, int64_t& k0, int64_t& k1) {
  if (k0 >= k1) return;
  if (d == 0) {
    if (a < lo || a > hi) k1 = k0;
    return;
  }
  constexpr int64_t kFar = int64_t(1) << 46;  // steps beyond any image, where d k could overflow
  if (d > kFar || d < -kFar) {
    k1 = k0;
    return;
  }
  // Estimated in floating point, then the ends settled exactly; when that fails the run is
  // left empty, which is always safe (its pixels are clamped instead).
  double r = 1.0 / double(d), ka = (double(lo) - double(a)) * r, kb = (double(hi) - double(a)) * r;
  if (d < 0) std::swap(ka, kb);
  // Truncated: within one of the exact ends, which the checks below settle.
  const double first = double(k0), last = double(k1 - 1);
  int64_t s = int64_t(Clamped(ka, first, last)), e = int64_t(Clamped(kb, first, last));
  auto in = [&](int64_t k) {
    int64_t t = a + d * k;
    return t >= lo && t <= hi;
  };
  for (int i = 0; i < 3 && s <= e && !in(s); ++i) ++s;
  for (int i = 0; i < 3 && s <= e && !in(e); ++i) --e;
  if (s > e || !in(s) || !in(e)) {
    k1 = k0;
    return;
  }
  k0 = s, k1 = e + 1;
}

// A span cut into the pixels whose samples need clamping to the image's edge and the run
// between them that does not.
template <bool kMod, bool kBlend>
void LinearSpan(uint32_t* row, const Span& sp, const Source& img, __m128i mod) {
  int64_t n = sp.x1 - sp.x0, k0 = 0, k1 = n;
  if (n < 8) k1 = 0;  // not worth finding out
  // Unclamped, a sample's left and upper texels must be at most the second last.
  Within(sp.u0, sp.du, 0, (int64_t(img.w - 1) << kFrac) - 1, k0, k1);
  Within(sp.v0, sp.dv, 0, img.h > 1 ? (int64_t(img.h - 1) << kFrac) - 1 : -1, k0, k1);
  int64_t u = sp.u0, v = sp.v0;
  if (k0 >= k1) {
    LinearRun<kMod, kBlend, true>(row, sp.x0, sp.x1, u, v, sp.du, sp.dv, img, mod);
    return;
  }
  LinearRun<kMod, kBlend, true>(row, sp.x0, sp.x0 + int(k0), u, v, sp.du, sp.dv, img, mod);
  LinearRun<kMod, kBlend, false>(row, sp.x0 + int(k0), sp.x0 + int(k1), u, v, sp.du, sp.dv, img, mod);
  LinearRun<kMod, kBlend, true>(row, sp.x0 + int(k1), sp.x1, u, v, sp.du, sp.dv, img, mod);
}

#endif

template <bool kMod>
void NearestSpan(uint32_t* row, const Span& sp, const Source& img, Color mod, Blend blend) {
  int64_t u = sp.u0, v = sp.v0;
  for (int x = sp.x0; x < sp.x1; ++x, u += sp.du, v += sp.dv) {
    uint32_t p = SampleNearest(img, u, v);
    if (kMod) p = Modulate(p, mod);
    Put(row[x], p, blend);
  }
}

// How a draw's spans are filled, chosen once per draw.
struct Brush {
  const Source& img;
  const Copy& copy;
  bool white;
#if defined(__SSE2__)
  __m128i mod;
#endif
  Brush(const Source& i, const Copy& c) : img(i), copy(c), white(White(c.mod)) {
#if defined(__SSE2__)
    mod = ModOf(c.mod);
#endif
  }
  void operator()(uint32_t* row, const Span& sp) const {
    if (!copy.linear) {
      white ? NearestSpan<false>(row, sp, img, copy.mod, copy.blend) : NearestSpan<true>(row, sp, img, copy.mod, copy.blend);
      return;
    }
#if defined(__SSE2__)
    if (img.w >= 2) {
      WithModes([&](auto m, auto b) { LinearSpan<decltype(m)::value, decltype(b)::value>(row, sp, img, mod); });
      return;
    }
#endif
    GenericSpan(row, sp, img, copy);
  }
#if defined(__SSE2__)
  // Calls f with the draw's two switches as types: a colour mod to apply, and blending.
  template <class F>
  void WithModes(F f) const {
    const bool blend = copy.blend == Blend::Alpha;
    if (white)
      blend ? f(std::false_type{}, std::true_type{}) : f(std::false_type{}, std::false_type{});
    else
      blend ? f(std::true_type{}, std::true_type{}) : f(std::true_type{}, std::false_type{});
  }
  bool CanScale() const { return copy.linear && img.w >= 2; }
  // An unturned draw filtered linearly: rows ya..yb, columns xa..xb sampling at u0 + du k,
  // row y at vAt(y).
  template <class VAt>
  void Scaled(const Image& target, int xa, int xb, int ya, int yb, int64_t u0, int64_t du, VAt vAt) const {
    thread_local Columns cols;
    const int n = xb - xa + 1;
    cols.offset.resize(size_t(n));
    cols.fx.resize(size_t(n));
    cols.pairs.resize(size_t(n / 2));
    const int64_t umax = int64_t(img.w - 1) << kFrac, xlast = img.w - 2;
    int64_t u = u0;
    for (int i = 0; i < n; ++i, u += du) {
      int64_t uc = std::clamp<int64_t>(u, 0, umax), xi = std::min(uc >> kFrac, xlast);
      cols.offset[size_t(i)] = int32_t(xi * 4);
      cols.fx[size_t(i)] = int32_t((uc >> (kFrac - 8)) - (xi << 8));
    }
    for (int k = 0; k < n / 2; ++k) {
      __m128i fx = _mm_unpacklo_epi64(_mm_set1_epi16(short(cols.fx[size_t(2 * k)])), _mm_set1_epi16(short(cols.fx[size_t(2 * k + 1)])));
      cols.pairs[size_t(k)] = {_mm_sub_epi16(_mm_set1_epi16(256), fx), fx};
    }
    const ptrdiff_t down = img.h > 1 ? img.pitch : 0;
    const int64_t vmax = int64_t(img.h - 1) << kFrac, ylast = std::max(img.h - 2, 0);
    for (int y = ya; y <= yb; ++y) {
      int64_t vc = std::clamp<int64_t>(vAt(y), 0, vmax), yi = std::min(vc >> kFrac, ylast);
      int fy = int((vc >> (kFrac - 8)) - (yi << 8));
      const char* r0 = reinterpret_cast<const char*>(RowOf(img, int(yi)));
      uint32_t* out = RowOf(target, y) + xa;
      WithModes([&](auto m, auto b) { ScaledRow<decltype(m)::value, decltype(b)::value>(out, n, r0, down, fy, cols, mod); });
    }
  }
  // An unturned, unscaled draw off the pixel grid (du one texel): rows ya..yb, columns
  // xa..xb sampling at u0 + du k, row y at vAt(y).
  template <class VAt>
  void Shifted(const Image& target, int xa, int xb, int ya, int yb, int64_t u0, VAt vAt) const {
    const int64_t n = xb - xa + 1;
    // The columns whose texel pairs lie inside the image; those either side are clamped.
    const int64_t xi0 = u0 >> kFrac;
    const int64_t k0 = std::clamp<int64_t>(-xi0, 0, n), k1 = std::clamp<int64_t>(img.w - 1 - xi0, k0, n);
    const int fx = int(u0 >> (kFrac - 8)) & 255;
    for (int y = ya; y <= yb; ++y) {
      uint32_t* out = RowOf(target, y);
      const int64_t v = vAt(y);
      Span sp{xa, xb + 1, u0, v, int64_t(1) << kFrac, 0};
      if (v < 0 || v >= (int64_t(img.h - 1) << kFrac) || k0 >= k1) {
        (*this)(out, sp);
        continue;
      }
      if (k0 > 0) (*this)(out, Span{xa, xa + int(k0), u0, v, sp.du, 0});
      if (k1 < n) (*this)(out, Span{xa + int(k1), xb + 1, u0 + (k1 << kFrac), v, sp.du, 0});
      const int yi = int(v >> kFrac), fy = int(v >> (kFrac - 8)) & 255;
      const uint32_t* r0 = RowOf(img, yi) + xi0 + k0;
      const uint32_t* r1 = RowOf(img, yi + 1) + xi0 + k0;
      uint32_t* o = out + xa + k0;
      const int m = int(k1 - k0);
      WithModes([&](auto md, auto b) { ShiftedRow<decltype(md)::value, decltype(b)::value>(o, m, r0, r1, fx, fy, mod); });
    }
  }
#endif
  // A span whose samples fall one to one on a row of texels' centres: copied as a row.
  bool Aligned(uint32_t* row, const Span& sp) const {
    int tx, ty;
    const int64_t n = sp.x1 - sp.x0;
    if (!copy.linear || !OnCentres(sp.u0, sp.du, n, 1, img.w, tx) || !OnCentres(sp.v0, sp.dv, n, 0, img.h, ty))
      return false;
    Row(row + sp.x0, RowOf(img, ty) + tx, int(n));
    return true;
  }
  // Source pixels that land one to one on target pixels: no filtering needed.
  void Row(uint32_t* d, const uint32_t* s, int n) const {
#if defined(__SSE2__)
    WithModes([&](auto m, auto b) {
      if constexpr (!decltype(m)::value && !decltype(b)::value) CopyRow(d, s, n);
      else MixRow<decltype(m)::value, decltype(b)::value>(d, s, n, mod);
    });
#else
    for (int i = 0; i < n; ++i) Put(d[i], white ? s[i] : Modulate(s[i], copy.mod), copy.blend);
#endif
  }
};

void FillSpan(uint32_t* row, int x0, int x1, uint32_t argb, Blend blend) {
  uint32_t a = argb >> 24;
  if (blend == Blend::None || a == 255) {
    int x = x0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(int(argb | kOpaque));
    for (; x + 8 <= x1; x += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), c);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + 4), c);
    }
#endif
    std::fill(row + x, row + x1, argb | kOpaque);
    return;
  }
  if (a == 0) return;
  uint32_t ia = 255 - a;
  uint32_t rb = (argb & kLow) * a, ag = ((argb >> 8) & kLow) * a;
  int x = x0;
#if defined(__SSE2__)
  {
    const __m128i zero = _mm_setzero_si128();
    __m128i src = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int(argb)), zero), _mm_set1_epi16(short(a)));
    __m128i inv = _mm_set1_epi16(short(ia)), opaque = _mm_set1_epi32(int(kOpaque));
    for (; x + 4 <= x1; x += 4) {
      __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      __m128i lo = Div255x16(_mm_add_epi16(src, _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), inv)));
      __m128i hi = Div255x16(_mm_add_epi16(src, _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), inv)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
  }
#endif
  for (; x < x1; ++x) {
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
    const Brush paint(image, copy);
    const int n = xb - xa + 1;
    if (!copy.linear && !copy.flipX && !copy.flipY && dw == double(sx1 - sx0) && dh == double(sy1 - sy0) &&
        dx == std::floor(dx) && dy == std::floor(dy)) {
      // One to one at whole pixels: the nearest texel of each pixel is the one under it.
      const int ox = int(sx0 - int64_t(dx)), oy = int(sy0 - int64_t(dy));
      for (int y = ya; y <= yb; ++y) paint.Row(RowOf(target, y) + xa, RowOf(image, y + oy) + xa + ox, n);
      return;
    }
    Span sp;
    sp.x0 = xa;
    sp.x1 = xb + 1;
    sp.u0 = ToFixed(uAt0 + (xa + 0.5 - dx) * uPerL - half) + bias;
    sp.du = StepToFixed(uPerL);
    sp.dv = 0;
    auto vAt = [&](int y) { return ToFixed(vAt0 + (y + 0.5 - dy) * vPerL - half) + bias; };
    int tx, ty;
    if (copy.linear && OnCentres(sp.u0, sp.du, n, 1, image.w, tx) &&
        OnCentres(vAt(ya), vAt(yb) - vAt(ya), 2, yb - ya, image.h, ty)) {
      // One to one onto texel centres: filtering changes nothing.
      for (int y = ya; y <= yb; ++y) paint.Row(RowOf(target, y) + xa, RowOf(image, ty + (y - ya)) + tx, n);
      return;
    }
#if defined(__SSE2__)
    if (paint.CanScale() && sp.du == int64_t(1) << kFrac) {
      paint.Shifted(target, xa, xb, ya, yb, sp.u0, vAt);
      return;
    }
    if (paint.CanScale()) {
      paint.Scaled(target, xa, xb, ya, yb, sp.u0, sp.du, vAt);
      return;
    }
#endif
    for (int y = ya; y <= yb; ++y) {
      sp.v0 = vAt(y);
      paint(RowOf(target, y), sp);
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
  const Brush paint(image, copy);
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
    paint(RowOf(target, y), sp);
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

// An attribute linear over the triangle: at pixel (x, y) it is a0 + ax x + ay y.
struct Plane {
  double a0 = 0, ax = 0, ay = 0;
  double At(int64_t x, int64_t y) const { return a0 + ax * double(x) + ay * double(y); }
};

void Triangle(const Image& target, const Box& box, const Source* tex, const Vertex* v, Blend blend) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::fabs(v[i].x) > kMaxVertex ||
        std::fabs(v[i].y) > kMaxVertex || !(std::fabs(v[i].u) <= kMaxVertex) || !(std::fabs(v[i].v) <= kMaxVertex))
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
  const Edge e[3] = {MakeEdge(X[ib], Y[ib], X[ic], Y[ic]), MakeEdge(X[ic], Y[ic], X[ia], Y[ia]),
                     MakeEdge(X[ia], Y[ia], X[ib], Y[ib])};
  const Vertex* vv[3] = {&v[ia], &v[ib], &v[ic]};
  int64_t ymin = std::min({Y[0], Y[1], Y[2]}), ymax = std::max({Y[0], Y[1], Y[2]});
  int64_t xmin = std::min({X[0], X[1], X[2]}), xmax = std::max({X[0], X[1], X[2]});
  constexpr int64_t half = 1 << (kSub - 1);
  // Pixel y's centre is y * 256 + 128.
  const int ya = int(std::max<int64_t>(box.y0, FloorDivPos(ymin - half, 1 << kSub)));
  const int yb = int(std::min<int64_t>(box.y1 - 1, FloorDivPos(ymax - half, 1 << kSub) + 1));
  const int64_t xlo = std::max<int64_t>(box.x0, FloorDivPos(xmin - half, 1 << kSub));
  const int64_t xhi = std::min<int64_t>(box.x1 - 1, FloorDivPos(xmax - half, 1 << kSub) + 1);
  if (ya > yb || xlo > xhi) return;

  // Along a row each edge's E(x) = E(0) + step x, and a pixel is inside when E + bias > 0
  // for all three.
  int64_t step[3];
  double rstep[3];
  for (int k = 0; k < 3; ++k) {
    step[k] = -e[k].ey << kSub;
    rstep[k] = step[k] != 0 ? 1.0 / double(step[k]) : 0.0;
  }
  const double inv = 1.0 / double(area);
  auto plane = [&](auto get) {
    Plane p;
    for (int k = 0; k < 3; ++k) {
      double a = get(*vv[k]) * inv;
      p.a0 += a * double(e[k].At(half, half));
      p.ax += a * double(step[k]);
      p.ay += a * double(e[k].ex << kSub);
    }
    return p;
  };
  const bool oneColour = std::memcmp(&v[0].color, &v[1].color, sizeof(Color)) == 0 &&
                         std::memcmp(&v[0].color, &v[2].color, sizeof(Color)) == 0;
  // Texel coordinates, shifted to between texel centres for filtering.
  const Plane pu = tex ? plane([&](const Vertex& q) { return double(q.u) * tex->w - 0.5; }) : Plane{};
  const Plane pv = tex ? plane([&](const Vertex& q) { return double(q.v) * tex->h - 0.5; }) : Plane{};
  Plane pc[4];
  uint8_t Color::*const channels[4] = {&Color::r, &Color::g, &Color::b, &Color::a};
  if (!oneColour)
    for (int k = 0; k < 4; ++k) pc[k] = plane([&](const Vertex& q) { return double(q.color.*channels[k]); });
  // Textured in one colour: the image drawn as Draw does, the colour its mod.
  Copy look;
  look.mod = v[0].color;
  look.blend = blend;
  const Source none{};
  const Brush paint(tex ? *tex : none, look);
  const int64_t bias = int64_t(1) << (kFrac - 9);
  const int64_t du = StepToFixed(pu.ax), dv = StepToFixed(pv.ax);

  for (int y = ya; y <= yb; ++y) {
    const int64_t pyf = (int64_t(y) << kSub) + half;
    int64_t e0[3];
    for (int k = 0; k < 3; ++k) e0[k] = e[k].At(half, pyf) + e[k].bias;
    auto inside = [&](int64_t x) {
      return e0[0] + step[0] * x > 0 && e0[1] + step[1] * x > 0 && e0[2] + step[2] * x > 0;
    };
    // The ends estimated in floating point, then settled on the exact test.
    double lo = double(xlo), hi = double(xhi);
    for (int k = 0; k < 3; ++k) {
      if (step[k] == 0) {
        if (e0[k] <= 0) hi = lo - 10;
      } else if (step[k] > 0) {
        lo = std::max(lo, double(-e0[k]) * rstep[k]);  // x > -E(0) / step
      } else {
        hi = std::min(hi, double(-e0[k]) * rstep[k]);  // x < -E(0) / step
      }
    }
    if (lo > hi + 2) continue;
    // Truncated: within a pixel or two of the ends, which the checks below settle.
    int64_t x0 = int64_t(Clamped(lo, double(xlo), double(xhi)));
    int64_t x1 = int64_t(Clamped(hi, double(xlo), double(xhi)));
    if (x0 > x1) std::swap(x0, x1);
    for (int i = 0; i < 3 && x0 <= x1 && !inside(x0); ++i) ++x0;
    for (int i = 0; i < 3 && x1 >= x0 && !inside(x1); ++i) --x1;
    if (x0 > x1 || !inside(x0) || !inside(x1)) continue;
    for (int i = 0; i < 3 && x0 > xlo && inside(x0 - 1); ++i) --x0;
    for (int i = 0; i < 3 && x1 < xhi && inside(x1 + 1); ++i) ++x1;

    uint32_t* row = RowOf(target, y);
    if (!tex && oneColour) {
      FillSpan(row, int(x0), int(x1) + 1, Argb(v[0].color), blend);
      continue;
    }
    Span sp{int(x0), int(x1) + 1, 0, 0, 0, 0};
    if (tex) {
      sp.u0 = ToFixed(pu.At(x0, y)) + bias, sp.du = du;
      sp.v0 = ToFixed(pv.At(x0, y)) + bias, sp.dv = dv;
      if (oneColour) {
        if (!paint.Aligned(row, sp)) paint(row, sp);
        continue;
      }
    }
    // Shaded: the colour stepped per pixel.
    double ch[4];
    for (int k = 0; k < 4; ++k) ch[k] = pc[k].At(x0, y) + 0.5;
    int64_t u = sp.u0, vq = sp.v0;
    for (int x = sp.x0; x < sp.x1; ++x, u += sp.du, vq += sp.dv) {
      Color col;
      for (int k = 0; k < 4; ++k) col.*channels[k] = uint8_t(std::clamp(ch[k] + pc[k].ax * (x - sp.x0), 0.0, 255.0));
      uint32_t p = tex ? Modulate(SampleLinear(*tex, u, vq), col) : Argb(col);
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
