#pragma once
// Small helpers for the audio tests: a mono 16-bit WAV writer and the tests' data folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace QV::Testing {

inline std::string AudioDataDir() {
  return (std::filesystem::path(__FILE__).parent_path() / "../../data").lexically_normal().string();
}

// Writes a PCM WAV (16-bit, little-endian) of interleaved samples.
inline void WriteWav(const std::string& file, const std::vector<int16_t>& samples, int rate = 44100, int channels = 1) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
  uint32_t bytes = uint32_t(samples.size() * 2);
  out.write("RIFF", 4); u32(36 + bytes); out.write("WAVE", 4);
  out.write("fmt ", 4); u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2)); u16(uint16_t(channels * 2)); u16(16);
  out.write("data", 4); u32(bytes);
  for (int16_t s : samples) u16(uint16_t(s));
}

}  // namespace QV::Testing
