/*
 * Decodes little-endian fields from a byte buffer in the order they were written. The reads go
 * through Take, which checks the bounds, moves pos_ and keeps the failed state, so the callers
 * only convert the bytes they get.
 */
#include "platform/storage/binary_reader.h"

namespace QV {

const uint8_t* BinaryReader::Take(size_t count) {
  // The subtraction cannot wrap, as pos_ never passes the size, while pos_ + count could. With 10
  // bytes and pos_ at 8, a count of 3 exceeds the 2 left and fails.
  if (!ok_ || count > bytes_.size() - pos_) {
    ok_ = false;
    return nullptr;
  }
  const uint8_t* p = bytes_.data() + pos_;
  pos_ += count;
  return p;
}

uint64_t BinaryReader::TakeLittleEndian(const uint8_t* p, int width) const {
  uint64_t value = 0;
  // Widened before the shift, since shifting an int by 32 or more is undefined. The bytes 2C 01 00
  // 00 give 44 + 256 = 300.
  for (int i = 0; i < width; ++i) value |= static_cast<uint64_t>(p[i]) << (8 * i);
  return value;
}

bool BinaryReader::Read(int32_t& out) {
  const uint8_t* p = Take(4);
  if (!p) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(TakeLittleEndian(p, 4)));
  return true;
}

bool BinaryReader::Read(int64_t& out) {
  const uint8_t* p = Take(8);
  if (!p) return false;
  out = static_cast<int64_t>(TakeLittleEndian(p, 8));
  return true;
}

bool BinaryReader::Read(bool& out) {
  const uint8_t* p = Take(1);
  if (!p) return false;
  out = *p != 0;
  return true;
}

bool BinaryReader::Read(uint8_t& out) {
  const uint8_t* p = Take(1);
  if (!p) return false;
  out = *p;
  return true;
}

bool BinaryReader::ReadBytes(size_t count, std::vector<uint8_t>& out) {
  const uint8_t* p = Take(count);
  if (!p) return false;
  out.assign(p, p + count);
  return true;
}

bool BinaryReader::ReadString(std::string& out) {
  int32_t count = 0;
  if (!Read(count)) return false;
  // A damaged count must not turn into a huge allocation: it is checked against
  // what remains first, and a negative one converts to a size beyond any buffer.
  const uint8_t* p = Take(static_cast<size_t>(count));
  if (!p) return false;
  out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(count));
  return true;
}

}  // namespace QV
