#include "level_design/level_pack_asset.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

std::shared_ptr<LevelPackAsset> LevelPackAsset::NextPack() const {
  return nextPackPath.empty() ? nullptr : Load(nextPackPath);
}

ILevelStructure* LevelPackAsset::Grab() const {
  assert(Stage >= 0 && size_t(Stage) < levels.size());
  // Must come before the clamp: with no levels its upper bound would be -1, below the lower one,
  // which std::clamp doesn't allow.
  if (levels.empty()) return nullptr;
  return levels[size_t(std::clamp(Stage, 0, int(levels.size()) - 1))].get();
}

PROGRESSION_HINT LevelPackAsset::GetPackProgressionHint() const {
  if (isSleeping) return PROGRESSION_HINT::NOT_STARTED;
  // With 3 levels, Stage 1 gives NEXT (2 < 3) and Stage 2 gives FINISH.
  return Stage + 1 < int(levels.size()) ? PROGRESSION_HINT::NEXT : PROGRESSION_HINT::FINISH;
}

ILevelStructure* LevelPackAsset::Begin(int _from) {
  Stage = _from;
  if (levels.empty()) return nullptr;
  return levels[size_t(std::clamp(_from, 0, int(levels.size()) - 1))].get();
}

ILevelStructure* LevelPackAsset::NextLevel() {
  // Grab asserts the new Stage, so a level must be left when this is called.
  ++Stage;
  return Grab();
}

namespace Check = Resources::Check;

// A bad entry (not a resource path, or a level that does not load) is logged and left out,
// and so is a bad "NextPack" (no pack follows then). A pack left with no level still parses,
// so that Load can pass over it to the packs that follow.
static std::shared_ptr<LevelPackAsset> Parse(const nlohmann::json& j, std::string_view path) {
  if (!j.is_object()) Check::Fail("levels", "its parent is not an object");
  auto p = std::make_shared<LevelPackAsset>();
  p->name = std::string(Resources::NameOf(path));
  p->path = std::string(path);
  if (Check::Has(j, "NextPack")) {
    try {
      p->nextPackPath = Check::String(j, "NextPack");
    } catch (const std::exception& e) {
      Debug::LogError(Format("LevelPackAsset :: {0} :: {1}; no pack follows", path, e.what()));
    }
  }
  auto list = j.find("levels");
  if (list == j.end() || !list->is_array()) {
    Debug::LogError(Format("LevelPackAsset :: {0} :: levels :: not an array", path));
  } else {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& entry = (*list)[i];
      if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) p->levelPaths.push_back(entry.get<std::string>());
      else Debug::LogError(Format("LevelPackAsset :: {0} :: levels[{1}] :: not a resource path; left out", path, i));
    }
  }
  for (auto& lp : p->levelPaths) {
    if (auto level = LevelTreeAsset::Load(lp)) p->levels.push_back(level);
    else Debug::LogError(Format("LevelPackAsset :: {0} :: level {1} left out", path, lp));
  }
  if (p->levels.empty()) Debug::LogError(Format("LevelPackAsset :: {0} :: no level loads; skipped", path));
  return p;
}

std::shared_ptr<LevelPackAsset> LevelPackAsset::Load(std::string_view path) {
  // A pack with no level stands for the first pack after it that has one.
  std::set<std::string, std::less<>> seen;
  std::string at(path);
  while (seen.insert(at).second) {
    auto pack = Resources::LoadAsset<LevelPackAsset>(at, "LevelPackAsset", &Parse);
    if (!pack || !pack->levels.empty()) return pack;
    at = pack->nextPackPath;
    if (at.empty()) break;
  }
  return nullptr;
}

std::string LevelPackAsset::ToJson() const {
  nlohmann::ordered_json j;
  j["NextPack"] = nextPackPath.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(nextPackPath);
  j["levels"] = levelPaths;
  return j.dump(2) + "\n";
}

}  // namespace QV::LevelDesign
