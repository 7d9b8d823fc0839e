#include "level_design/extra.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

static std::map<PIZZA_EXTRAS, Extra::Factory>& Kinds() {
  static std::map<PIZZA_EXTRAS, Extra::Factory> k;
  return k;
}

void Extra::RegisterKind(PIZZA_EXTRAS kind, Factory f) { Kinds()[kind] = std::move(f); }

std::shared_ptr<Extra> Extra::Load(std::string_view path) {
  static std::map<std::string, std::shared_ptr<Extra>, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto json = Resources::LoadJson(path);
  if (!json) return nullptr;
  auto kind = json->is_object() && (*json)["type"].is_string() ? EnumParse<PIZZA_EXTRAS>((*json)["type"].get<std::string>())
                                                                : std::nullopt;
  if (!kind) {
    Debug::LogError(Format("Extra :: {0} :: no valid \"type\"", path));
    return nullptr;
  }
  auto it = Kinds().find(*kind);
  std::shared_ptr<Extra> e = it != Kinds().end() ? it->second(*kind) : std::make_shared<Extra>(*kind);
  e->Configure(json.get());
  cache.emplace(std::string(path), e);
  return e;
}

}  // namespace QV::LevelDesign
