#pragma once
// The installer data asset that holds every sprite set and skin and binds the current
// table's ingredient list, the full list of sets, and the daily receipt.
#include <memory>
#include <string_view>
#include <vector>

#include "level_design/daily_level_receipt.h"
#include "level_design/sprite_set_to_key_binding.h"
#include "platform/di/installer.h"

namespace QV {

struct InjectContext;

class IngredientResourceInstaller : public Installer {
 public:
  std::vector<SpriteSetToKeyBinding> spriteSets;
  std::vector<Skin> skins;

  void InstallBindings(DiContainer& c) override;

  // The ingredient list of the requesting container's table, in throw order. Throws
  // when a sort has no sprite set.
  std::vector<SpriteSetToKeyBinding> SelectSets(const InjectContext& ctx) const;
  Challenges::Daily::DailyLevelReceipt createReceipt(const InjectContext& ctx) const;

  // "IngredientResources": sprite sets by their drawings' paths, skins by slices. Each
  // set's key is its Whole sprite's name. Absent when missing or malformed (logged).
  static std::shared_ptr<IngredientResourceInstaller> Load(std::string_view path);
};

}  // namespace QV
