#pragma once
// App-wide: every serialisable record in a file of its own in the data directory. All are
// read once when the container starts (a missing file is created with the record's initial
// contents first, so a record's state always comes from its file) and written back when the
// application pauses and at teardown. Every write replaces the file atomically.
//
// A file that cannot be read, or is shorter than its record, is moved aside as
// "<name>.damaged-<UTC time>" (logged) and then treated as missing: nothing is overwritten
// unseen and the start-up goes on. A record that was never read is never written, so a
// failed start cannot replace a good file with a blank record.
#include <filesystem>
#include <string>
#include <vector>

#include "data/i_serializable_data.h"
#include "platform/di/injectable.h"
#include "platform/di/lifecycle.h"

namespace QV::Data {

class SerializationStorage final : public ISerializer, public IInitializable, public ILateDisposable {
  PZ_INJECTABLE(SerializationStorage, Ctor<std::vector<ISerializableData*>>(),
                Interfaces<ISerializer, IInitializable, ILateDisposable>())

 public:
  // The records (the container gives every ISerializableData binding); reads the data
  // directory now.
  explicit SerializationStorage(std::vector<ISerializableData*> _creationRequired);

  // Reads every record, in order. Called once, by the container.
  void Initialize() override;
  // "Serialization :: Serialize", then what LateDispose does.
  void Serialize() override;
  // "Serialization :: DISPOSE", then writes every record that has been read.
  void LateDispose() override;

  // Writes one record to its file now. False when the write failed (logged), or when the
  // record has not been read yet (its file may hold what the record has not seen).
  bool Write(const ISerializableData& _record) const;
  // Where a record's file lies.
  std::filesystem::path PathOf(const ICreationRequired& _record) const;

 private:
  void Read(ISerializableData& record);
  bool WasRead(const ISerializableData& record) const;
  // The record's initial contents, written to its file and read back.
  void StartFresh(ISerializableData& record, const std::filesystem::path& path);

  std::string dataPath;
  std::vector<ISerializableData*> data;
  std::vector<const ISerializableData*> read_;  // the records Initialize has read
};

}  // namespace QV::Data
