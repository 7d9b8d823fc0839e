#pragma once
// A sound loaded by resource path ("audio/match" is audio/match.wav or .ogg).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

struct AudioClip {
  std::string name;
  std::string path;
  float length = 0;              // seconds
  int sampleRate = 44100;
  std::vector<int16_t> samples;  // mono, decoded once, for one-shots at any gain

  // Loads and decodes; cached; absent when missing or unreadable (logged).
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace QV
