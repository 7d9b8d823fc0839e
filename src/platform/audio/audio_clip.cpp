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

// Seconds of an Ogg Vorbis file from its headers: the granule position of the last page
// counts samples per channel, the identification header gives the rate.
std::optional<float> OggLength(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto find = [&](const char* tag, size_t len, size_t from) {
    for (size_t i = from; i + len <= bytes.size(); ++i)
      if (std::memcmp(&bytes[i], tag, len) == 0) return i;
    return std::string::npos;
  };
  if (bytes.size() < 27) return std::nullopt;
  size_t id = find("\x01vorbis", 7, 0);
  if (id == std::string::npos || id + 16 > bytes.size()) return std::nullopt;
  uint32_t rate = Le32(&bytes[id + 12]);
  if (rate == 0) return std::nullopt;
  for (size_t i = bytes.size() - 27;; --i) {
    if (std::memcmp(&bytes[i], "OggS", 4) == 0) {
      uint64_t granule = uint64_t(Le32(&bytes[i + 6])) | uint64_t(Le32(&bytes[i + 10])) << 32;
      return float(double(granule) / rate);
    }
    if (i == 0) break;
  }
  return std::nullopt;
}


uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// What a WAV file of plain PCM or float samples holds, from its headers.
struct WavData {
  uint16_t encoding = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  uint64_t offset = 0, bytes = 0;  // of the data chunk's whole frames the file holds
};

// None for other encodings, which only a decoder can read, and for what is not a WAV.
std::optional<WavData> ReadWavHeaders(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const uint64_t size = uint64_t(in.tellg());
  in.seekg(0);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return std::nullopt;
  WavData w;
  for (uint64_t at = 12; at + 8 <= size;) {
    unsigned char chunk[8];
    in.seekg(std::streamoff(at));
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
    const uint64_t bytes = Le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (bytes < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      w.encoding = Le16(fmt);
      w.channels = Le16(fmt + 2);
      w.rate = Le32(fmt + 4);
      w.blockAlign = Le16(fmt + 12);
      w.bits = Le16(fmt + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // 1: integer PCM, 3: float, 0xFFFE: either, with the channel layout spelled out.
      if ((w.encoding != 1 && w.encoding != 3 && w.encoding != 0xFFFE) || w.rate == 0 || w.blockAlign == 0)
        return std::nullopt;
      w.offset = at + 8;
      w.bytes = std::min(bytes, size - w.offset) / w.blockAlign * w.blockAlign;
      return w;
    }
    at += 8 + bytes + (bytes & 1);  // chunks are padded to an even size
  }
  return std::nullopt;
}

// The WAV file as mono int16 at 44.1 kHz; false when unreadable (logged).
bool DecodeWav(const std::string& file, std::string_view path, std::vector<int16_t>& out) {
  // Already in that form (every clip the game ships): read straight into the samples,
  // without a decoder's copy beside them.
  if constexpr (std::endian::native == std::endian::little) {
    auto w = ReadWavHeaders(file);
    if (w && w->encoding == 1 && w->channels == 1 && w->bits == 16 && w->rate == uint32_t(kRate)) {
      std::ifstream in(file, std::ios::binary);
      out.resize(size_t(w->bytes / 2));
      in.seekg(std::streamoff(w->offset));
      if (in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * 2))) return true;
      out.clear();
    }
  }
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) {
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
  size_t marginIn = 0, marginOut = 0;
  if (rate != kRate && frame) {
    const int g = std::gcd(rate, kRate);
    const size_t stepIn = size_t(rate / g), stepOut = size_t(kRate / g);  // a whole number of both
    const size_t steps = (64 + stepIn - 1) / stepIn;
    if (stepIn * steps <= frames) marginIn = stepIn * steps, marginOut = stepOut * steps;
  }
  const size_t used = frames * frame;
  if (used == 0) return out;  // an empty data chunk: nothing to convert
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
  if (ogg) {
    auto length = OggLength(file);
    if (!length) {
      Debug::LogError(Format("AudioClip :: {0} :: unreadable :: not an Ogg Vorbis file", path));
      return nullptr;
    }
    clip->length = *length;
  } else if (auto w = ReadWavHeaders(file)) {
    clip->length = float(double(w->bytes / w->blockAlign) / w->rate);
  } else {
    // Not plain PCM (or not a WAV at all): SDL decodes it once to tell, and again on play.
    std::vector<int16_t> samples;
    if (!DecodeWav(file, path, samples)) return nullptr;
    clip->length = float(double(samples.size()) / kRate);
  }
  clip->streamed = clip->length >= kStreamSeconds;
  std::lock_guard lock(g_mu);
  return g_cache.emplace(file, std::move(clip)).first->second;
}

void AudioClip::ClearCache() {
  std::lock_guard lock(g_mu);
  g_cache.clear();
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
