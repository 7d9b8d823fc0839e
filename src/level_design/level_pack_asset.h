#pragma once
// A level pack: an ordered list of levels and the pack that follows. A loaded pack is one
// shared object for the run, so its stage and sleeping flag survive scene changes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level_design/level_tree_asset.h"
#include "platform/core/enum_name.h"

namespace QV {

PZ_ENUM(PROGRESSION_HINT, NOT_STARTED = 0, NEXT = 1, FINISH = 10)

struct PackProgress {
  int Count = 0;
  int Stage = 0;  // 1-based
  PackProgress() = default;
  PackProgress(int _count, int _stage) : Count(_count), Stage(_stage) {}
  bool operator==(const PackProgress&) const = default;
};

namespace LevelDesign {

class LevelPackAsset {
 public:
  std::string name;
  std::string path;  // "LevelPacks/LevelPack_01"
  int Stage = 0;  // 0-based; runtime
  std::string nextPackPath;  // may be empty
  std::vector<std::shared_ptr<LevelTreeAsset>> levels;
  bool isSleeping = false;

  // The pack that follows, loaded on first use; may be null.
  std::shared_ptr<LevelPackAsset> NextPack() const;
  PackProgress Progress() const { return PackProgress(int(levels.size()), Stage + 1); }

  ILevelStructure* Grab() const;
  void Sleep() { isSleeping = true; }
  void WakeUp() { isSleeping = false; }
  PROGRESSION_HINT GetPackProgressionHint() const;
  ILevelStructure* Begin(int _from);
  ILevelStructure* NextLevel();
  void Clear() { Stage = 0; }

  // "LevelPacks/LevelPack_01"; one shared object per path; absent when missing or malformed.
  // A pack none of whose levels loads is passed over: the first pack after it that has a
  // level is returned instead (absent when none does), so a pack returned is never empty.
  static std::shared_ptr<LevelPackAsset> Load(std::string_view path);
  std::vector<std::string> levelPaths;
  std::string ToJson() const;
};

}  // namespace LevelDesign
}  // namespace QV
