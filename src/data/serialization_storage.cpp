/*
 * Loads each record from its own file at the start and writes it back on request or at disposal. A
 * file that is absent, unreadable or incomplete gives way to the record's initial contents, a bad
 * one being moved aside first. The read_ list joins the two halves: a record is written only after
 * Read has dealt with it, so values from before loading cannot replace a stored file.
 */
#include "data/serialization_storage.h"

#include <algorithm>
#include <optional>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/binary_reader.h"
#include "platform/storage/binary_writer.h"

namespace QV::Data {

SerializationStorage::SerializationStorage(std::vector<ISerializableData*> _creationRequired)
    : dataPath(Application::persistentDataPath()), data(std::move(_creationRequired)) {
  // The loops below dereference every entry without a test, so nulls have to go here.
  std::erase(data, nullptr);
}

std::filesystem::path SerializationStorage::PathOf(const ICreationRequired& _record) const {
  return std::filesystem::path(dataPath) / _record.SerializationName();
}

void SerializationStorage::Initialize() {
  for (ISerializableData* record : data) Read(*record);
}

void SerializationStorage::Read(ISerializableData& record) {
  Debug::Log(Format("INIT :: SERIALIZATION :: {0}", record.SerializationName()));
  const std::filesystem::path path = PathOf(record);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    StartFresh(record, path);
  } else if (std::optional<std::vector<uint8_t>> bytes = ReadFile(path); !bytes) {
    // ReadFile has logged why.
    MoveAside(path, "cannot be read");
    StartFresh(record, path);
  } else {
    // Taken before the bytes move into the reader, since the failure message still needs it.
    const size_t size = bytes->size();
    BinaryReader reader(std::move(*bytes));
    if (!record.DeserializeSelf(reader) || !reader.ok()) {
      MoveAside(path, Format("{0} bytes do not hold a whole record", size));
      StartFresh(record, path);
    }
  }
  // A record that started fresh counts as read too, otherwise its later changes would not be
  // saved. The test keeps a repeated Initialize from listing it twice.
  if (!WasRead(record)) read_.push_back(&record);
}

void SerializationStorage::StartFresh(ISerializableData& record, const std::filesystem::path& path) {
  BinaryWriter writer;
  record.InitialDataSerializationRequired(writer);
  // Read back from the same bytes, so a data directory that cannot be written still gives
  // the record its initial state (the failed write is logged).
  WriteFileAtomic(path, writer.bytes());
  BinaryReader reader(writer.bytes());
  if (!record.DeserializeSelf(reader) || !reader.ok())
    Debug::LogError(Format("Serialization :: {0} :: the initial contents do not read back", record.SerializationName()));
}

bool SerializationStorage::WasRead(const ISerializableData& record) const {
  return std::find(read_.begin(), read_.end(), &record) != read_.end();
}

bool SerializationStorage::Write(const ISerializableData& _record) const {
  if (!WasRead(_record)) {
    Debug::LogWarning(Format("Serialization :: {0} :: not written before it has been read", _record.SerializationName()));
    return false;
  }
  BinaryWriter writer;
  _record.SerializeSelf(writer);
  return WriteFileAtomic(PathOf(_record), writer.bytes());
}

void SerializationStorage::Serialize() {
  Debug::Log("Serialization :: Serialize");
  // A save on request is the same pass as the one at disposal, so LateDispose can run many times
  // and must not release anything.
  LateDispose();
}

void SerializationStorage::LateDispose() {
  Debug::Log("Serialization :: DISPOSE");
  // Unread records are passed over here without the warning Write would log, and a write that
  // returns false does not hold up the records after it.
  for (const ISerializableData* record : data)
    if (WasRead(*record)) Write(*record);
}

}  // namespace QV::Data
