#include "level_design/extra.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

static std::map<PIZZA_EXTRAS, Extra::Factory>& Kinds() {
  static std::map<PIZZA_EXTRAS, Extra::Factory> k;
  return k;
}

void Extra::RegisterKind(PIZZA_EXTRAS kind, Factory f) { Kinds()[kind] = std::move(f); }

static std::shared_ptr<Extra> Make(std::string_view path) {
  auto json = Resources::LoadJson(path);
  if (!json) return nullptr;
  auto kind = json->is_object() && json->contains("type") && json->at("type").is_string()
                  ? EnumParse<PIZZA_EXTRAS>(json->at("type").get<std::string>())
                  : std::nullopt;
  if (!kind) {
    Debug::LogError(Format("Extra :: {0} :: no valid \"type\"", path));
    return nullptr;
  }
  auto it = Kinds().find(*kind);
  std::shared_ptr<Extra> e = it != Kinds().end() ? it->second(*kind) : std::make_shared<Extra>(*kind);
  e->Configure(json.get());
  return e;
}

std::shared_ptr<Extra> Extra::Load(std::string_view path) { return Resources::Shared<Extra>(path, &Make); }

}  // namespace QV::LevelDesign
