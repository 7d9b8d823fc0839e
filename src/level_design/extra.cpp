/*
 * Loads extra-mode assets: the JSON "type" picks a registered factory, and the new object then
 * configures itself from the same JSON.
 */
#include "level_design/extra.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

// Function-local, so kinds registered during static initialisation find the map already built.
static std::map<PIZZA_EXTRAS, Extra::Factory>& Kinds() {
  static std::map<PIZZA_EXTRAS, Extra::Factory> k;
  return k;
}

// Registering a kind again replaces its factory.
void Extra::RegisterKind(PIZZA_EXTRAS kind, Factory f) { Kinds()[kind] = std::move(f); }

static std::shared_ptr<Extra> Parse(const nlohmann::json& j, std::string_view) {
  auto kind = Resources::Check::Enum<PIZZA_EXTRAS>(j, "type");
  auto it = Kinds().find(kind);
  std::shared_ptr<Extra> e = it != Kinds().end() ? it->second(kind) : std::make_shared<Extra>(kind);
  e->Configure(&j);
  return e;
}

std::shared_ptr<Extra> Extra::Load(std::string_view path) { return Resources::LoadAsset<Extra>(path, "Extra", &Parse); }

}  // namespace QV::LevelDesign
