// The player's store file as the game opens it: any bytes (and, when the first byte is
// odd, a write-ahead log beside them). A file that is not a store is moved aside; either
// way, a value saved afterwards must be there when the store is opened again.
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/storage/key_value_store.h"

using namespace QV;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const fs::path dir = Fuzz::ScratchDir() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / KeyValueStore::kFileName;
  size_t dbBytes = size - 1;
  if (data[0] & 1) dbBytes = dbBytes * data[0] / 256;
  Fuzz::WriteBytes(file, data + 1, dbBytes);
  Fuzz::WriteBytes(fs::path(file) += ".input", data + 1, dbBytes);
  if (dbBytes < size - 1) Fuzz::WriteBytes(fs::path(file) += "-wal", data + 1 + dbBytes, size - 1 - dbBytes);

  KeyValueStore store;
  if (!store.Open(file)) return 0;
  for (const char* key : {"sauces", "level", ""}) (void)store.GetInt(key, -1);
  const int32_t before = store.GetInt("sauces");
  store.SetInt("sauces", before + 1);
  // A key index that disagrees with its table is built again at open, or the file moved
  // aside: either way the save must hold.
  const bool saved = store.Save();
  store.Close();
  KeyValueStore again;
  if (!again.Open(file)) std::abort();
  if (!saved || again.GetInt("sauces") != before + 1) std::abort();
  return 0;
}
