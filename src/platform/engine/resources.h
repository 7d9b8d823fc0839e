#pragma once
// Resource loading by path, relative to the resources folder, without extension:
// "Layouts/ROUND_DANCE" is Layouts/ROUND_DANCE.json. Loaded assets are cached;
// a missing resource loads as absent.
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
}  // namespace QV::Resources
