#pragma once
// Resource loading by path, relative to the resources folder, without extension:
// "Layouts/ROUND_DANCE" is Layouts/ROUND_DANCE.json. Loaded assets are cached;
// a missing resource loads as absent.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/enum_name.h"
#include "platform/core/math.h"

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

// Drops every shared object and the parsed JSON, so the next load reads its file again.
// Only where nothing still uses a loaded object: the fuzz targets, which load one path
// over and over with new contents.
void ForgetShared();
namespace detail {
void OnForgetShared(void (*forget)());
}

// One shared object per path (under the current root) for the run: make(path) builds it
// on first use; a null result is not kept, so a later call tries again.
template <class T, class Make>
std::shared_ptr<T> Shared(std::string_view path, Make&& make) {
  static std::recursive_mutex mu;  // make may load further assets of the same type
  static std::map<std::string, std::shared_ptr<T>, std::less<>> cache;
  static const bool forgettable = (detail::OnForgetShared([] {
    std::lock_guard lock(mu);
    cache.clear();
  }), true);
  (void)forgettable;
  std::lock_guard lock(mu);
  std::string key = root() + '\n' + std::string(path);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<T> made = make(path);
  if (made) cache.emplace(std::move(key), made);
  return made;
}

// Checked reads for asset parsers: each throws std::runtime_error "<key> :: <why>" when the
// member is missing, of another type, not finite or out of range, so ParseAsset logs it.
namespace Check {
// The member `key` of object j (j itself must be an object).
const nlohmann::json& Member(const nlohmann::json& j, std::string_view key);
bool Has(const nlohmann::json& j, std::string_view key);  // j is an object holding a non-null key
float Number(const nlohmann::json& j, std::string_view key, float min, float max);
float Positive(const nlohmann::json& j, std::string_view key);  // finite and > 0
int Integer(const nlohmann::json& j, std::string_view key, int min, int max);
std::string String(const nlohmann::json& j, std::string_view key);  // non-empty
// A 2- or 3-element array of finite numbers (z is 0 when left out); `what` names it.
Vector3 Point(const nlohmann::json& v, std::string_view what);
// The member as an array of at least minSize elements.
const nlohmann::json& Array(const nlohmann::json& j, std::string_view key, size_t minSize);
// An enumeration member by name.
template <class E>
E Enum(const nlohmann::json& j, std::string_view key);
[[noreturn]] void Fail(std::string_view key, std::string_view why);
// read() with `prefix` put before the key of its failure ("pizzas[1]." + "scale :: ...").
template <class F>
auto Within(const std::string& prefix, F&& read) {
  try {
    return read();
  } catch (const std::exception& e) {
    throw std::runtime_error(prefix + e.what());
  }
}
}  // namespace Check

namespace detail {
void LogMissingAsset(std::string_view kind, std::string_view path);
void LogMalformedAsset(std::string_view kind, std::string_view path, std::string_view what);
}  // namespace detail

// A data asset read from "<path>.json" by parse(json, path), which throws a std::exception
// on bad content. Missing ("<kind> :: <path> :: missing", a warning) and malformed
// ("<kind> :: <path> :: malformed :: <why>", an error) assets load as absent.
template <class T, class Parse>
std::shared_ptr<T> ParseAsset(std::string_view path, std::string_view kind, Parse&& parse) {
  if (Locate(path, {".json"}).empty()) {
    detail::LogMissingAsset(kind, path);
    return nullptr;
  }
  auto json = LoadJson(path);
  if (!json) return nullptr;  // not JSON: logged by LoadJson
  try {
    return parse(*json, path);
  } catch (const std::exception& e) {
    detail::LogMalformedAsset(kind, path, e.what());
    return nullptr;
  }
}

// The same, as one shared object per path for the run.
template <class T, class Parse>
std::shared_ptr<T> LoadAsset(std::string_view path, std::string_view kind, Parse&& parse) {
  return Shared<T>(path, [&](std::string_view p) { return ParseAsset<T>(p, kind, parse); });
}
template <class E>
E Check::Enum(const nlohmann::json& j, std::string_view key) {
  std::string name = String(j, key);
  auto e = EnumParse<E>(name);
  if (!e) Fail(key, "unknown value '" + name + "'");
  return *e;
}
}  // namespace QV::Resources
