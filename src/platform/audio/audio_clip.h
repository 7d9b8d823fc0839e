#pragma once
// A sound loaded by resource path ("audio/match" is audio/match.wav or .ogg).
//
// Loading reads only the file's headers: the length, and whether the clip is long enough
// to be streamed. The sound itself is decoded (to mono int16 at 44.1 kHz) by the
// AudioSystem when the clip first plays, so a clip that never plays costs no memory; a
// streamed clip (music) plays from its file as it goes and is never decoded whole.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

struct AudioClip {
  // Clips at least this long are streamed.
  static constexpr float kStreamSeconds = 10;

  std::string name;              // file stem
  std::string path;              // resource path it was loaded from
  std::string file;              // file on disk; empty for a clip made in memory
  float length = 0;              // seconds
  int sampleRate = 44100;
  bool streamed = false;         // played from the file on the mixer's music stream when free
  std::vector<int16_t> samples;  // mono: set for a clip made in memory; empty for one
                                 // loaded from a file (see Decode)

  // Reads the file's headers; cached; absent when missing or unreadable (logged).
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  // Forgets the loaded clips, so the next Load reads its file again.
  static void ClearCache();
  // The clip's sound, mono int16 at 44.1 kHz: its samples, or the file decoded now (OGG
  // files need an open AudioSystem). Empty when it cannot be decoded (logged).
  std::vector<int16_t> Decode() const;
  // Mono int16 at 44.1 kHz from interleaved audio in any SDL format; empty on failure.
  static std::vector<int16_t> ToMono44k(const uint8_t* data, size_t bytes, uint16_t format, int channels, int rate);
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace QV
