/*
 * Reads level packs from JSON and steps through their levels. Begin sets Stage and NextLevel
 * advances it, while Grab and the progression hint read it; holders of the same loaded pack share
 * that position. The next pack is kept as a path and loaded on request, so packs that form a loop
 * don't load each other endlessly.
 */
#include "level_design/level_pack_asset.h"

#include <algorithm>
#include <cassert>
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

// A level that does not load is logged and left out; a pack left with no level is malformed.
static std::shared_ptr<LevelPackAsset> Parse(const nlohmann::json& j, std::string_view path) {
  auto p = std::make_shared<LevelPackAsset>();
  p->name = std::string(Resources::NameOf(path));
  p->path = std::string(path);
  if (Check::Has(j, "NextPack")) p->nextPackPath = Check::String(j, "NextPack");
  const auto& list = Check::Array(j, "levels", 1);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) Check::Fail(Format("levels[{0}]", i), "not a resource path");
    p->levelPaths.push_back(list[i].get<std::string>());
  }
  // levelPaths keeps paths that fail, so ToJson still writes them, but levels closes the gap. If
  // the second of three fails, stage 1 is the third path; an index into one list doesn't fit the
  // other.
  for (auto& lp : p->levelPaths) {
    if (auto level = LevelTreeAsset::Load(lp)) p->levels.push_back(level);
    else Debug::LogError(Format("LevelPackAsset :: {0} :: level {1} left out", path, lp));
  }
  if (p->levels.empty()) Check::Fail("levels", "no level loads");
  return p;
}

std::shared_ptr<LevelPackAsset> LevelPackAsset::Load(std::string_view path) {
  return Resources::LoadAsset<LevelPackAsset>(path, "LevelPackAsset", &Parse);
}

std::string LevelPackAsset::ToJson() const {
  nlohmann::ordered_json j;
  j["NextPack"] = nextPackPath.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(nextPackPath);
  j["levels"] = levelPaths;
  return j.dump(2) + "\n";
}

}  // namespace QV::LevelDesign
