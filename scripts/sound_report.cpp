// sound_report: finds which clips sound in a recording of the game's output, when each
// started and how loud it was, and checks the music's loop seam in the file and in the
// recording. A measuring aid, not part of the build; scripts/sound_report.sh runs it.
//
//   sound_report RECORDING.raw AUDIO_DIR [--rate 44100] [--channels 2]
//
// The recording is raw signed 16-bit little-endian PCM (what SDL's disk driver writes, in
// the format the mixer opened). Each clip of AUDIO_DIR/*.wav (the script decodes the Ogg
// Vorbis ones into such a folder first) is matched against it by
// normalised cross-correlation; a match's gain is the least-squares fit of the clip to the
// recording there, and its level is that of the fitted clip (peak and RMS, dBFS).
//
// The music's seam is checked three ways: in the file; in the music as the game converts it
// to 44.1 kHz (SDL's converter, the clip wrapped round as the game's loader does, against a
// conversion of two copies end to end, which has no seam); and in the recording, against
// that converted music at the mixer's volume, sample for sample, across the loop point.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Cx = std::complex<double>;

void Fft(std::vector<Cx>& a, bool inverse) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = 2 * std::numbers::pi / double(len) * (inverse ? 1 : -1);
    const Cx wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      Cx w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const Cx u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
  if (inverse)
    for (Cx& x : a) x /= double(n);
}

struct Wav {
  int rate = 0;
  std::vector<double> mono;  // -1..1
};

bool ReadWav(const std::filesystem::path& file, Wav& w) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t p) { return uint32_t(b[p]) | uint32_t(b[p + 1]) << 8 | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 3]) << 24; };
  auto u16 = [&](size_t p) { return uint16_t(b[p] | b[p + 1] << 8); };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
  int channels = 0, bits = 0;
  for (size_t p = 12; p + 8 <= b.size();) {
    const uint32_t len = u32(p + 4);
    if (std::memcmp(&b[p], "fmt ", 4) == 0) {
      channels = u16(p + 10);
      w.rate = int(u32(p + 12));
      bits = u16(p + 22);
    } else if (std::memcmp(&b[p], "data", 4) == 0 && bits == 16 && channels > 0) {
      const size_t frames = std::min<size_t>(len, b.size() - p - 8) / (2 * size_t(channels));
      for (size_t f = 0; f < frames; ++f) {
        double s = 0;
        for (int c = 0; c < channels; ++c) s += int16_t(u16(p + 8 + (f * size_t(channels) + size_t(c)) * 2));
        w.mono.push_back(s / channels / 32768.0);
      }
      return true;
    }
    p += 8 + len + (len & 1);
  }
  return false;
}

// Linear interpolation to `rate`: good enough to find a clip, not to play it.
std::vector<double> Resample(const std::vector<double>& x, int from, int to) {
  if (from == to) return x;
  std::vector<double> y(size_t(double(x.size()) * to / from));
  for (size_t i = 0; i < y.size(); ++i) {
    const double t = double(i) * from / to;
    const size_t k = size_t(t);
    const double f = t - double(k);
    y[i] = x[std::min(k, x.size() - 1)] * (1 - f) + x[std::min(k + 1, x.size() - 1)] * f;
  }
  return y;
}

// Mono int16 from `rate` to 44.1 kHz through SDL, with `margin` frames of the clip's own end
// before it and start after it (cut off again), as the game's loader does for a loop.
std::vector<int16_t> To44k(const std::vector<int16_t>& x, int rate, size_t margin) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, rate, AUDIO_S16SYS, 1, 44100) <= 0) return x;
  std::vector<int16_t> in;
  in.insert(in.end(), x.end() - long(margin), x.end());
  in.insert(in.end(), x.begin(), x.end());
  in.insert(in.end(), x.begin(), x.begin() + long(margin));
  std::vector<uint8_t> buf(in.size() * 2 * size_t(cvt.len_mult));
  std::memcpy(buf.data(), in.data(), in.size() * 2);
  cvt.buf = buf.data();
  cvt.len = int(in.size() * 2);
  SDL_ConvertAudio(&cvt);
  const auto* p = reinterpret_cast<const int16_t*>(buf.data());
  const size_t outMargin = size_t(std::llround(double(margin) * 44100 / rate));
  const size_t keep = size_t(std::llround(double(x.size()) * 44100 / rate));
  return std::vector<int16_t>(p + outMargin, p + std::min(size_t(cvt.len_cvt) / 2, outMargin + keep));
}

double Db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

// The step across a loop's seam, and where it ranks among the steps inside the loop.
void SeamReport(const char* what, const std::vector<double>& x) {
  std::vector<double> d;
  for (size_t i = 1; i < x.size(); ++i) d.push_back(std::fabs(x[i] - x[i - 1]));
  const double seam = std::fabs(x.front() - x.back());
  const double rank = double(std::count_if(d.begin(), d.end(), [&](double v) { return v < seam; })) / double(d.size());
  std::sort(d.begin(), d.end());
  std::printf("%s: seam step %.0f LSB; steps inside: median %.0f, 99.9%% %.0f, max %.0f; the seam ranks at %.1f%%\n", what,
              seam * 32768, d[d.size() / 2] * 32768, d[size_t(0.999 * double(d.size() - 1))] * 32768, d.back() * 32768,
              rank * 100);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sound_report RECORDING.raw AUDIO_DIR [--rate R] [--channels C]\n");
    return 2;
  }
  int rate = 44100, channels = 2;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--rate") rate = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--channels") channels = std::atoi(argv[i + 1]);
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t frames = raw.size() / (2 * size_t(channels));
  std::vector<double> rec(frames), recPeak(frames);
  std::vector<int16_t> recFirst(frames);  // the first channel as written
  for (size_t f = 0; f < frames; ++f) {
    double s = 0, p = 0;
    for (int c = 0; c < channels; ++c) {
      int16_t v;
      std::memcpy(&v, &raw[(f * size_t(channels) + size_t(c)) * 2], 2);
      s += v;
      p = std::max(p, std::fabs(double(v)));
    }
    rec[f] = s / channels / 32768.0;
    std::memcpy(&recFirst[f], &raw[f * size_t(channels) * 2], 2);
    recPeak[f] = p / 32768.0;
  }
  std::printf("recording: %.2f s at %d Hz, %d channels; peak %.1f dBFS\n", double(frames) / rate, rate, channels,
              Db(*std::max_element(recPeak.begin(), recPeak.end())));

  // Correlate at half rate: plenty for timing (45 us) and half the work.
  const int crate = rate / 2;
  std::vector<double> r(frames / 2);
  for (size_t i = 0; i < r.size(); ++i) r[i] = 0.5 * (rec[2 * i] + rec[2 * i + 1]);
  std::vector<double> energy(r.size() + 1, 0.0);  // prefix sums of r^2
  for (size_t i = 0; i < r.size(); ++i) energy[i + 1] = energy[i] + r[i] * r[i];
  size_t n = 1;
  while (n < r.size() * 2) n <<= 1;
  std::vector<Cx> R(n);
  for (size_t i = 0; i < r.size(); ++i) R[i] = r[i];
  Fft(R, false);

  struct Hit {
    double t;
    std::string clip;
    double ncc, gain, peak, rms, mixPeak;
  };
  std::vector<Hit> hits;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(argv[2]))
    if (e.path().extension() == ".wav") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    Wav w;
    if (!ReadWav(file, w) || w.mono.empty()) {
      std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
      continue;
    }
    const std::string name = file.stem().string();
    const std::vector<double> full = Resample(w.mono, w.rate, rate);
    if (name == "background" || name == "ticking_timer") SeamReport((name + " (file)").c_str(), w.mono);
    // The music is matched as a whole: effects five times its level can outweigh it in any
    // short window, and its last section begins like its first.
    const std::vector<double> c = Resample(w.mono, w.rate, crate);
    const bool music = name == "background";
    std::vector<double> cEnergy(c.size() + 1, 0.0);  // prefix sums of c^2
    for (size_t i = 0; i < c.size(); ++i) cEnergy[i + 1] = cEnergy[i] + c[i] * c[i];
    if (cEnergy.back() <= 0) continue;
    std::vector<Cx> C(n);
    for (size_t i = 0; i < c.size(); ++i) C[i] = c[i];
    Fft(C, false);
    for (size_t i = 0; i < n; ++i) C[i] = R[i] * std::conj(C[i]);
    Fft(C, true);
    const size_t L = c.size();
    // Near the recording's end only the part of the clip heard so far is compared.
    const size_t minOverlap = music ? std::min(L, size_t(5.0 * crate)) : L / 4;
    const size_t last = r.size() > minOverlap ? r.size() - minOverlap : 0;
    auto ncc = [&](size_t t) {
      const size_t overlap = std::min(L, r.size() - t);
      const double er = energy[t + overlap] - energy[t], ec = cEnergy[overlap];
      return er > 1e-12 && ec > 1e-12 ? C[t].real() / std::sqrt(er * ec) : 0.0;
    };
    double threshold = 0.55;
    if (music) {  // where it lines up best, and wherever it lines up nearly as well
      double best = 0;
      for (size_t t = 0; t < last; ++t) best = std::max(best, ncc(t));
      threshold = 0.8 * best;
    }
    // Two of a kind may start 160 ms apart; a drum roll resembles itself a beat later.
    const size_t guard = std::clamp<size_t>(L / 4, size_t(0.06 * crate), size_t(0.25 * crate));
    for (size_t t = 0; t < last; ++t) {
      const double here = ncc(t);
      if (here < threshold) continue;
      bool best = true;  // the strongest within the guard on either side
      for (size_t u = t > guard ? t - guard : 0; u < std::min(last, t + guard) && best; ++u)
        if (u != t && ncc(u) > here) best = false;
      if (!best) continue;
      const double gain = C[t].real() / cEnergy[std::min(L, r.size() - t)];
      double peak = 0, sum2 = 0;
      for (double v : full) peak = std::max(peak, std::fabs(v)), sum2 += v * v;
      const size_t f0 = 2 * t, f1 = std::min(frames, f0 + full.size());
      double mix = 0;
      for (size_t f = f0; f < f1; ++f) mix = std::max(mix, recPeak[f]);
      hits.push_back({double(t) / crate, name, here, gain, gain * peak, gain * std::sqrt(sum2 / double(full.size())), mix});
      t += guard;
    }
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
  std::printf("\n| start (s) | clip | NCC | gain | clip peak (dBFS) | clip RMS (dBFS) | mix peak (dBFS) |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|\n");
  for (const Hit& h : hits)
    std::printf("| %.3f | %s | %.2f | %.2f | %.1f | %.1f | %.1f |\n", h.t, h.clip.c_str(), h.ncc, h.gain, Db(h.peak), Db(h.rms),
                Db(h.mixPeak));

  // A match of the music is a loop round when the recording before it is the music's end.
  Wav bg;
  if (ReadWav(std::filesystem::path(argv[2]) / "background.wav", bg) && !bg.mono.empty()) {
    const std::vector<double> m = Resample(bg.mono, bg.rate, rate);
    const double loop = double(bg.mono.size()) / bg.rate;
    auto tailMatch = [&](double at) {  // NCC of the music's last 3 s with the 3 s before `at`
      const size_t len = size_t(3.0 * rate), end = size_t(at * rate);
      if (end < len || end > frames || m.size() < len) return 0.0;
      double dot = 0, er = 0, em = 0;
      for (size_t i = 0; i < len; ++i) {
        const double x = rec[end - len + i], y = m[m.size() - len + i];
        dot += x * y, er += x * x, em += y * y;
      }
      return er > 0 && em > 0 ? dot / std::sqrt(er * em) : 0.0;
    };
    for (const Hit& h : hits) {
      if (h.clip != "background") continue;
      const double tail = tailMatch(h.t);
      std::printf("\nmusic matched at %.3f s: %s (the 3 s before it match the music's end at %.2f)", h.t,
                  tail > 0.3 ? "a loop round" : "a start", tail);
      if (tail > 0.3 && h.t - loop > -0.05) std::printf(", so it started at %.3f s", std::max(0.0, h.t - loop));
      std::printf("\n");
    }
  }

  // The music as the game converts it, and its seam against a seamless conversion.
  Wav music;
  if (ReadWav(std::filesystem::path(argv[2]) / "background.wav", music) && music.rate != 44100) {
    std::vector<int16_t> x(music.mono.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] = int16_t(std::lround(music.mono[i] * 32768.0));
    const size_t stepIn = size_t(music.rate / std::gcd(music.rate, 44100));
    const size_t margin = stepIn * ((64 + stepIn - 1) / stepIn);
    const std::vector<int16_t> wrapped = To44k(x, music.rate, margin), plain = To44k(x, music.rate, 0);
    std::vector<int16_t> twice(x);
    twice.insert(twice.end(), x.begin(), x.end());
    const std::vector<int16_t> ideal = To44k(twice, music.rate, margin);  // its middle has no seam
    const size_t n44 = wrapped.size();
    auto seamError = [&](const std::vector<int16_t>& m) {  // worst difference within 5 ms of the seam
      int worst = 0;
      for (size_t i = 0; i < 220 && i < m.size(); ++i) {
        worst = std::max(worst, std::abs(m[i] - ideal[n44 + i]));
        worst = std::max(worst, std::abs(m[m.size() - 1 - i] - ideal[n44 - 1 - i]));
      }
      return worst;
    };
    std::printf("\nmusic converted to 44.1 kHz as the game loads it: within 5 ms of the seam it differs from a seamless "
                "conversion by at most %d LSB (SDL's converter alone, padding with silence: %d LSB); seam step %d LSB\n",
                seamError(wrapped), seamError(plain), std::abs(wrapped.front() - wrapped.back()));

    // The recording against that music at the mixer's volume, wherever it loops round.
    std::vector<long> seams;
    for (const Hit& h : hits) {
      if (h.clip != "background") continue;
      const long guess = std::lround(h.t * rate);
      long bestStart = guess;
      int bestVol = 38;
      size_t bestExact = 0;
      const long from = std::min(guess + long(rate / 2), long(frames) - long(rate));  // one second of music
      for (long st = guess - 64; st <= guess + 64; ++st)
        for (int vol = 34; vol <= 42; ++vol) {
          size_t exact = 0;
          for (long f = std::max(0L, from); f < from + long(rate) && f < long(frames); f += 7) {
            const long idx = ((f - st) % long(n44) + long(n44)) % long(n44);
            if (recFirst[size_t(f)] == int16_t(wrapped[size_t(idx)] * vol / 128)) ++exact;
          }
          if (exact > bestExact) bestExact = exact, bestStart = st, bestVol = vol;
        }
      const long half = long(0.25 * rate), w = long(0.005 * rate);
      for (long seam = bestStart - 2 * long(n44); seam < long(frames); seam += long(n44)) {
        if (seam - half < 0 || seam + half > long(frames)) continue;
        if (std::find_if(seams.begin(), seams.end(), [&](long o) { return std::labs(o - seam) < long(rate); }) != seams.end())
          continue;
        size_t before = 0, after = 0;
        int worst = 0;
        for (long f = seam - half; f < seam + half; ++f) {
          const long idx = ((f - bestStart) % long(n44) + long(n44)) % long(n44);
          const int d = recFirst[size_t(f)] - int16_t(wrapped[size_t(idx)] * bestVol / 128);
          if (d == 0) ++(f < seam ? before : after);
          if (f >= seam - w && f < seam + w) worst = std::max(worst, std::abs(d));
        }
        if (before < size_t(half) / 100) continue;  // the music was not playing before it
        seams.push_back(seam);
        std::printf("recording: the music (mixer volume %d/128) loops round at %.4f s: within 5 ms of it the recording "
                    "differs from the converted music by at most %d LSB; exactly the music in %.1f%% of the quarter second "
                    "before and %.1f%% of the quarter second after (the rest is effects over it)\n",
                    bestVol, double(seam) / rate, worst, 100.0 * double(before) / double(half),
                    100.0 * double(after) / double(half));
      }
    }
  }
  return 0;
}
