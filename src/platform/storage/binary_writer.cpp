/*
 * Appends fields to bytes_ with no tags or padding, so they must be read back as the same types in
 * the same order.
 */
#include "platform/storage/binary_writer.h"

#include <cassert>
#include <limits>

namespace QV {

void BinaryWriter::WriteLittleEndian(uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void BinaryWriter::Write(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value), 4); }
void BinaryWriter::Write(int64_t value) { WriteLittleEndian(static_cast<uint64_t>(value), 8); }
void BinaryWriter::Write(bool value) { bytes_.push_back(value ? 1 : 0); }
void BinaryWriter::Write(uint8_t value) { bytes_.push_back(value); }

// Stores no count, unlike WriteString; whoever reads the bytes back must know it.
void BinaryWriter::WriteBytes(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::WriteString(std::string_view text) {
  assert(text.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()));
  // Where assert is compiled out, a text too long for the count is stored as empty, so that the
  // count and the bytes after it still agree.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) text = {};
  Write(static_cast<int32_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

}  // namespace QV
