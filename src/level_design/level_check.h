#pragma once
// Which levels a table scene can play. Beyond what the level assets check when they load,
// a level needs what the scene holds: a sprite set for every sort it uses, a skin with
// enough slices for every pizza base, and no more pizzas than the scene has pizza views.
// Each level that fails is logged once per check object, with its path and why.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "level_design/sprite_set_to_key_binding.h"

namespace QV::LevelDesign {

class LevelTreeAsset;
class LevelPackAsset;

class LevelCheck {
 public:
  LevelCheck(std::vector<SpriteSetToKeyBinding> _sets, std::vector<Skin> _skins, int _pizzaViews, int _slicesPerPizza);

  // Empty when the scene can play the level, else why not.
  std::string WhyUnplayable(const LevelTreeAsset& _level) const;
  // The same, logged the first time a level fails ("LevelTreeAsset :: <path> :: unplayable :: <why>").
  bool Playable(const LevelTreeAsset& _level) const;

  // A playable level: a pack and a stage in it.
  struct Place {
    std::shared_ptr<LevelPackAsset> pack;  // null when no level anywhere is playable
    int stage = 0;
  };
  // The first playable level from `_stage` of `_pack` on, then through the packs that follow,
  // wrapping to `_firstPack` after the last; each pack is tried once. A pack that has no
  // playable level is logged and skipped.
  Place Next(std::shared_ptr<LevelPackAsset> _pack, int _stage, std::string_view _firstPack) const;

  // Checks every level of every pack from `_firstPack` on, so that each bad level, and each
  // pack that does not load, is logged once up front; returns the number of playable levels.
  int Survey(std::string_view _firstPack) const;

 private:
  std::vector<SpriteSetToKeyBinding> sets_;
  std::vector<Skin> skins_;
  int pizzaViews_, slicesPerPizza_;
  std::shared_ptr<std::set<const void*>> reported_ = std::make_shared<std::set<const void*>>();
};

}  // namespace QV::LevelDesign
