// synth_sounds: makes every sound clip of the game from scratch and writes them as mono
// 44.1 kHz files: the music and the long clips as Ogg Vorbis (through `oggenc`, from
// vorbis-tools), the short effects as 16-bit WAV, which play without decoding (resource path
// "audio/<name>" is <out>/<name>.ogg or .wav). Loops report the step across their seam.
//
//   synth_sounds [--out DIR] [--list] [NAME ...]
//
// DIR defaults to the source tree's resources/audio when the build tells us where that is,
// else to resources/audio under the working directory. With names, only those clips are written. Noise comes from a fixed-seed generator, so a rerun gives identical files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Effects peak 6 dB down as they sound (gain included): they play over the music, which
// peaks 12 dB down at its volume of 0.3, and over one another, and the mixer clips the sum.
constexpr float kEffectPeak = 0.5f;

using Buffer = std::vector<float>;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double Time(int sample) { return static_cast<double>(sample) / kRate; }
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
double Cents(double cents) { return std::pow(2.0, cents / 1200.0); }

// xorshift32: reproducible everywhere, unlike rand().
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
  }

 private:
  uint32_t state_;
};

// Adds src into dst from sample `at`. Looping clips wrap their tails round to the start,
// so the loop point is seamless.
void Mix(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f, bool wrap = false) {
  const int at = Samples(atSeconds);
  const int n = static_cast<int>(dst.size());
  for (int i = 0; i < static_cast<int>(src.size()); ++i) {
    int j = at + i;
    if (wrap) {
      j %= n;
    } else if (j >= n) {
      break;
    }
    dst[j] += src[i] * gain;
  }
}

float Peak(const Buffer& b) {
  float p = 0;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

void Normalize(Buffer& b, float peak) {
  const float p = Peak(b);
  if (p <= 0) return;
  for (float& s : b) s *= peak / p;
}

// Short ramps at both ends: a one-shot must start and stop at zero or it clicks.
void FadeEdges(Buffer& b, double inSeconds = 0.002, double outSeconds = 0.01) {
  const int n = static_cast<int>(b.size());
  const int in = std::min(n, Samples(inSeconds));
  const int out = std::min(n, Samples(outSeconds));
  for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) b[n - 1 - i] *= static_cast<float>(i) / out;
}

// ---------------------------------------------------------------- filters

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps fast.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out Process(float x, double cutoffHz, double q) {
    const double fc = std::clamp(cutoffHz, 10.0, 0.45 * kRate);
    const double g = std::tan(std::numbers::pi * fc / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// A small Schroeder room (four damped combs, two allpasses). For a loop the buffer is run
// twice and the second pass kept, so the tail of the end rings into the start.
void Reverb(Buffer& b, float wet, bool loop = false) {
  struct Comb {
    std::vector<float> line;
    size_t i = 0;
    float store = 0;
    float Process(float x) {
      const float y = line[i];
      store = y * 0.75f + store * 0.25f;
      line[i] = x + store * 0.78f;
      i = (i + 1) % line.size();
      return y;
    }
  };
  struct Allpass {
    std::vector<float> line;
    size_t i = 0;
    float Process(float x) {
      const float d = line[i];
      line[i] = x + d * 0.5f;
      i = (i + 1) % line.size();
      return d - x;
    }
  };
  std::vector<Comb> combs;
  for (int len : {1116, 1188, 1277, 1356}) combs.push_back({std::vector<float>(len), 0, 0});
  std::vector<Allpass> passes;
  for (int len : {556, 441}) passes.push_back({std::vector<float>(len), 0});
  const Buffer dry = b;
  for (int pass = 0; pass < (loop ? 2 : 1); ++pass) {
    for (size_t n = 0; n < dry.size(); ++n) {
      float acc = 0;
      for (Comb& c : combs) acc += c.Process(dry[n] * 0.25f);
      for (Allpass& a : passes) acc = a.Process(acc);
      b[n] = dry[n] + acc * wet;
    }
  }
}

// ---------------------------------------------------------------- voices

// Plucked string as decaying harmonics; two slightly detuned courses give the mandolin shimmer.
Buffer Pluck(double hz, double seconds, double brightness = 0.7, double decay = 0.45, float velocity = 1.0f) {
  Buffer out(Samples(seconds));
  for (int h = 1; h <= 16 && h * hz < 0.42 * kRate; ++h) {
    const double amp = std::pow(h, -1.1) * std::fabs(std::sin(std::numbers::pi * h * 0.23)) *
                       std::exp(-(h - 1) * (1.0 - brightness) * 0.8);
    const double tau = decay / (1.0 + 0.55 * (h - 1));
    for (double course : {-1.0, 1.0}) {
      const double f = h * hz * Cents(course * 2.0);
      const double phase0 = 0.3 * h + course;
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = Time(static_cast<int>(i));
        out[i] += static_cast<float>(0.5 * amp * std::exp(-t / tau) * std::sin(kTwoPi * f * t + phase0));
      }
    }
  }
  const int attack = Samples(0.002);
  for (int i = 0; i < attack && i < static_cast<int>(out.size()); ++i) out[i] *= static_cast<float>(i) / attack;
  for (float& s : out) s *= velocity;
  FadeEdges(out, 0.0, 0.02);
  return out;
}

// Accordion reed: three reeds tuned apart (the musette beating), steady harmonics.
Buffer Reed(double hz, double seconds, double attack = 0.012, double release = 0.04) {
  Buffer out(Samples(seconds + release));
  const double detune[] = {0.0, 13.0, -11.0};
  const double level[] = {1.0, 0.7, 0.7};
  for (int v = 0; v < 3; ++v) {
    for (int h = 1; h <= 10 && h * hz < 0.42 * kRate; ++h) {
      const double amp = level[v] * std::pow(h, -0.85) * (h == 2 ? 1.3 : 1.0);
      const double f = h * hz * Cents(detune[v]);
      for (size_t i = 0; i < out.size(); ++i) {
        out[i] += static_cast<float>(amp * std::sin(kTwoPi * f * Time(static_cast<int>(i)) + v * 1.7 + h));
      }
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(static_cast<int>(i));
    double env = std::min(1.0, t / attack);
    if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
    out[i] *= static_cast<float>(env * 0.12);
  }
  return out;
}

// Brass: a sawtooth whose upper harmonics open with `bright` (1 dull .. 12 blaring), with a
// late vibrato like a player holding the note.
template <class Bright, class Pitch>
Buffer Brass(double seconds, Bright bright, Pitch pitchHz, double release = 0.08) {
  Buffer out(Samples(seconds + release));
  std::vector<double> phase(24, 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(static_cast<int>(i));
    const double f0 = pitchHz(t);
    const double b = std::max(0.5, bright(t));
    double s = 0;
    for (int h = 1; h <= 24 && h * f0 < 0.42 * kRate; ++h) {
      phase[h - 1] += kTwoPi * h * f0 / kRate;
      s += std::sin(phase[h - 1]) / h * std::exp(-(h - 1) / b);
    }
    double env = std::min(1.0, t / 0.03);
    if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
    out[i] = static_cast<float>(s * env * 0.3);
  }
  return out;
}

// Bell: inharmonic partials that die faster the higher they are.
Buffer Bell(double hz, double seconds, float velocity = 1.0f) {
  Buffer out(Samples(seconds));
  const double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.4};
  const double amp[] = {1.0, 0.45, 0.35, 0.18, 0.1};
  const double tau[] = {0.6, 0.35, 0.22, 0.14, 0.09};
  for (int p = 0; p < 5; ++p) {
    if (hz * ratio[p] >= 0.42 * kRate) continue;
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = Time(static_cast<int>(i));
      out[i] += static_cast<float>(amp[p] * std::exp(-t / (tau[p] * seconds)) * std::sin(kTwoPi * hz * ratio[p] * t));
    }
  }
  for (float& s : out) s *= 0.3f * velocity;
  FadeEdges(out, 0.001, 0.01);
  return out;
}

// A sine whose pitch falls from `fromHz` towards `toHz`: pops, clicks, thuds and drums.
Buffer Drop(double fromHz, double toHz, double glide, double decay, double seconds) {
  Buffer out(Samples(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(static_cast<int>(i));
    phase += kTwoPi * (toHz + (fromHz - toHz) * std::exp(-t / glide)) / kRate;
    out[i] = static_cast<float>(std::sin(phase) * std::exp(-t / decay));
  }
  FadeEdges(out, 0.0005, 0.005);
  return out;
}

// Filtered noise; `shape` gives (cutoff Hz, level) over time.
template <class Shape>
Buffer NoiseBand(double seconds, uint32_t seed, double q, bool highpass, Shape shape) {
  Buffer out(Samples(seconds));
  Noise noise(seed);
  Svf f;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto [cutoff, level] = shape(Time(static_cast<int>(i)));
    const Svf::Out o = f.Process(noise.Next(), cutoff, q);
    out[i] = static_cast<float>((highpass ? o.high : o.band) * level);
  }
  FadeEdges(out, 0.0, std::min(0.01, seconds / 4));
  return out;
}

Buffer Tambourine(uint32_t seed, float velocity) {
  Buffer hiss = NoiseBand(0.16, seed, 0.7, true, [](double t) {
    return std::pair{7500.0, std::exp(-t / 0.035)};
  });
  Buffer jingle(hiss.size());
  const double freqs[] = {5100, 6700, 8350};
  for (int k = 0; k < 3; ++k) {
    for (size_t i = 0; i < jingle.size(); ++i) {
      const double t = Time(static_cast<int>(i));
      jingle[i] += static_cast<float>(0.12 * std::exp(-t / 0.05) * std::sin(kTwoPi * freqs[k] * t + seed % 7 + k));
    }
  }
  for (size_t i = 0; i < hiss.size(); ++i) hiss[i] = (hiss[i] * 0.5f + jingle[i]) * velocity;
  FadeEdges(hiss, 0.0005, 0.01);
  return hiss;
}

// ---------------------------------------------------------------- clips

// Caught: a bright pop with a bell on top. The game plays it at five times the recorded
// level, so it is stored quiet.
Buffer Match() {
  Buffer b(Samples(0.5));
  Mix(b, Drop(1150, 330, 0.012, 0.025, 0.08), 0.0, 0.8f);
  Mix(b, NoiseBand(0.01, 11, 0.8, true, [](double t) { return std::pair{4000.0, std::exp(-t / 0.002)}; }), 0.0, 0.4f);
  Mix(b, Bell(MidiHz(91), 0.45), 0.02, 1.0f);   // G6
  Mix(b, Bell(MidiHz(98), 0.35), 0.045, 0.5f);  // D7
  FadeEdges(b);
  // Played at gain 5, and the commonest sound: 3 dB under the other effects, so two caught
  // in the same frame still stay clear of clipping over the music.
  Normalize(b, kEffectPeak / 5 * 0.7f);
  return b;
}

// The slingshot lets go: a thwip of the band and the air rushing past the piece.
Buffer Throw() {
  Buffer b(Samples(0.4));
  Mix(b, NoiseBand(0.38, 21, 1.4, false, [](double t) {
        const double x = std::clamp(t / 0.38, 0.0, 1.0);
        return std::pair{350.0 * std::pow(2600.0 / 350.0, x), std::pow(std::sin(std::numbers::pi * std::pow(x, 0.6)), 2.0)};
      }), 0.0, 1.0f);
  Mix(b, Drop(180, 560, 0.02, 0.035, 0.1), 0.0, 0.5f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

// A wrong piece flew off the table: a thud, a splat and a falling buzz.
Buffer Miss() {
  Buffer b(Samples(0.9));
  Mix(b, Drop(95, 48, 0.04, 0.12, 0.3), 0.0, 0.9f);
  Mix(b, NoiseBand(0.16, 31, 0.9, false, [](double t) { return std::pair{900.0 - 2500.0 * t, std::exp(-t / 0.05)}; }), 0.0, 0.9f);
  // odd harmonics only: a hollow, square-ish buzz
  Buffer buzz(Samples(0.75));
  Svf lp;
  double phase = 0;
  for (size_t i = 0; i < buzz.size(); ++i) {
    const double t = Time(static_cast<int>(i));
    const double f0 = 110.0 + 220.0 * std::exp(-t / 0.25);
    phase += kTwoPi * f0 / kRate;
    double s = 0;
    for (int h = 1; h <= 15 && h * f0 < 0.42 * kRate; h += 2) s += std::sin(h * phase) / h;
    const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.35);
    buzz[i] = lp.Process(static_cast<float>(s * env), 3000.0 * std::exp(-t / 0.3) + 300.0, 1.2).low;
  }
  FadeEdges(buzz, 0.0, 0.15);
  Mix(b, buzz, 0.05, 0.7f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

// No continue on offer: the sad trombone, the last note wobbling on a plunger mute.
Buffer Fail() {
  Buffer b(Samples(2.3));
  const double notes[] = {58, 57, 56};
  for (int k = 0; k < 3; ++k) {
    const double hz = MidiHz(notes[k]);
    Mix(b, Brass(0.3, [](double t) { return 1.5 + 5.0 * std::sin(std::numbers::pi * std::min(t / 0.3, 1.0)); },
                 [hz](double) { return hz; }), 0.02 + 0.38 * k, 0.9f);
  }
  const double last = MidiHz(55);
  Mix(b, Brass(1.05,
               [](double t) { return 2.0 + 4.0 * (0.5 + 0.5 * std::sin(kTwoPi * 5.0 * t - 1.5)) * std::exp(-t / 1.2); },
               [last](double t) { return last * Cents(-25.0 * std::min(t / 0.5, 1.0) * std::sin(kTwoPi * 5.0 * t)) * Cents(-40.0 * t); },
               0.25),
      1.16, 1.0f);
  Reverb(b, 0.25f);
  FadeEdges(b);
  Normalize(b, kEffectPeak * 0.75f);  // dense brass: a lower peak keeps it level with the other clips
  return b;
}

// A sauce is spent on a continue: a squeeze of the bottle, then a bright "there you go".
Buffer UseSause() {
  Buffer b(Samples(0.9));
  Noise wobble(41);
  double gate = 0;
  Buffer squirt = NoiseBand(0.28, 42, 2.5, false, [&](double t) {
    gate = gate * 0.995 + 0.005 * (wobble.Next() > 0.2 ? 1.0 : 0.2);
    return std::pair{300.0 + 1400.0 * t, gate * 2.2 * std::min(1.0, t / 0.02) * std::exp(-t / 0.14)};
  });
  Mix(b, squirt, 0.0, 1.0f);
  Mix(b, Drop(220, 520, 0.03, 0.06, 0.12), 0.02, 0.35f);
  Mix(b, Bell(MidiHz(84), 0.5), 0.2, 0.8f);  // C6
  Mix(b, Bell(MidiHz(91), 0.5), 0.32, 0.8f);  // G6
  Reverb(b, 0.2f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

// A level starts: a quick mandolin run up to an accordion chord.
Buffer LevelStartUp() {
  Buffer b(Samples(1.4));
  const double run[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) Mix(b, Pluck(MidiHz(run[k]), 0.6, 0.8), 0.085 * k, 0.7f);
  for (double n : {60.0, 64.0, 67.0, 72.0}) Mix(b, Reed(MidiHz(n), 0.55), 0.34, 1.0f);
  Mix(b, Drop(110, 55, 0.03, 0.15, 0.4), 0.34, 0.5f);
  for (int k = 0; k < 4; ++k) Mix(b, Tambourine(50 + k, k == 0 ? 1.0f : 0.5f), 0.34 + 0.14 * k, 0.5f);
  Mix(b, Bell(MidiHz(96), 0.6), 0.42, 0.35f);
  Reverb(b, 0.22f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

// A new rank: "ta-ta-ta-taaa" on brass with sparkles. Played at twice the recorded level.
Buffer PlayerLevelUp() {
  Buffer b(Samples(2.1));
  auto note = [](double midi) { return [hz = MidiHz(midi)](double) { return hz; }; };
  auto punchy = [](double t) { return 3.0 + 6.0 * std::exp(-t / 0.08); };
  for (int k = 0; k < 3; ++k) Mix(b, Brass(0.1, punchy, note(67)), 0.13 * k, 0.8f);
  for (double n : {60.0, 64.0, 67.0, 72.0}) {
    Mix(b, Brass(1.0, [](double t) { return 3.0 + 5.0 * std::min(t / 0.15, 1.0); },
                 [hz = MidiHz(n)](double t) { return hz * Cents(8.0 * std::min(t / 0.6, 1.0) * std::sin(kTwoPi * 5.5 * t)); },
                 0.35),
        0.4, 0.5f);
  }
  const double sparkle[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) Mix(b, Bell(MidiHz(sparkle[k]), 0.5), 0.45 + 0.08 * k, 0.5f);
  Mix(b, Drop(120, 50, 0.03, 0.2, 0.5), 0.4, 0.6f);
  Reverb(b, 0.25f);
  FadeEdges(b);
  Normalize(b, kEffectPeak / 2);  // played at gain 2
  return b;
}

// The continue countdown, played in place of the music: a tick and a tock every half second,
// looped seamlessly.
Buffer TickingTimer() {
  Buffer b(Samples(2.0));
  for (int k = 0; k < 4; ++k) {
    const bool tick = k % 2 == 0;
    const double hz = tick ? 2100.0 : 1500.0;
    const double at = 0.01 + 0.5 * k;  // just after the loop point, which stays silent
    Mix(b, Drop(hz * 1.2, hz, 0.002, 0.012, 0.06), at, 0.7f, true);
    Mix(b, NoiseBand(0.03, 60 + k, 3.0, false, [hz](double t) { return std::pair{hz * 1.8, std::exp(-t / 0.004)}; }),
        at, 0.6f, true);
    if (tick) Mix(b, Drop(90, 60, 0.02, 0.06, 0.2), at, 0.35f, true);
  }
  Normalize(b, kEffectPeak);
  return b;
}

// "Well done!" from a little formant voice, then a brass cheer.
Buffer WellDone() {
  struct Key {
    double t, f1, f2, f3, amp, f0;
  };
  const Key keys[] = {
      {0.00, 300, 700, 2200, 0.0, 225}, {0.05, 300, 700, 2200, 0.6, 232},    // w
      {0.12, 580, 1800, 2600, 1.0, 250}, {0.24, 560, 1750, 2550, 1.0, 246},  // e
      {0.31, 380, 1100, 2700, 0.7, 236}, {0.36, 360, 1000, 2700, 0.0, 230},  // l, closing for the d
      {0.40, 400, 1700, 2600, 0.0, 280},                                      // held closure
      {0.43, 450, 1600, 2500, 0.8, 285}, {0.50, 650, 1200, 2400, 1.0, 290},  // u, stressed and higher
      {0.68, 620, 1200, 2400, 0.95, 250}, {0.75, 280, 1500, 2500, 0.45, 225},  // n
      {0.92, 260, 1500, 2500, 0.0, 200},
  };
  auto at = [&](double t) {
    if (t <= keys[0].t) return keys[0];
    for (size_t k = 1; k < std::size(keys); ++k) {
      if (t <= keys[k].t) {
        const Key& a = keys[k - 1];
        const Key& c = keys[k];
        const double u = (t - a.t) / (c.t - a.t);
        auto mixv = [u](double x, double y) { return x + (y - x) * u; };
        return Key{t, mixv(a.f1, c.f1), mixv(a.f2, c.f2), mixv(a.f3, c.f3), mixv(a.amp, c.amp), mixv(a.f0, c.f0)};
      }
    }
    return keys[std::size(keys) - 1];
  };
  Buffer voice(Samples(1.0));
  Svf f1, f2, f3;
  Noise breath(71);
  double phase = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    const double t = Time(static_cast<int>(i));
    const Key k = at(t);
    phase += kTwoPi * k.f0 * Cents(6.0 * std::sin(kTwoPi * 5.0 * t)) / kRate;
    double src = 0;  // glottal buzz: harmonics falling at 12 dB per octave
    for (int h = 1; h <= 24 && h * k.f0 < 5000; ++h) src += std::sin(h * phase) / (h * h * 0.35 + 0.65);
    src += breath.Next() * 0.08;
    const float x = static_cast<float>(src * k.amp);
    const float y = f1.Process(x, k.f1, k.f1 / 70.0).band + 0.6f * f2.Process(x, k.f2, k.f2 / 90.0).band +
                    0.35f * f3.Process(x, k.f3, k.f3 / 130.0).band;
    voice[i] = y;
  }
  Normalize(voice, 1.0f);
  Buffer b(Samples(1.9));
  Mix(b, voice, 0.0, 0.9f);
  Mix(b, NoiseBand(0.02, 72, 1.5, false, [](double t) { return std::pair{3200.0, std::exp(-t / 0.006)}; }), 0.405, 0.4f);
  for (double n : {60.0, 67.0, 72.0, 76.0}) {
    Mix(b, Brass(0.55, [](double t) { return 2.5 + 5.0 * std::min(t / 0.1, 1.0); }, [hz = MidiHz(n)](double) { return hz; },
                 0.3),
        0.98, 0.35f);
  }
  for (int k = 0; k < 3; ++k) Mix(b, Bell(MidiHz(88 + 4 * k), 0.5), 1.0 + 0.07 * k, 0.35f);
  Reverb(b, 0.2f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

// A boss table arrives: a timpani roll that swells into a minor brass hit and a crash.
Buffer BossLevelOpen() {
  Buffer b(Samples(2.7));
  // phone speakers lose everything under ~150 Hz: the drums carry an upper partial and a
  // snare-like rattle so the roll is heard there too
  double t = 0;
  int k = 0;
  while (t < 1.0) {
    const float vel = static_cast<float>(0.25 + 0.75 * t);
    const double hz = k % 2 ? 150.0 : 138.0;
    Mix(b, Drop(hz * 1.3, hz, 0.02, 0.25, 0.5), t, 0.5f * vel);
    Mix(b, Drop(hz * 2.9, hz * 2.4, 0.01, 0.08, 0.2), t, 0.2f * vel);
    Mix(b, NoiseBand(0.12, 200 + k, 0.9, false, [](double u) { return std::pair{2500.0, std::exp(-u / 0.04)}; }), t,
        0.35f * vel);
    t += 0.12 - 0.07 * t;
    ++k;
  }
  const double hit = 1.05;
  for (double n : {45.0, 52.0, 57.0, 60.0, 64.0}) {  // A minor, low and wide
    Mix(b, Brass(1.0, [](double u) { return 2.0 + 8.0 * std::exp(-u / 0.25); }, [hz = MidiHz(n)](double) { return hz; }, 0.5), hit,
        0.45f);
  }
  Mix(b, Drop(70, 40, 0.05, 0.6, 1.5), hit, 1.0f);
  Mix(b, NoiseBand(1.6, 81, 0.6, true, [](double u) { return std::pair{5000.0, 0.7 * std::exp(-u / 0.45)}; }), hit, 0.6f);
  Reverb(b, 0.3f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

// The solved table slides away and the next one is called: a swoosh and a "next!" ding-dong.
Buffer ChangePizza() {
  Buffer b(Samples(1.1));
  Mix(b, NoiseBand(0.5, 91, 1.2, false, [](double t) {
        const double x = std::clamp(t / 0.5, 0.0, 1.0);
        return std::pair{2600.0 * std::pow(400.0 / 2600.0, x), std::pow(std::sin(std::numbers::pi * x), 1.5)};
      }), 0.0, 1.0f);
  Mix(b, Pluck(MidiHz(79), 0.55, 0.85, 0.5), 0.42, 0.6f);
  Mix(b, Pluck(MidiHz(84), 0.6, 0.85, 0.55), 0.56, 0.6f);
  Mix(b, Bell(MidiHz(96), 0.4), 0.56, 0.25f);
  Reverb(b, 0.2f);
  FadeEdges(b);
  Normalize(b, kEffectPeak);
  return b;
}

Buffer ButtonTap() {
  Buffer b(Samples(0.09));
  Mix(b, Drop(1400, 700, 0.008, 0.018, 0.09), 0.0, 1.0f);
  Mix(b, NoiseBand(0.006, 101, 1.0, true, [](double t) { return std::pair{5000.0, std::exp(-t / 0.0015)}; }), 0.0, 0.3f);
  FadeEdges(b, 0.0005, 0.01);
  Normalize(b, kEffectPeak);
  return b;
}

Buffer ToggleTap() {
  Buffer b(Samples(0.12));
  Mix(b, Drop(2600, 2200, 0.003, 0.008, 0.05), 0.0, 1.0f);
  Mix(b, Drop(1900, 1600, 0.003, 0.01, 0.06), 0.035, 0.8f);
  FadeEdges(b, 0.0005, 0.01);
  Normalize(b, kEffectPeak);
  return b;
}

// The menu and table music: a 32-bar tarantella in C, 6/8 at 112, loops without a seam.
// Four sections so minutes of it do not wear: A (mandolin over bass, accordion chops and
// tambourine), A' (the same mood moving to F), B (A minor, tremolo mandolin over held
// accordion chords, a lighter tambourine) and A'' (A again with a second mandolin a third
// below and a turnaround that leads back to the start).
Buffer Background() {
  constexpr int kBars = 32;
  constexpr double kBar = 60.0 / 112.0 * 2.0;  // two dotted-quarter beats at 112
  constexpr double kEighth = kBar / 6.0;
  Buffer b(Samples(kBars * kBar));

  // melody: (midi, eighths); 0 is a rest. Each bar holds six eighths.
  struct Note {
    int midi, len;
  };
  using Bar = std::vector<Note>;
  const std::vector<Bar> a = {
      {{67, 1}, {72, 1}, {76, 1}, {79, 1}, {76, 1}, {72, 1}},
      {{76, 1}, {77, 1}, {79, 1}, {81, 2}, {79, 1}},
      {{79, 1}, {77, 1}, {76, 1}, {74, 1}, {76, 1}, {77, 1}},
      {{79, 3}, {74, 3}},
      {{71, 1}, {74, 1}, {77, 1}, {79, 1}, {77, 1}, {74, 1}},
      {{77, 1}, {76, 1}, {74, 1}, {72, 2}, {71, 1}},
      {{72, 1}, {76, 1}, {79, 1}, {84, 1}, {79, 1}, {76, 1}},
      {{72, 3}, {0, 1}, {67, 1}, {67, 1}},
  };
  const std::vector<Bar> a2 = {
      {{69, 1}, {72, 1}, {77, 1}, {81, 1}, {77, 1}, {72, 1}},
      {{81, 1}, {79, 1}, {77, 1}, {76, 1}, {77, 1}, {79, 1}},
      {{76, 1}, {72, 1}, {76, 1}, {79, 1}, {76, 1}, {72, 1}},
      {{84, 3}, {79, 3}},
      {{74, 1}, {77, 1}, {79, 1}, {83, 1}, {79, 1}, {77, 1}},
      {{77, 1}, {76, 1}, {74, 1}, {71, 1}, {74, 1}, {79, 1}},
      {{76, 1}, {79, 1}, {84, 1}, {79, 1}, {76, 1}, {74, 1}},
      {{72, 3}, {74, 1}, {72, 1}, {71, 1}},
  };
  const std::vector<Bar> bsec = {
      {{76, 3}, {72, 2}, {76, 1}},
      {{81, 3}, {79, 1}, {77, 1}, {76, 1}},
      {{77, 3}, {74, 2}, {77, 1}},
      {{81, 3}, {77, 3}},
      {{79, 2}, {77, 1}, {74, 2}, {71, 1}},
      {{77, 2}, {76, 1}, {74, 3}},
      {{76, 2}, {74, 1}, {72, 3}},
      {{71, 1}, {74, 1}, {77, 1}, {79, 1}, {74, 1}, {71, 1}},
  };
  std::vector<Bar> a3(a.begin(), a.begin() + 6);
  a3.push_back({{72, 1}, {76, 1}, {79, 1}, {84, 2}, {79, 1}});
  a3.push_back({{79, 1}, {77, 1}, {76, 1}, {74, 1}, {72, 1}, {71, 1}});  // runs down into the first bar
  std::vector<Bar> melody;
  for (const std::vector<Bar>* part : {&a, &a2, &bsec, static_cast<const std::vector<Bar>*>(&a3)}) melody.insert(melody.end(), part->begin(), part->end());

  // chords per bar: bass root, bass fifth, accordion voicing
  struct Chord {
    int root, fifth;
    std::vector<int> notes;
  };
  const Chord C{48, 43, {60, 64, 67}}, G{43, 50, {59, 62, 67}}, G7{43, 50, {59, 65, 67}}, F{41, 48, {60, 65, 69}},
      Am{45, 52, {60, 64, 69}}, Dm{50, 45, {62, 65, 69}};
  const std::vector<Chord> chords = {C,  C,  G,  G,  G,  G7, C, C,  F, F, C, C, G, G7, C, C,
                                     Am, Am, Dm, Dm, G7, G7, C, G7, C, C, G, G, G, G7, C, G7};

  // a diatonic third below, for the second mandolin
  auto thirdBelow = [](int midi) {
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11};
    const int pc = midi % 12;
    int degree = 0;
    while (degree < 6 && scale[degree] < pc) ++degree;
    const int target = degree - 2;
    const int octave = midi / 12 + (target < 0 ? -1 : 0);
    return octave * 12 + scale[(target + 7) % 7];
  };

  for (int bar = 0; bar < kBars; ++bar) {
    const double start = bar * kBar;
    const bool bridge = bar >= 16 && bar < 24;
    const bool harmony = bar >= 24 && bar < 30;
    int pos = 0;
    for (const Note& n : melody[bar]) {
      const double at = start + pos * kEighth;
      if (n.midi > 0) {
        // long notes get the mandolin tremolo: re-picked every half eighth
        const int picks = n.len == 1 ? 1 : n.len * 2;
        const double step = n.len == 1 ? kEighth : kEighth / 2;
        for (int p = 0; p < picks; ++p) {
          const float vel = (p == 0 ? 1.0f : 0.55f) * (pos % 3 == 0 ? 1.0f : 0.85f);
          const double len = p + 1 == picks ? 0.5 : step + 0.06;
          Mix(b, Pluck(MidiHz(n.midi), len, 0.75, 0.4, vel), at + p * step, 0.5f, true);
          if (harmony) Mix(b, Pluck(MidiHz(thirdBelow(n.midi)), len, 0.6, 0.4, vel), at + p * step + 0.012, 0.3f, true);
        }
      }
      pos += n.len;
    }
    const Chord& ch = chords[bar];
    Mix(b, Pluck(MidiHz(ch.root), 0.45, 0.35, 0.5), start, 0.55f, true);
    Mix(b, Pluck(MidiHz(ch.fifth), 0.45, 0.35, 0.5), start + 3 * kEighth, 0.5f, true);
    if (bridge) {
      // held chords, swelling a little into the second beat
      for (int n : ch.notes) Mix(b, Reed(MidiHz(n), kBar * 0.92, 0.08, 0.08), start, 0.12f, true);
    } else {
      for (int e : {1, 2, 4, 5}) {
        for (int n : ch.notes) Mix(b, Reed(MidiHz(n), kEighth * 0.7), start + e * kEighth, 0.2f, true);
      }
    }
    for (int e = 0; e < 6; ++e) {
      if (bridge && e != 0 && e != 3) continue;
      const float vel = (e == 0 || e == 3) ? 1.0f : 0.45f;
      Mix(b, Tambourine(static_cast<uint32_t>(1000 + bar * 6 + e), vel), start + e * kEighth, bridge ? 0.1f : 0.14f, true);
    }
  }
  Reverb(b, 0.18f, true);
  Normalize(b, 0.85f);
  return b;
}

struct Clip {
  const char* name;
  Buffer (*make)();
  const char* what;
  int rate = kRate;   // written at this rate; 22050 halves a long clip's size (and doubles what loading it costs)
  bool loop = false;  // its end runs into its start
  bool vorbis = false;  // stored as Ogg Vorbis: a tenth of the size, decoded as it plays
};

const Clip kClips[] = {
    {"background", Background, "music loop", kRate, true, true},
    {"match", Match, "caught piece (played at gain 5)"},
    {"throw", Throw, "slingshot throw"},
    {"miss", Miss, "table failed"},
    {"fail", Fail, "no continue left", kRate, false, true},
    {"use_sause", UseSause, "sauce spent on a continue"},
    {"level_start_up", LevelStartUp, "level start"},
    {"player_level_up", PlayerLevelUp, "rank up (played at gain 2)", kRate, false, true},
    {"ticking_timer", TickingTimer, "continue countdown loop", kRate, true},
    {"well_done", WellDone, "boss level done voice", kRate, false, true},
    {"boss_level_open", BossLevelOpen, "boss level opening", kRate, false, true},
    {"change_pizza", ChangePizza, "next table"},
    {"button_tap", ButtonTap, "button press"},
    {"toggle_tap", ToggleTap, "switch press"},
};

// Halves the rate: a windowed-sinc low-pass below the new Nyquist, then every other sample.
// A loop is filtered round its seam, so the halved loop still joins without a step.
Buffer HalfRate(const Buffer& in, bool loop) {
  constexpr int kHalf = 48;
  std::vector<double> h(2 * kHalf + 1);
  double sum = 0;
  for (int k = -kHalf; k <= kHalf; ++k) {
    const double fc = 0.22;  // cycles per input sample: 9.7 kHz of 44.1 kHz
    const double x = kTwoPi * fc * k;
    const double sinc = k == 0 ? 2 * fc : std::sin(x) / (std::numbers::pi * k);
    const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * k / kHalf) + 0.08 * std::cos(2 * std::numbers::pi * k / kHalf);
    h[k + kHalf] = sinc * w;
    sum += h[k + kHalf];
  }
  for (double& v : h) v /= sum;
  const int n = static_cast<int>(in.size());
  Buffer out(n / 2);
  for (int m = 0; m < static_cast<int>(out.size()); ++m) {
    double acc = 0;
    for (int k = -kHalf; k <= kHalf; ++k) {
      int j = 2 * m + k;
      if (loop) {
        j = ((j % n) + n) % n;
      } else if (j < 0 || j >= n) {
        continue;
      }
      acc += h[k + kHalf] * in[j];
    }
    out[m] = static_cast<float>(acc);
  }
  return out;
}

// The step across a loop's seam against the steps inside it (sample units of 1/32767).
struct Seam {
  double jump, p999, max;
};
Seam SeamOf(const Buffer& b) {
  std::vector<double> d;
  d.reserve(b.size());
  for (size_t i = 1; i < b.size(); ++i) d.push_back(std::fabs(b[i] - b[i - 1]) * 32767.0);
  std::sort(d.begin(), d.end());
  return {std::fabs(b.front() - b.back()) * 32767.0, d[static_cast<size_t>(0.999 * (d.size() - 1))], d.back()};
}

void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& file, const Buffer& b, int rate) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);           // fmt chunk size
  PutLe(out, 1, 2);            // PCM
  PutLe(out, 1, 2);            // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate) * 2, 4);  // byte rate
  PutLe(out, 2, 2);            // block align
  PutLe(out, 16, 2);           // bits per sample
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (float s : b) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffffu, 2);
  }
  return static_cast<bool>(out);
}

}  // namespace

// Ogg Vorbis through oggenc, from a WAV written beside the target. The stream's serial number
// comes from the clip's name, so that a rerun gives identical files.
bool WriteVorbis(const std::filesystem::path& file, const Buffer& b, int rate, const char* name) {
  std::filesystem::path wav = file;
  wav.replace_extension(".encoding.wav");
  if (!WriteWav(wav, b, rate)) return false;
  uint32_t serial = 2166136261u;
  for (const char* c = name; *c; ++c) serial = (serial ^ uint8_t(*c)) * 16777619u;
  const std::string command = "oggenc --quiet --quality 4 --serial " + std::to_string(serial & 0x7fffffff) + " -o '" +
                              file.string() + "' '" + wav.string() + "'";
  const int rc = std::system(command.c_str());
  std::error_code ec;
  std::filesystem::remove(wav, ec);
  if (rc != 0) std::fprintf(stderr, "synth_sounds :: oggenc failed (is vorbis-tools installed?) :: %s\n", command.c_str());
  return rc == 0;
}

int main(int argc, char** argv) {
#ifdef PZ_SOURCE_RESOURCES
  std::filesystem::path outDir = std::filesystem::path(PZ_SOURCE_RESOURCES) / "audio";
#else
  std::filesystem::path outDir = "resources/audio";
#endif
  std::vector<std::string_view> only;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--list") {
      for (const Clip& c : kClips) std::printf("%-16s %s\n", c.name, c.what);
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      std::printf("usage: synth_sounds [--out DIR] [--list] [NAME ...]\n");
      return 0;
    } else {
      only.push_back(arg);
    }
  }
  for (std::string_view name : only) {
    if (std::none_of(std::begin(kClips), std::end(kClips), [&](const Clip& c) { return name == c.name; })) {
      std::fprintf(stderr, "synth_sounds :: unknown clip :: %.*s\n", static_cast<int>(name.size()), name.data());
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  int failures = 0;
  for (const Clip& c : kClips) {
    if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
    Buffer b = c.make();
    if (c.rate == kRate / 2) {
      const float peak = Peak(b);
      b = HalfRate(b, c.loop);
      Normalize(b, peak);  // filtering moves the peak a little; keep the designed level
    }
    const std::filesystem::path file = outDir / (std::string(c.name) + (c.vorbis ? ".ogg" : ".wav"));
    // The other format's file would stand for the same resource path: only one may stay.
    std::filesystem::remove(outDir / (std::string(c.name) + (c.vorbis ? ".wav" : ".ogg")), ec);
    if (!(c.vorbis ? WriteVorbis(file, b, c.rate, c.name) : WriteWav(file, b, c.rate))) {
      std::fprintf(stderr, "synth_sounds :: cannot write :: %s\n", file.string().c_str());
      ++failures;
      continue;
    }
    std::printf("%-28s %6.2f s  %5d Hz  peak %6.1f dBFS", file.string().c_str(), static_cast<double>(b.size()) / c.rate,
                c.rate, 20.0 * std::log10(std::max(Peak(b), 1e-6f)));
    if (c.loop) {
      const Seam seam = SeamOf(b);
      std::printf("  seam step %.0f (inside: 99.9%% below %.0f, max %.0f)", seam.jump, seam.p999, seam.max);
    }
    std::printf("\n");
  }
  return failures == 0 ? 0 : 1;
}
