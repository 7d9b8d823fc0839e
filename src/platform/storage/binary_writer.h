#pragma once
// Builds the bytes of a stored record in memory: fixed-width little-endian
// values whatever the host's byte order, no header, no padding. Hand bytes()
// to WriteFileAtomic to store them.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace QV {

class BinaryWriter {
 public:
  void Write(int32_t value);  // 4 bytes, little-endian two's complement
  void Write(int64_t value);  // 8 bytes, little-endian two's complement
  void Write(bool value);     // 1 byte: 1 or 0
  void Write(uint8_t value);  // 1 byte; narrow wider values yourself (keeps the low 8 bits)
  // Only the exact types above: a short, an unsigned or a char would silently
  // pick a width, and the width is the file format.
  template <class T>
  void Write(T) = delete;

  void WriteBytes(std::span<const uint8_t> bytes);  // raw, no length
  void WriteString(std::string_view text);          // 32-bit byte count, then the bytes

  // Everything written so far; valid until the next write.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  void WriteLittleEndian(uint64_t value, int width);
  std::vector<uint8_t> bytes_;
};

}  // namespace QV
