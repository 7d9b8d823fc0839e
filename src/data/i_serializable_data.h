#pragma once
// A record that keeps itself in a binary file of its own in the data directory, and the
// service that writes every such record.
#include <string>

namespace QV {
class BinaryReader;
class BinaryWriter;
}  // namespace QV

namespace QV::Data {

class ICreationRequired {
 public:
  virtual ~ICreationRequired() = default;
  // The file name, relative to the data directory.
  virtual std::string SerializationName() const = 0;
  // Writes what a new file starts with.
  virtual void InitialDataSerializationRequired(BinaryWriter& _writer) const = 0;
};

class ISerializableData : public ICreationRequired {
 public:
  virtual void SerializeSelf(BinaryWriter& _writer) const = 0;
  // Reads the record, replacing its state. False when the bytes do not hold a whole record;
  // the state is then left as it was (see BinaryReader for how short input fails).
  virtual bool DeserializeSelf(BinaryReader& _reader) = 0;
};

class ISerializer {
 public:
  virtual ~ISerializer() = default;
  // Writes every record now.
  virtual void Serialize() = 0;
};

}  // namespace QV::Data
