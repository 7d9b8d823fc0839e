/*
 * Forwards the preference calls to a single store, opened on the first of them. An explicit Open
 * before that picks another directory; after Close the next call opens the persistent directory
 * again, whatever directory was in use before.
 */
#include "platform/storage/player_prefs.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/storage/key_value_store.h"

namespace QV::PlayerPrefs {

namespace {

struct Shared {
  // Never destroyed: saving from a static destructor could outlive the log.
  KeyValueStore* store = new KeyValueStore;
  bool opened = false;  // an open was attempted; a failed one is not retried on every call
};

Shared& S() {
  static Shared s;
  return s;
}

// Even a failed or skipped open sets the flag, so later calls go on with the values in memory.
KeyValueStore& Store() {
  Shared& s = S();
  if (!s.opened) {
    const std::string& dir = Application::persistentDataPath();
    assert(!dir.empty() && "the persistent data directory is set before the store is used");
    if (dir.empty()) {
      Debug::LogError("PlayerPrefs :: no persistent data directory :: values are kept in memory only");
    } else {
      s.store->Open(std::filesystem::path(dir) / KeyValueStore::kFileName);
    }
    s.opened = true;
  }
  return *s.store;
}

}  // namespace

bool Open(const std::filesystem::path& dir) {
  S().opened = true;
  return S().store->Open(dir / KeyValueStore::kFileName);
}

// Goes past Store(), which would open the file just to close it.
void Close() {
  S().store->Close();
  S().opened = false;
}

int32_t GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
bool Save() { return Store().Save(); }

}  // namespace QV::PlayerPrefs
