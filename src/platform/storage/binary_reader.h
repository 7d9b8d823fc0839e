#pragma once
// Reads a stored record back from its bytes, in the layout BinaryWriter makes.
// Damaged input is expected: a read that would run past the end fails, leaves
// its output untouched, and marks the reader failed, after which every read
// fails. A record can therefore read all its fields and check ok() once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QV {

class BinaryReader {
 public:
  explicit BinaryReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  bool Read(int32_t& out);
  bool Read(int64_t& out);
  bool Read(bool& out);  // any non-zero byte is true
  bool Read(uint8_t& out);
  bool ReadBytes(size_t count, std::vector<uint8_t>& out);
  // A 32-bit byte count, then the bytes; a negative count or one past the end fails.
  bool ReadString(std::string& out);

  // False once any read has failed.
  bool ok() const { return ok_; }
  // Bytes not read yet; 0 once failed.
  size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
  bool AtEnd() const { return remaining() == 0; }

 private:
  // The next `count` bytes, or null (and failed) when fewer remain.
  const uint8_t* Take(size_t count);
  uint64_t TakeLittleEndian(const uint8_t* p, int width) const;

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;  // never beyond bytes_.size()
  bool ok_ = true;
};

}  // namespace QV
