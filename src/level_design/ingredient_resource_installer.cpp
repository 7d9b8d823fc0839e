#include "level_design/ingredient_resource_installer.h"

#include <nlohmann/json.hpp>

#include "daily/i_daily_controller.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/resources.h"

namespace QV {

static const SpriteSetToKeyBinding& SetFor(const std::vector<SpriteSetToKeyBinding>& sets, const std::string& key,
                                           const InjectContext& ctx) {
  for (auto& s : sets)
    if (s.key == key) return s;
  (void)ctx;
  throw InjectionError("Sequence contains no matching element :: no sprite set for ingredient sort '" + key + "'");
}

std::vector<SpriteSetToKeyBinding> IngredientResourceInstaller::SelectSets(const InjectContext& ctx) const {
  auto pizzas = ctx.container->Get<std::vector<IPizza*>>();
  std::vector<SpriteSetToKeyBinding> out;
  for (IPizza* p : pizzas)
    for (auto& ing : p->Ingredients()) out.push_back(SetFor(spriteSets, ing.Sort, ctx));
  return out;
}

Challenges::Daily::DailyLevelReceipt IngredientResourceInstaller::createReceipt(const InjectContext& ctx) const {
  auto* controller = ctx.container->Resolve<Challenges::Daily::IDailyController>();
  Challenges::Daily::DailyLevelReceipt::ContentMap content;
  content.reserve(controller->ings().size());
  for (auto& [key, count] : controller->ings()) content.push_back({key, {SetFor(spriteSets, key, ctx).Sliced, count}});
  IPizza* pizza = nullptr;
  if (ILevelStructure* level = controller->DailyLevel())
    if (ITable* t = level->Table()) {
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
  c.Bind<std::vector<SpriteSetToKeyBinding>>().FromMethod([this](const InjectContext& ctx) { return SelectSets(ctx); }).AsTransient();
  c.Bind<std::vector<SpriteSetToKeyBinding>>().WithId("all").FromInstance(spriteSets).AsSingle();
}

static std::shared_ptr<IngredientResourceInstaller> Parse(const nlohmann::json& j, std::string_view) {
  auto inst = std::make_shared<IngredientResourceInstaller>();
  for (auto& s : j.at("spriteSets")) {
    SpriteSetToKeyBinding set;
    std::string whole = s.at("Whole").get<std::string>();
    set.Whole = Sprites::Load(whole);
    set.Sliced = Sprites::Load(s.at("Sliced").get<std::string>());
    set.Stroked = Sprites::Load(s.at("Stroked").get<std::string>());
    set.key = set.Whole ? set.Whole->name : std::string(Resources::NameOf(whole));
    inst->spriteSets.push_back(std::move(set));
  }
  for (auto& k : j.at("skins")) {
    Skin skin;
    auto type = EnumParse<PIZZA_BASE>(k.at("Type").get<std::string>());
    if (!type) throw std::runtime_error("unknown skin Type");
    skin.Type = *type;
    for (auto& slice : k.at("Slices")) skin.Slices.push_back(Sprites::Load(slice.get<std::string>()));
    inst->skins.push_back(std::move(skin));
  }
  return inst;
}

// Each context that lists the installer gets its own copy of the asset.
std::shared_ptr<IngredientResourceInstaller> IngredientResourceInstaller::Load(std::string_view path) {
  return Resources::ParseAsset<IngredientResourceInstaller>(path, "IngredientResourceInstaller", &Parse);
}

}  // namespace QV
