/*
 * Turns extensionless resource paths into files under one root folder, reads them as text or JSON,
 * and gives asset parsers checked access to JSON members. Loads go through Locate, which refuses
 * unsuitable paths and picks the file. LoadJson keeps successful parses in a map guarded by g_mu,
 * and SetRoot and ClearCache empty it. The Check functions report bad content by throwing through
 * Fail, with the key in front of the reason, while the loaders return an empty result.
 */
#include "platform/engine/resources.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace QV::Resources {

namespace {
std::string g_root = "resources";
std::mutex g_mu;
// Keyed by path without the root. Missing and malformed files are not stored, so a later call
// tries them again. The transparent comparison lets a string_view be looked up without building a
// string.
std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> g_json;

bool SafePath(std::string_view path) {
  // Resource paths are relative and stay inside the resources folder.
  if (path.empty() || path.front() == '/') return false;
  fs::path p{std::string(path)};
  // Compares whole path parts: "a..b" passes, while "a/../b" is refused even though it would
  // resolve inside the folder.
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<std::string> ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

void SetRoot(std::string dir) {
  std::lock_guard lock(g_mu);
  g_root = std::move(dir);
  // Cached entries do not name their root, so they would otherwise answer for the new folder.
  // Documents already handed out live on through their shared pointers.
  g_json.clear();
}

const std::string& root() { return g_root; }

std::string Locate(std::string_view path, std::initializer_list<std::string_view> exts) {
  if (!SafePath(path)) return {};
  for (auto ext : exts) {
    // The extension is appended, not substituted, so a name with a dot such as "v1.2" stays whole.
    // Extensions are tried in the order given and the first regular file wins.
    fs::path f = fs::path(g_root) / (std::string(path) + std::string(ext));
    std::error_code ec;
    if (fs::is_regular_file(f, ec)) return f.string();
  }
  return {};
}

std::optional<std::string> LoadText(std::string_view path) {
  // "Notes" finds Notes.txt before a file named just Notes.
  std::string f = Locate(path, {".txt", ""});
  if (f.empty()) return std::nullopt;
  return ReadAll(f);
}

std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path) {
  {
    std::lock_guard lock(g_mu);
    if (auto it = g_json.find(path); it != g_json.end()) return it->second;
  }
  std::string f = Locate(path, {".json"});
  if (f.empty()) return nullptr;
  JsonText::FileRead text = JsonText::ReadFile(f);
  if (text.status != JsonText::FileRead::Status::Ok) {
    // A file that vanished after Locate found it counts as missing and is not logged.
    if (text.status != JsonText::FileRead::Status::Missing)
      Debug::LogError(Format("Resources :: {0} :: malformed JSON :: {1}", path, text.why));
    return nullptr;
  }
  auto parsed = nlohmann::json::parse(text.text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    Debug::LogError(Format("Resources :: {0} :: malformed JSON", path));
    return nullptr;
  }
  auto shared = std::make_shared<const nlohmann::json>(std::move(parsed));
  // The lock was free during reading and parsing, so two threads may parse the same file. The
  // first entry stays in the map, and the later caller returns its own copy.
  std::lock_guard lock(g_mu);
  g_json.emplace(std::string(path), shared);
  return shared;
}

std::vector<std::string> List(std::string_view folder) {
  std::vector<std::string> out;
  if (!SafePath(folder)) return out;
  fs::path dir = fs::path(g_root) / std::string(folder);
  std::error_code ec;
  // With the error code, a folder that can't be opened gives an empty list and no exception.
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    out.push_back(std::string(folder) + "/" + e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  // a.json and a.txt share one stem and become one entry; unique drops only neighbours, so the
  // sort must come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The result points into the argument's characters and is valid only as long as they are. A path
// that ends in a slash gives an empty name.
std::string_view NameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace Check {
using nlohmann::json;

void Fail(std::string_view key, std::string_view why) { throw std::runtime_error(std::string(key) + " :: " + std::string(why)); }

bool Has(const json& j, std::string_view key) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  // A null value counts as absent here, while Member returns it and leaves the rejection to the
  // caller's type check.
  return it != j.end() && !it->is_null();
}

const json& Member(const json& j, std::string_view key) {
  if (!j.is_object()) Fail(key, "its parent is not an object");
  auto it = j.find(key);
  if (it == j.end()) Fail(key, "missing");
  return *it;
}

static double AsNumber(const json& v, std::string_view key) {
  if (!v.is_number()) Fail(key, "not a number");
  double d = v.get<double>();
  // Values end up as floats, so 1e39 is refused: it is finite as a double but not as a float.
  if (!std::isfinite(d) || !std::isfinite(float(d))) Fail(key, "not finite");
  return d;
}

float Number(const json& j, std::string_view key, float min, float max) {
  double d = AsNumber(Member(j, key), key);
  if (d < min || d > max) Fail(key, Format("{0} is outside [{1}, {2}]", d, min, max));
  return float(d);
}

float Positive(const json& j, std::string_view key) {
  double d = AsNumber(Member(j, key), key);
  // Tested after narrowing, because a tiny value such as 1e-60 is above zero as a double and
  // becomes 0 as a float.
  if (!(float(d) > 0)) Fail(key, Format("{0} is not > 0", d));
  return float(d);
}

int Integer(const json& j, std::string_view key, int min, int max) {
  const json& v = Member(j, key);
  if (!v.is_number_integer()) Fail(key, "not an integer");
  long long n = 0;
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    // A huge unsigned value could turn negative when cast, so anything above max becomes max + 1
    // and fails the range test: with max 100, 5000 becomes 101. The message prints the value as
    // written.
    n = u > (unsigned long long)(max) ? (long long)(max) + 1 : (long long)(u);
  } else {
    n = v.get<long long>();
  }
  if (n < min || n > max) Fail(key, Format("{0} is outside [{1}, {2}]", v.dump(), min, max));
  return int(n);
}

std::string String(const json& j, std::string_view key) {
  const json& v = Member(j, key);
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(key, "not a non-empty string");
  return v.get<std::string>();
}

Vector3 Point(const json& v, std::string_view what) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3) Fail(what, "not a point [x, y] or [x, y, z]");
  // A two-element point keeps z at 0.
  float c[3] = {0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) c[i] = float(AsNumber(v[i], what));
  return {c[0], c[1], c[2]};
}

// Returns a reference into j, which must outlive its use.
const json& Array(const json& j, std::string_view key, size_t minSize) {
  const json& v = Member(j, key);
  if (!v.is_array()) Fail(key, "not an array");
  if (v.size() < minSize) Fail(key, Format("needs at least {0} entries", minSize));
  return v;
}
}  // namespace Check

namespace detail {
void LogMissingAsset(std::string_view kind, std::string_view path) { Debug::LogWarning(Format("{0} :: {1} :: missing", kind, path)); }
void LogMalformedAsset(std::string_view kind, std::string_view path, std::string_view what) {
  Debug::LogError(Format("{0} :: {1} :: malformed :: {2}", kind, path, what));
}
}  // namespace detail

// Empties only the parsed JSON; objects kept by Shared stay.
void ClearCache() {
  std::lock_guard lock(g_mu);
  g_json.clear();
}

}  // namespace QV::Resources
