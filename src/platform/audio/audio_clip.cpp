#include "platform/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV {

namespace {

constexpr int kRate = 44100;

std::mutex g_mu;
std::map<std::string, AudioClipRef, std::less<>> g_cache;  // by file, so a new root reloads

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// What the mixer is asked to play: anything else is a damaged header (0 channels divide by
// zero inside the mixer; a 1 Hz rate resamples to gigabytes).
constexpr int kMaxChannels = 8;
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;

std::string RefuseChannelsOrRate(uint32_t channels, uint32_t rate) {
  if (channels < 1 || channels > kMaxChannels) return Format("{0} channels, not 1 to {1}", channels, kMaxChannels);
  if (rate < kMinRate || rate > kMaxRate) return Format("{0} Hz, not {1} to {2}", rate, kMinRate, kMaxRate);
  return {};
}

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// At most `count` bytes of the file from `at`.
std::vector<unsigned char> ReadPart(std::ifstream& in, uint64_t at, uint64_t count) {
  std::vector<unsigned char> bytes(static_cast<size_t>(count));
  in.clear();
  in.seekg(std::streamoff(at));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
  bytes.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// Seconds of an Ogg Vorbis file from its headers: the granule position of the last page
// counts samples per channel, the identification header gives the rate. Only the file's
// first and last pages are read (a page is at most 65307 bytes). Empty with why set when
// it is not an Ogg Vorbis file the mixer can play.
std::optional<float> OggLength(const std::string& file, std::string& why) {
  constexpr uint64_t kPage = 65307;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const uint64_t size = in ? uint64_t(in.tellg()) : 0;
  why = "not an Ogg Vorbis file";
  if (size < 27) return std::nullopt;
  auto find = [](const std::vector<unsigned char>& bytes, const char* tag, size_t len, size_t from) {
    for (size_t i = from; i + len <= bytes.size(); ++i)
      if (std::memcmp(&bytes[i], tag, len) == 0) return i;
    return std::string::npos;
  };
  const std::vector<unsigned char> head = ReadPart(in, 0, std::min(size, kPage));
  if (head.size() < 4 || std::memcmp(head.data(), "OggS", 4) != 0) return std::nullopt;
  size_t id = find(head, "\x01vorbis", 7, 0);
  if (id == std::string::npos || id + 16 > head.size()) return std::nullopt;
  const uint32_t channels = head[id + 11], rate = Le32(&head[id + 12]);
  why = RefuseChannelsOrRate(channels, rate);
  if (!why.empty()) return std::nullopt;
  const uint64_t tailFrom = size > kPage ? size - kPage : 0;
  const std::vector<unsigned char> tail = ReadPart(in, tailFrom, size - tailFrom);
  for (size_t i = tail.size() >= 27 ? tail.size() - 27 : 0; tail.size() >= 27; --i) {
    if (std::memcmp(&tail[i], "OggS", 4) == 0) {
      uint64_t granule = uint64_t(Le32(&tail[i + 6])) | uint64_t(Le32(&tail[i + 10])) << 32;
      // Even silence costs Vorbis far more than a byte per 1024 samples: a position past
      // that is a damaged page.
      if (granule == ~uint64_t(0) || granule / 1024 > size) {
        why = "the last page's position does not fit the file";
        return std::nullopt;
      }
      why.clear();
      return float(double(granule) / rate);
    }
    if (i == 0) break;
  }
  why = "no Ogg page at the end";
  return std::nullopt;
}

// What a WAV file holds, from its headers.
struct WavData {
  uint16_t encoding = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  uint64_t offset = 0, bytes = 0;  // of the data chunk's whole frames the file holds
  // 1: integer PCM, 3: float, 0xFFFE: either, with the channel layout spelled out. The
  // others (ADPCM, ...) only a decoder can read.
  bool plain() const { return encoding == 1 || encoding == 3 || encoding == 0xFFFE; }
};

// Why the format chunk is not one the mixer can take; empty when it is.
std::string RefuseFormat(const WavData& w) {
  if (std::string why = RefuseChannelsOrRate(w.channels, w.rate); !why.empty()) return why;
  const bool bitsOk = w.encoding == 1        ? (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)
                      : w.encoding == 3      ? (w.bits == 32 || w.bits == 64)
                      : w.encoding == 0xFFFE ? (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32 || w.bits == 64)
                                             : (w.bits >= 1 && w.bits <= 32);
  if (!bitsOk) return Format("{0} bits per sample for encoding {1}", w.bits, w.encoding);
  if (w.plain() ? w.blockAlign != w.channels * (w.bits / 8) : w.blockAlign == 0)
    return Format("frames of {0} bytes, not {1}", w.blockAlign, w.plain() ? w.channels * (w.bits / 8) : 1);
  return {};
}

// The WAV file's headers, checked; empty with why set when it is not a WAV the mixer can
// play. A data chunk longer than the file counts as far as the file goes.
std::optional<WavData> ReadWavHeaders(const std::string& file, std::string& why) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) {
    why = "cannot open the file";
    return std::nullopt;
  }
  const uint64_t size = uint64_t(in.tellg());
  in.seekg(0);
  unsigned char head[12];
  why = "not a RIFF WAVE file";
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavData w;
  bool format = false;
  for (uint64_t at = 12; at + 8 <= size;) {
    unsigned char chunk[8];
    in.seekg(std::streamoff(at));
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
    const uint64_t bytes = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (bytes < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) {
        why = "a format chunk shorter than 16 bytes";
        return std::nullopt;
      }
      w.encoding = Le16(fmt);
      w.channels = Le16(fmt + 2);
      w.rate = Le32(fmt + 4);
      w.blockAlign = Le16(fmt + 12);
      w.bits = Le16(fmt + 14);
      format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      why = format ? RefuseFormat(w) : "no format chunk before the data";
      if (!why.empty()) return std::nullopt;
      w.offset = at + 8;
      w.bytes = std::min(bytes, size - w.offset) / w.blockAlign * w.blockAlign;
      return w;
    }
    at += 8 + bytes + (bytes & 1);  // chunks are padded to an even size
  }
  why = "no data chunk";
  return std::nullopt;
}

// The WAV file as mono int16 at 44.1 kHz; false when unreadable (logged).
bool DecodeWav(const std::string& file, std::string_view path, std::vector<int16_t>& out) {
  std::string why;
  auto w = ReadWavHeaders(file, why);
  if (!w) {
    Debug::LogError(Format("AudioClip :: {0} :: unreadable :: {1}", path, why));
    return false;
  }
  // Already in that form (every clip the game ships): read straight into the samples,
  // without a decoder's copy beside them.
  if constexpr (std::endian::native == std::endian::little) {
    if (w->encoding == 1 && w->channels == 1 && w->bits == 16 && w->rate == uint32_t(kRate)) {
      std::ifstream in(file, std::ios::binary);
      out.resize(size_t(w->bytes / 2));
      in.seekg(std::streamoff(w->offset));
      if (in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * 2))) return true;
      out.clear();
    }
  }
  // SDL allocates as much as the data chunk's header claims, gigabytes for a damaged one:
  // it is given the file with that claim cut to the whole frames the file holds.
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (w->offset < 4 || w->offset > bytes.size() || bytes.size() > size_t(INT32_MAX)) {
    Debug::LogError(Format("AudioClip :: {0} :: unreadable :: the file changed while read", path));
    return false;
  }
  for (int i = 0; i < 4; ++i) bytes[size_t(w->offset) - 4 + size_t(i)] = char((uint32_t(w->bytes) >> (8 * i)) & 0xFF);
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &wav, &buf, &len)) {
    Debug::LogError(Format("AudioClip :: {0} :: unreadable :: {1}", path, SDL_GetError()));
    return false;
  }
  out = AudioClip::ToMono44k(buf, len, wav.format, wav.channels, wav.freq);
  SDL_FreeWAV(buf);
  if (out.empty() && len > 0) {
    Debug::LogError(Format("AudioClip :: {0} :: cannot convert :: {1}", path, SDL_GetError()));
    return false;
  }
  return true;
}

}  // namespace

std::vector<int16_t> AudioClip::ToMono44k(const uint8_t* data, size_t bytes, uint16_t format, int channels, int rate) {
  // SDL_AudioCVT rather than an audio stream: the 2.26 stream drops part of the tail
  // of a short buffer on flush.
  std::vector<int16_t> out;
  if (!RefuseChannelsOrRate(uint32_t(std::max(channels, 0)), uint32_t(std::max(rate, 0))).empty()) return out;
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_S16SYS, 1, kRate);
  if (built < 0) return out;
  if (built == 0) {  // already mono int16 at 44.1 kHz
    auto* p = reinterpret_cast<const int16_t*>(data);
    out.assign(p, p + bytes / sizeof(int16_t));
    return out;
  }
  // The resampler pads with silence, which rings at both ends and halves the last sample:
  // a loop would click at its seam. So the clip is resampled with its own end before it
  // and its start after it, as if it repeated, and that margin is cut off again. A one-shot
  // starts and ends silent, so for it this is the same as silence around it.
  const size_t frame = size_t(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
  const size_t frames = frame ? bytes / frame : 0;
  if (frames == 0) return out;  // no whole frame: no sound
  size_t marginIn = 0, marginOut = 0;
  if (rate != kRate && frame) {
    const int g = std::gcd(rate, kRate);
    const size_t stepIn = size_t(rate / g), stepOut = size_t(kRate / g);  // a whole number of both
    const size_t steps = (64 + stepIn - 1) / stepIn;
    if (stepIn * steps <= frames) marginIn = stepIn * steps, marginOut = stepOut * steps;
  }
  const size_t used = frames * frame;
  std::vector<uint8_t> buf((used + 2 * marginIn * frame) * size_t(cvt.len_mult));
  std::memcpy(buf.data(), data + used - marginIn * frame, marginIn * frame);
  std::memcpy(buf.data() + marginIn * frame, data, used);
  std::memcpy(buf.data() + marginIn * frame + used, data, marginIn * frame);
  cvt.buf = buf.data();
  cvt.len = int(used + 2 * marginIn * frame);
  if (SDL_ConvertAudio(&cvt) < 0) return out;
  auto* p = reinterpret_cast<const int16_t*>(buf.data());
  const size_t converted = size_t(cvt.len_cvt) / sizeof(int16_t);
  if (marginIn == 0) {
    out.assign(p, p + converted);
    return out;
  }
  const size_t keep = std::min(converted - std::min(converted, 2 * marginOut),
                               size_t(std::llround(double(frames) * kRate / rate)));
  out.assign(p + marginOut, p + marginOut + keep);
  return out;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
  std::string file = Resources::Locate(path, {".wav", ".ogg"});
  if (file.empty()) {
    Debug::LogWarning(Format("AudioClip :: {0} :: missing", path));
    return nullptr;
  }
  {
    std::lock_guard lock(g_mu);
    if (auto it = g_cache.find(file); it != g_cache.end()) return it->second;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::filesystem::path(file).stem().string();
  clip->path = std::string(path);
  clip->file = file;
  clip->sampleRate = kRate;
  bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
  // A clip whose headers the mixer cannot take is left out: the game plays on without it.
  std::string why;
  if (ogg) {
    auto length = OggLength(file, why);
    if (!length) {
      Debug::LogError(Format("AudioClip :: {0} :: unreadable :: {1} :: left out", path, why));
      return nullptr;
    }
    clip->length = *length;
  } else if (auto w = ReadWavHeaders(file, why); !w) {
    Debug::LogError(Format("AudioClip :: {0} :: unreadable :: {1} :: left out", path, why));
    return nullptr;
  } else if (w->plain()) {
    clip->length = float(double(w->bytes / w->blockAlign) / w->rate);
  } else {
    // Another encoding: SDL decodes it once to tell, and again on play.
    std::vector<int16_t> samples;
    if (!DecodeWav(file, path, samples)) return nullptr;
    clip->length = float(double(samples.size()) / kRate);
  }
  clip->streamed = clip->length >= kStreamSeconds;
  std::lock_guard lock(g_mu);
  return g_cache.emplace(file, std::move(clip)).first->second;
}

std::vector<int16_t> AudioClip::Decode() const {
  std::vector<int16_t> out;
  if (!samples.empty() || file.empty()) return samples;
  bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
  if (!ogg) {
    DecodeWav(file, path, out);
    return out;
  }
  if (!AudioSystem::Current()) {
    Debug::LogError(Format("AudioClip :: {0} :: cannot decode :: no audio device is open", path));
    return out;
  }
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) {
    Debug::LogError(Format("AudioClip :: {0} :: cannot decode :: {1}", path, Mix_GetError()));
    return out;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  out = ToMono44k(c->abuf, c->alen, format, channels, freq);
  Mix_FreeChunk(c);
  return out;
}

}  // namespace QV
