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
  bool paused = false;  // the application paused since the last end of frame
};

Shared& S() {
  static Shared s;
  return s;
}

// The pause handlers of the game set what they keep during the frame: the store
// writes it all at the frame's end, before the app may be killed in the background.
void WatchPauses() {
  Application::OnPause().UnsubscribeAll(&S());
  Application::OnPause().Subscribe(&S(), [](bool paused) {
    if (paused) S().paused = true;
  });
}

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
    WatchPauses();
  }
  return *s.store;
}

}  // namespace

bool Open(const std::filesystem::path& dir) {
  S().opened = true;
  WatchPauses();
  return S().store->Open(dir / KeyValueStore::kFileName);
}

void Close() {
  S().store->Close();
  S().opened = false;
  S().paused = false;
  Application::OnPause().UnsubscribeAll(&S());
}

int32_t GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
bool Save() { return Store().Save(); }

void EndFrame() {
  Shared& s = S();
  if (!s.opened) return;
  if (s.paused) {
    s.paused = false;
    s.store->Save();
  } else {
    s.store->Commit();
  }
}

}  // namespace QV::PlayerPrefs
