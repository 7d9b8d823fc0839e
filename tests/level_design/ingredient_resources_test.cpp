/*
 * Checks what IngredientResourceInstaller binds into a container: the sprite sets a table needs,
 * the full collection under the id "all", and the receipt of the daily level. The fixture fills
 * the installer, binds the pizza list of a two-pizza table as a method, then installs. Tests then
 * change the table, level or controller and ask the container, so answers must be worked out at
 * the request. The last test instead loads the data asset and checks its keys.
 */
#include <gtest/gtest.h>

#include "daily/i_daily_controller.h"
#include "level_design/i_level_structure.h"
#include "level_design/ingredient_resource_installer.h"
#include "level_design/pizza.h"
#include "level_design/table_asset.h"
#include "platform/di/di_container.h"
#include "support/fixture.h"

namespace QV {
namespace {

using Challenges::Daily::DailyLevelReceipt;
using Challenges::Daily::IDailyController;

// Only the whole sprite gets a name, the key plus the tag, so two sets with one key can be told
// apart: "olive" and "olive-second".
SpriteSetToKeyBinding Set(const std::string& key, const char* tag = "") {
  auto whole = std::make_shared<Sprite>();
  whole->name = key + tag;
  return {key, whole, std::make_shared<Sprite>(), std::make_shared<Sprite>()};
}

std::unique_ptr<LevelDesign::Pizza> PizzaOf(std::vector<std::string> sorts, PIZZA_BASE base = PIZZA_BASE::CHEESE) {
  auto p = std::make_unique<LevelDesign::Pizza>();
  for (auto& s : sorts) p->ingredients.emplace_back(s);
  p->baseType = base;
  return p;
}

// A daily level of one pizza, for the receipt.
struct Level : ILevelStructure {
  LevelDesign::TableAsset table;
  LEVEL_SEMANTIC Semantic() const override { return LEVEL_SEMANTIC::GENERIC; }
  // The interface hands out a mutable table from a const method, hence the cast; the level still
  // owns the table.
  ITable* Table() const override { return const_cast<LevelDesign::TableAsset*>(&table); }
  LevelDesign::ILayoutSolver* Solver() const override { return nullptr; }
  void LoadSolver() override {}
  LevelDesign::IExtraMode* ResolveExtra() override { return nullptr; }
  int Reward() const override { return 1; }
};

struct Controller : IDailyController {
  Level* level = nullptr;
  std::vector<std::pair<std::string, int>> counts;
  ILevelStructure* DailyLevel() const override { return level; }
  const std::vector<std::pair<std::string, int>>& ings() const override { return counts; }
  bool IsAvailable() const override { return true; }
  int ActiveLevel() const override { return 1; }
  int ExpReward() const override { return 0; }
  int SauseReward() const override { return 0; }
  int LevelDuration() const override { return 0; }
  int Streak() const override { return 0; }
  IStopwachObservable* EventTimer() const override { return nullptr; }
  void PrepareLevel() override {}
  void Skip() override {}
  void LevelStarted() override {}
  void RewardClaimed() override {}
  void Close(bool) override {}
};

struct IngredientResources : Testing::EngineTest {
  IngredientResources() {
    installer.spriteSets = {Set("olive"), Set("ham"), Set("olive", "-second"), Set("corn")};
    Skin mushroom;
    mushroom.Type = PIZZA_BASE::MUSHROOM;
    mushroom.Slices = {std::make_shared<Sprite>()};
    installer.skins = {mushroom};
    table.pizzas.push_back(PizzaOf({"ham", "olive", "ham"}));
    table.pizzas.push_back(PizzaOf({"corn", "olive"}));
    // The lambda reads the table when it is called, so pizzas added after the constructor still
    // count. It holds this; c, declared last, is destroyed before the table and the installer.
    c.Bind<std::vector<IPizza*>>().FromMethod([this] { return table.PizzaList(); });
    installer.InstallBindings(c);
  }
  LevelDesign::TableAsset table;
  IngredientResourceInstaller installer;
  DiContainer c;
};

TEST_F(IngredientResources, TheIngredientListFollowsPizzasThenIngredientsAndTheFirstSetWins) {
  auto list = c.Get<std::vector<SpriteSetToKeyBinding>>();
  std::vector<std::string> keys;
  for (auto& s : list) keys.push_back(s.key);
  // Pizza 0 gives ham, olive, ham and pizza 1 gives corn, olive: repeats stay, so there are five
  // entries.
  EXPECT_EQ(keys, (std::vector<std::string>{"ham", "olive", "ham", "corn", "olive"}));
  EXPECT_EQ(list[1].Whole->name, "olive") << "the first set with the key";
  EXPECT_EQ(c.Get<std::vector<SpriteSetToKeyBinding>>(), list) << "a new, equal array per request";
  // Under "all" come the four installed sets, both olives included, whatever the table uses.
  EXPECT_EQ(c.Get<std::vector<SpriteSetToKeyBinding>>("all").size(), 4u);
}

TEST_F(IngredientResources, ASortWithoutASetFailsTheList) {
  table.pizzas.push_back(PizzaOf({"Olive"}));  // keys are case-sensitive
  EXPECT_THROW(c.Get<std::vector<SpriteSetToKeyBinding>>(), InjectionError);
}

TEST_F(IngredientResources, TheReceiptKeepsTheControllersOrderAndFindsTheSkin) {
  Level level;
  level.table.pizzas.push_back(PizzaOf({"corn", "ham"}, PIZZA_BASE::MUSHROOM));
  Controller controller;
  controller.level = &level;
  // This order matches neither the pizza nor the sprite sets, and olive is not on the pizza, so
  // the list can only follow the controller.
  controller.counts = {{"corn", 3}, {"olive", 1}, {"ham", 2}};
  c.Bind<IDailyController>().FromInstance(static_cast<IDailyController*>(&controller));
  auto receipt = c.Get<DailyLevelReceipt>();
  ASSERT_EQ(receipt.Content.size(), 3u);
  EXPECT_EQ(receipt.Content[0].first, "corn");
  EXPECT_EQ(receipt.Content[1].first, "olive");
  EXPECT_EQ(receipt.Content[2].second.second, 2);
  // An entry holds the key, then the sliced sprite and the count; olive again takes the first of
  // its two sets.
  EXPECT_EQ(receipt.Content[1].second.first, installer.spriteSets[0].Sliced);
  EXPECT_EQ(receipt.Pizza, level.table.pizzas[0].get());
  EXPECT_FALSE(receipt.Skin.empty());
  EXPECT_TRUE(receipt.IsAvailable);

  // The base changes after the first receipt, so a receipt kept from then would still show the
  // mushroom skin.
  level.table.pizzas[0]->baseType = PIZZA_BASE::BAR_BQ;
  EXPECT_TRUE(c.Get<DailyLevelReceipt>().Skin.empty()) << "no skin of that base: the empty skin";
}

TEST_F(IngredientResources, TheDataAssetKeysEachSetByItsWholeSprite) {
  auto data = IngredientResourceInstaller::Load("IngredientResources");
  ASSERT_TRUE(data);
  ASSERT_GE(data->spriteSets.size(), 10u);
  for (auto& s : data->spriteSets) {
    // Stops the test before a null whole sprite would be read on the next line.
    ASSERT_TRUE(s.Whole && s.Sliced && s.Stroked) << s.key;
    EXPECT_EQ(s.key, s.Whole->name);
  }
  EXPECT_EQ(data->skins.size(), 3u);
}

}  // namespace
}  // namespace QV
