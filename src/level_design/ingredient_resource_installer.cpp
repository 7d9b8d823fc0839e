/*
 * Reads sprite sets and pizza skins from a JSON asset and binds what is derived from them. Parse
 * fills both lists; after that the bindings look sets up by ingredient sort and skins by pizza
 * base whenever a request comes. The binding lambdas capture this, so the installer must live as
 * long as the container can call them.
 */
#include "level_design/ingredient_resource_installer.h"

#include <nlohmann/json.hpp>

#include "daily/i_daily_controller.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/resources.h"

namespace QV {

// Returns a reference into the given vector, which must stay alive and unchanged while it is used.
// The first set wins when two share a key.
static const SpriteSetToKeyBinding& SetFor(const std::vector<SpriteSetToKeyBinding>& sets, const std::string& key,
                                           const InjectContext& ctx) {
  for (auto& s : sets)
    if (s.key == key) return s;
  detail::Fail(ctx, "Sequence contains no matching element :: no sprite set for ingredient sort '" + key + "'");
}

// Gives one set per ingredient entry, in pizza order and then ingredient order, with duplicates
// kept: two pizzas that both list one sort yield its set twice.
std::vector<SpriteSetToKeyBinding> IngredientResourceInstaller::SelectSets(const InjectContext& ctx) const {
  auto pizzas = ctx.container->Get<std::vector<IPizza*>>();
  std::vector<SpriteSetToKeyBinding> out;
  for (IPizza* p : pizzas)
    for (auto& ing : p->Ingredients()) out.push_back(SetFor(spriteSets, ing.Sort, ctx));
  return out;
}

// A missing level, table or pizza leaves the pizza null and the skin default, but a sort without a
// sprite set fails the whole request.
Challenges::Daily::DailyLevelReceipt IngredientResourceInstaller::createReceipt(const InjectContext& ctx) const {
  auto* controller = ctx.container->Resolve<Challenges::Daily::IDailyController>();
  Challenges::Daily::DailyLevelReceipt::ContentMap content;
  content.reserve(controller->ings().size());
  for (auto& [key, count] : controller->ings()) content.push_back({key, {SetFor(spriteSets, key, ctx).Sliced, count}});
  IPizza* pizza = nullptr;
  if (ILevelStructure* level = controller->DailyLevel())
    if (ITable* t = level->Table()) {
      // The list is a local copy, yet the pointer taken from it stays usable because the pizzas
      // are the asset's shared objects.
      auto list = t->PizzaList();
      if (!list.empty()) pizza = list.front();
    }
  Skin skin;
  if (pizza)
    for (auto& s : skins)
      if (s.Type == pizza->Base()) {
        skin = s;
        break;
      }
  return Challenges::Daily::DailyLevelReceipt(controller->IsAvailable(), skin, pizza, std::move(content));
}

void IngredientResourceInstaller::InstallBindings(DiContainer& c) {
  c.Bind<Challenges::Daily::DailyLevelReceipt>()
      .FromMethod([this](const InjectContext& ctx) { return createReceipt(ctx); })
      .AsTransient();
  // Transient, so each request selects for the pizzas the container gives at that moment; the
  // "all" binding skips the selection.
  c.Bind<std::vector<SpriteSetToKeyBinding>>().FromMethod([this](const InjectContext& ctx) { return SelectSets(ctx); }).AsTransient();
  c.Bind<std::vector<SpriteSetToKeyBinding>>().WithId("all").FromInstance(spriteSets).AsSingle();
}

namespace Check = Resources::Check;

// Fails on a sprite that does not load, which lets Parse read the name of Whole without a null
// check.
static SpriteRef Drawing(const nlohmann::json& j, std::string_view key) {
  std::string path = Check::String(j, key);
  SpriteRef sprite = Sprites::Load(path);
  if (!sprite) Check::Fail(key, path + " does not load");
  return sprite;
}

// A set or skin that does not read is logged and left out: only the levels that use its
// sort or base lose it.
static std::shared_ptr<IngredientResourceInstaller> Parse(const nlohmann::json& j, std::string_view path) {
  auto inst = std::make_shared<IngredientResourceInstaller>();
  auto leftOut = [&](std::string_view what, size_t i, const std::exception& e) {
    Debug::LogError(Format("IngredientResourceInstaller :: {0} :: {1}[{2}] left out :: {3}", path, what, i, e.what()));
  };
  const auto& sets = Check::Array(j, "spriteSets", 0);
  // The try sits inside the loop, so one bad entry does not stop the rest: if the second of three
  // fails, two sets remain and the log names spriteSets[1].
  for (size_t i = 0; i < sets.size(); ++i) try {
      SpriteSetToKeyBinding set;
      set.Whole = Drawing(sets[i], "Whole");
      set.Sliced = Drawing(sets[i], "Sliced");
      set.Stroked = Drawing(sets[i], "Stroked");
      // The key is the name of the Whole sprite, so an ingredient's Sort must equal that name to
      // find its set.
      set.key = set.Whole->name;
      inst->spriteSets.push_back(std::move(set));
    } catch (const std::exception& e) {
      leftOut("spriteSets", i, e);
    }
  const auto& skins = Check::Array(j, "skins", 0);
  for (size_t i = 0; i < skins.size(); ++i) try {
      Skin skin;
      skin.Type = Check::Enum<PIZZA_BASE>(skins[i], "Type");
      const auto& slices = Check::Array(skins[i], "Slices", 1);
      for (size_t k = 0; k < slices.size(); ++k) {
        if (!slices[k].is_string()) Check::Fail(Format("Slices[{0}]", k), "not a resource path");
        SpriteRef slice = Sprites::Load(slices[k].get<std::string>());
        if (!slice) Check::Fail(Format("Slices[{0}]", k), slices[k].get<std::string>() + " does not load");
        skin.Slices.push_back(std::move(slice));
      }
      // Reached once every slice has loaded, so one bad slice drops the whole skin and no partly
      // filled skin is kept.
      inst->skins.push_back(std::move(skin));
    } catch (const std::exception& e) {
      leftOut("skins", i, e);
    }
  return inst;
}

// Each context that lists the installer gets its own copy of the asset.
std::shared_ptr<IngredientResourceInstaller> IngredientResourceInstaller::Load(std::string_view path) {
  return Resources::ParseAsset<IngredientResourceInstaller>(path, "IngredientResourceInstaller", &Parse);
}

}  // namespace QV
