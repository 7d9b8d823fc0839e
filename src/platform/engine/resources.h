#pragma once
// Resource loading by path, relative to the resources folder, without extension:
// "Layouts/ROUND_DANCE" is Layouts/ROUND_DANCE.json. Loaded assets are cached;
// a missing resource loads as absent.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace QV::Resources {
void SetRoot(std::string dir);
const std::string& root();

// Text of "<path>.txt" (or the exact file). Absent when missing.
std::optional<std::string> LoadText(std::string_view path);
// Parsed "<path>.json". Absent when missing; malformed JSON is logged and absent.
std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path);
// File on disk for a path with one of the given extensions, or empty.
std::string Locate(std::string_view path, std::initializer_list<std::string_view> exts);
// Resource paths (no extension) of the files directly in a folder, sorted.
std::vector<std::string> List(std::string_view folder);
void ClearCache();

// The asset's name: the last part of its path ("Levels/Level_07" is "Level_07").
std::string_view NameOf(std::string_view path);

// One shared object per path for the run: make(path) builds it on first use; a null
// result is not kept, so a later call tries again. Main thread only.
template <class T, class Make>
std::shared_ptr<T> Shared(std::string_view path, Make&& make) {
  static std::map<std::string, std::shared_ptr<T>, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<T> made = make(path);
  if (made) cache.emplace(std::string(path), made);
  return made;
}
}  // namespace QV::Resources
