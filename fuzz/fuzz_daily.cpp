// "daily.dat" as the start-up reads it: through the app-wide storage, which moves a damaged
// file aside and starts afresh. Whatever the bytes, the record read must write back and
// read again as the same record.
#include <cstdlib>
#include <filesystem>

#include "daily/serialized_daily_data.h"
#include "data/serialization_storage.h"
#include "fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/storage/binary_reader.h"
#include "platform/storage/binary_writer.h"

using namespace QV;
using Challenges::Daily::SerializedDailyData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = Fuzz::ScratchDir() / "data";
  std::error_code ec;
  fs::remove_all(dir, ec);  // and what the last run moved aside
  fs::create_directories(dir);
  Application::SetPersistentDataPath(dir.string());
  Fuzz::WriteBytes(dir / "daily.dat", data, size);

  SerializedDailyData record;
  Data::SerializationStorage storage({&record});
  storage.Initialize();
  if (!fs::exists(storage.PathOf(record))) std::abort();  // the record always has its file

  BinaryWriter writer;
  record.SerializeSelf(writer);
  BinaryReader reader(writer.bytes());
  SerializedDailyData again;
  if (!again.DeserializeSelf(reader) || !reader.ok()) std::abort();
  // The date is stored in whole seconds within 32 bits, so compare what the file holds.
  if (again.Index() != record.Index() || again.Pool() != record.Pool() ||
      again.Participated() != record.Participated() || again.Streak() != (record.Streak() & 0xFF) ||
      SerializedDailyData::EpochSeconds(again.EndDate()) != SerializedDailyData::EpochSeconds(record.EndDate()))
    std::abort();
  if (!storage.Write(record)) std::abort();
  return 0;
}
