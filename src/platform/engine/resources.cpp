#include "platform/engine/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace QV::Resources {

namespace {
std::string g_root = "resources";
std::mutex g_mu;
std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> g_json;

bool SafePath(std::string_view path) {
  // Resource paths are relative and stay inside the resources folder.
  if (path.empty() || path.front() == '/') return false;
  fs::path p{std::string(path)};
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
  g_json.clear();
}

const std::string& root() { return g_root; }

std::string Locate(std::string_view path, std::initializer_list<std::string_view> exts) {
  if (!SafePath(path)) return {};
  for (auto ext : exts) {
    fs::path f = fs::path(g_root) / (std::string(path) + std::string(ext));
    std::error_code ec;
    if (fs::is_regular_file(f, ec)) return f.string();
  }
  return {};
}

std::optional<std::string> LoadText(std::string_view path) {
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
  auto text = ReadAll(f);
  if (!text) return nullptr;
  auto parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    Debug::LogError(Format("Resources :: {0} :: malformed JSON", path));
    return nullptr;
  }
  auto shared = std::make_shared<const nlohmann::json>(std::move(parsed));
  std::lock_guard lock(g_mu);
  g_json.emplace(std::string(path), shared);
  return shared;
}

std::vector<std::string> List(std::string_view folder) {
  std::vector<std::string> out;
  if (!SafePath(folder)) return out;
  fs::path dir = fs::path(g_root) / std::string(folder);
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    out.push_back(std::string(folder) + "/" + e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string_view NameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace detail {
void LogMissingAsset(std::string_view kind, std::string_view path) { Debug::LogWarning(Format("{0} :: {1} :: missing", kind, path)); }
void LogMalformedAsset(std::string_view kind, std::string_view path, std::string_view what) {
  Debug::LogError(Format("{0} :: {1} :: malformed :: {2}", kind, path, what));
}
}  // namespace detail

void ClearCache() {
  std::lock_guard lock(g_mu);
  g_json.clear();
}

}  // namespace QV::Resources
