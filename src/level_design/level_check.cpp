/*
 * Matches loaded levels against what a table scene holds and finds ones it can play. WhyUnplayable
 * gives the first reason it meets, and Playable turns that into yes or no and logs it. Next, which
 * stops at one level, and Survey, which walks the whole chain of packs, both judge levels through
 * Playable. The methods are const but still add to the set behind reported_; copies of a check
 * share that set, so what one has logged the others don't repeat.
 */
#include "level_design/level_check.h"

#include <algorithm>

#include "level_design/level_pack_asset.h"
#include "platform/core/log.h"

namespace QV::LevelDesign {

LevelCheck::LevelCheck(std::vector<SpriteSetToKeyBinding> _sets, std::vector<Skin> _skins, int _pizzaViews, int _slicesPerPizza)
    : sets_(std::move(_sets)), skins_(std::move(_skins)), pizzaViews_(_pizzaViews), slicesPerPizza_(_slicesPerPizza) {}

std::string LevelCheck::WhyUnplayable(const LevelTreeAsset& _level) const {
  const TableAsset* table = _level.table.get();
  if (!table || table->pizzas.empty()) return "no pizzas";
  if (int(table->pizzas.size()) > pizzaViews_)
    return Format("{0} pizzas, and the scene has {1} pizza views", table->pizzas.size(), pizzaViews_);
  for (auto& pizza : table->pizzas) {
    if (pizza->ingredients.empty()) return "a pizza without ingredients";
    for (auto& ing : pizza->ingredients) {
      auto set = std::find_if(sets_.begin(), sets_.end(), [&](auto& s) { return s.key == ing.Sort; });
      if (set == sets_.end()) return "no sprite set for sort '" + ing.Sort + "'";
      if (!set->Whole || !set->Sliced || !set->Stroked) return "the sprite set of '" + ing.Sort + "' lacks a drawing";
    }
    auto skin = std::find_if(skins_.begin(), skins_.end(), [&](auto& s) { return s.Type == pizza->baseType; });
    if (skin == skins_.end()) return "no skin for base " + EnumName(pizza->baseType);
    // Spare slices are fine, missing ones are not: if a view shows 8, a skin with 10 passes and
    // one with 6 fails.
    if (int(skin->Slices.size()) < slicesPerPizza_)
      return Format("the skin of {0} has {1} slices, and a pizza view shows {2}", EnumName(pizza->baseType), skin->Slices.size(),
                    slicesPerPizza_);
  }
  return {};
}

bool LevelCheck::Playable(const LevelTreeAsset& _level) const {
  std::string why = WhyUnplayable(_level);
  if (why.empty()) return true;
  // The set holds addresses, so logging once relies on a path giving the same shared object for
  // the whole run.
  if (reported_->insert(&_level).second) Debug::LogError(Format("LevelTreeAsset :: {0} :: unplayable :: {1}", _level.path, why));
  return false;
}

LevelCheck::Place LevelCheck::Next(std::shared_ptr<LevelPackAsset> _pack, int _stage, std::string_view _firstPack) const {
  // A pack is done once it has been tried from its first level; the chain may loop.
  std::set<const LevelPackAsset*> done;
  bool wrapped = false;
  // Only a pass from stage 0 marks a pack as done. Started at stage 2 of a lone pack, the loop
  // tries 2 to the end, wraps, and tries the pack again from 0, so levels 0 and 1 get their turn
  // before it gives up.
  for (int from = std::max(_stage, 0); _pack && !done.count(_pack.get()); from = 0) {
    for (int s = from; s < int(_pack->levels.size()); ++s)
      if (Playable(*_pack->levels[size_t(s)])) return {_pack, s};
    if (from == 0) {
      done.insert(_pack.get());
      if (reported_->insert(_pack.get()).second)
        Debug::LogError(Format("LevelPackAsset :: {0} :: no playable level; skipped", _pack->path));
    }
    auto next = _pack->NextPack();
    if (!next && !wrapped) {
      wrapped = true;
      next = LevelPackAsset::Load(_firstPack);
    }
    _pack = next;
  }
  return {};
}

int LevelCheck::Survey(std::string_view _firstPack) const {
  int playable = 0;
  std::set<std::string, std::less<>> seen;
  std::string from, path(_firstPack);
  // A path met before ends the walk, since packs may point back to each other.
  while (!path.empty() && seen.insert(path).second) {
    auto pack = LevelPackAsset::Load(path);
    if (!pack) {
      if (!from.empty()) Debug::LogError(Format("LevelPackAsset :: {0} :: next pack {1} does not load", from, path));
      break;
    }
    int before = playable;
    // There is no early exit, because Playable must see each level for its reason to be logged.
    for (auto& level : pack->levels) playable += Playable(*level) ? 1 : 0;
    if (playable == before && reported_->insert(pack.get()).second)
      Debug::LogError(Format("LevelPackAsset :: {0} :: no playable level; skipped", pack->path));
    from = path;
    path = pack->nextPackPath;
  }
  return playable;
}

}  // namespace QV::LevelDesign
