#pragma once
// Where a run keeps what it makes on the player's machine: the stored data (progress, the
// log) in the data directory, and what can be made again (pictures as drawn, the last
// fetched remote values) in the cache directory, which the desktop may clear.
#include <string>
#include <vector>

namespace QV::App {

// The caches' own directory: $XDG_CACHE_HOME/pizzasling (when set to an absolute path),
// else ~/.cache/pizzasling.
std::string DefaultCacheDir();

// The caches' names, in the data directory where earlier versions kept them.
inline constexpr const char* kCacheEntries[] = {"sprite_cache", "remote_config.cache.json"};

// Moves each cache entry found in `dataDir` to `cacheDir` (the first run after the caches
// moved); where `cacheDir` has one already, the old copy is dropped. Returns one log line
// per entry handled; nothing when there was nothing to move. A failure keeps the old entry
// and says why: a cache is made again where it is missing.
std::vector<std::string> MoveCaches(const std::string& dataDir, const std::string& cacheDir);

}  // namespace QV::App
