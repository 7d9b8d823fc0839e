#pragma once
// A sound loaded by resource path ("audio/match" is audio/match.wav or .ogg).
//
// WAV files decode without an audio device (any rate, channels and sample format become
// mono int16 at 44.1 kHz). OGG files decode through the mixer, so they need an open
// AudioSystem; loaded before one is open, an OGG clip gets its length from the file's
// headers and no samples, and the AudioSystem decodes it when it first plays.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

struct AudioClip {
  std::string name;              // file stem
  std::string path;              // resource path it was loaded from
  std::string file;              // file on disk
  float length = 0;              // seconds
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // mono, decoded once, for one-shots at any gain; may be
                                 // empty for an OGG clip loaded without a device

  // Loads and decodes; cached; absent when missing or unreadable (logged).
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  // Mono int16 at 44.1 kHz from interleaved audio in any SDL format; empty on failure.
  static std::vector<int16_t> ToMono44k(const uint8_t* data, size_t bytes, uint16_t format, int channels, int rate);
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace QV
