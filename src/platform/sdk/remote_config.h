#pragma once
// The remote-configuration service of the app platform stand-in.
//
// Three sets of values: the active ones (what GetValue reads), the fetched ones (waiting
// for Activate) and the in-app defaults (read for a key no active set holds). The remote
// document is a JSON object: each member is one value, whose text is the member itself when
// it is a string and its JSON text otherwise.
//
// Each successful fetch from the source is cached (replaced atomically) in the platform's
// cache folder; a new platform starts with the cached values active, so a start whose fetch
// fails still reads the values of the last good fetch. A fetch that may use values at most
// `cacheExpiration` old is answered from that cache, without reading the source, when the
// cache is younger and came from the same source. A source that cannot be read, answers
// with an error, takes longer than the timeout or holds a malformed document fails the
// fetch; nothing active or cached changes then. A damaged cache file is moved aside.
//
// Every member may be called from any thread.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/app_platform.h"

namespace QV::Sdk {

struct ConfigSettings {
  bool developerMode = false;  // the game never sets it
};

// Where a value's text came from.
enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
  std::string text;  // empty for Static
  ValueSource source = ValueSource::Static;
};

struct FetchResult {
  bool success = false;
  bool fromCache = false;  // answered from the cache within the expiry
  std::string error;       // why it failed (the source and the reason); empty on success
};

using Values = std::map<std::string, std::string, std::less<>>;

class RemoteConfig {
 public:
  RemoteConfig(const PlatformSettings& settings, std::shared_ptr<Workers> workers);

  ConfigSettings settings() const;
  // The values read when no active set holds a key.
  void SetDefaults(Values defaults);

  // Fetches on a worker thread; `done` runs there once the fetch ends, whether it
  // succeeded or not (not after the platform's Shutdown has begun).
  void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const FetchResult&)> done);
  // Makes the fetched values active; false when nothing was fetched since the last call.
  bool Activate();

  ConfigValue GetValue(std::string_view key) const;
  // Whether any fetched values are active (this run's or those cached by an earlier run).
  bool hasRemoteValues() const;
  // When the active values were fetched (seconds since the epoch, UTC); 0 for none.
  long long activeFetchTime() const;

  // The document's values, or why it is malformed.
  static std::optional<Values> ParseDocument(std::string_view text, std::string& why);

 private:
  struct Snapshot {
    Values values;
    long long fetchedAt = 0;
    std::string source;
  };
  void LoadCache();
  void WriteCache(const Snapshot& s) const;
  FetchResult FetchNow(std::chrono::seconds cacheExpiration);

  std::string source_;     // as fetched from
  std::string cacheFile_;  // empty: no cache
  std::chrono::milliseconds fetchDelay_, timeout_;
  std::shared_ptr<Workers> workers_;

  mutable std::mutex mutex_;
  Values defaults_;
  std::optional<Snapshot> active_, fetched_, cached_;
};

}  // namespace QV::Sdk
