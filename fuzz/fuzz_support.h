#pragma once
// What every fuzz target shares: a quiet log, a scratch folder of its own, and files
// written from the input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace QV::Fuzz {

// A fresh folder under the system's temporary folder, removed when the process exits.
// Also silences the log: a fuzzer runs the readers millions of times.
const std::filesystem::path& ScratchDir();

// Replaces `file` with exactly these bytes (not atomically: the scratch folder is ours).
void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size);

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The source tree's resources folder (a copy of it, for targets that write into it).
std::string ResourcesCopy();

}  // namespace QV::Fuzz
