// The table as the player sees it: every level's pizzas and spots checked against the
// camera, and the scene's layout values checked in the real pack scene.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_spot.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "level_design/ingredient_resource_installer.h"
#include "level_design/level_pack_asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "progress/i_level_owner.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

struct TableLook : Testing::TableSceneTest {
  Camera* camera() { return scene().Find("Main Camera")->GetComponent<Camera>(); }
  Rect View() {
    Camera* c = camera();
    Vector3 p = c->transform().position();
    float h = c->orthographicSize, w = h * Camera::kAspect;
    return Rect{p.x - w, p.y - h, 2 * w, 2 * h};
  }
};

// Every level of every pack, as (pack, stage).
std::vector<std::pair<std::string, int>> AllLevels() {
  std::vector<std::pair<std::string, int>> levels;
  for (std::string path = "LevelPacks/LevelPack_01"; !path.empty() && levels.size() < 200;) {
    auto pack = LevelDesign::LevelPackAsset::Load(path);
    if (!pack) break;
    for (int i = 0; i < int(pack->levels.size()); ++i) levels.push_back({path, i});
    path = pack->nextPackPath;
  }
  return levels;
}

// The sorts each skin's print shows, from the level authoring sources.
std::map<std::string, std::set<std::string>> SkinPrints() {
  std::ifstream in(Resources::root() + "/../tools/levels/skin_prints.json");
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::set<std::string>> prints;
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) return prints;
  for (auto& [base, sorts] : j.at("prints").items()) prints[base] = sorts.get<std::set<std::string>>();
  return prints;
}

// Each level built in the real scene: every pizza stays on the turntable and on screen
// however the table turns, every outline is drawn at least 60 px wide on a 1080 px wide
// screen, and no spot sits on a crust whose print shows its own sort.
TEST_F(TableLook, EveryLevelReadsOnTheTable) {
  constexpr float kCrustRadius = 2.2f;  // at pizza scale 1, from the skin art
  constexpr float kMinOutlinePx = 60, kScreenWidthPx = 1080;
  const auto prints = SkinPrints();
  ASSERT_TRUE(prints.count("MUSHROOM")) << "tools/levels/skin_prints.json";
  const auto levels = AllLevels();
  ASSERT_GE(levels.size(), 16u);
  const Rect view = View();
  const float pxPerUnit = kScreenWidthPx / view.width;
  auto* zone = Resolve<PizzaZone>();
  for (auto& [pack, stage] : levels) {
    PlayLevel(pack, stage);
    RunFrames(70);  // the table has slid in
    auto* level = Resolve<ILevelOwner>()->CurrentLevel();
    const std::string name = pack + " level " + std::to_string(stage + 1) + " (" +
                             std::to_string(level->Table()->LevelNumber()) + ")";
    Transform* table = zone->turntable();
    const float tableRadius = table->gameObject()->GetComponent<SpriteRenderer>()->localSize().x / 2;
    const Vector3 axis = table->position();
    auto pizzas = level->Table()->PizzaList();
    for (size_t i = 0; i < pizzas.size(); ++i) {
      Transform& pizzaView = zone->pizzaSkinViews[i]->transform();
      const float scale = pizzaView.localScale().x;
      const float reach = pizzaView.localPosition().Length() + kCrustRadius * scale;
      EXPECT_LE(reach, tableRadius) << name << ": pizza " << i + 1 << " hangs over the turntable's edge";
      EXPECT_TRUE(view.Contains({axis.x - reach, axis.y - reach}) && view.Contains({axis.x + reach, axis.y + reach}))
          << name << ": pizza " << i + 1 << " can turn off the screen";
      const auto it = prints.find(EnumName(pizzas[i]->Base()));
      for (auto& ing : pizzas[i]->Ingredients())
        EXPECT_FALSE(it != prints.end() && it->second.count(ing.Sort))
            << name << ": a " << ing.Sort << " spot on pizza " << i + 1 << " hides in its crust's print";
    }
    // The spot's own scale is the animator's, never below 1: the pizza view sets the size.
    for (IngredientHotSpot* spot : Resolve<HotSpotPlacer>()->Pool()) {
      const float px = spot->view->localSize().x * spot->transform().parent()->lossyScale().x * pxPerUnit;
      EXPECT_GE(px, kMinOutlinePx) << name << ": the " << spot->Sort() << " outline is " << px << " px wide";
    }
  }
}

// A piece that misses everything fails the table within a few frames of leaving the top of
// the view, never while it can still be seen.
TEST_F(TableLook, AMissFailsAsThePieceLeavesTheView) {
  PlayLevel("LevelPacks/LevelPack_01", 0);
  RunFrames(70);
  auto* zone = Resolve<PizzaZone>();
  auto* sling = Resolve<User::Slingshot>();
  zone->StopProcess();
  for (auto* spot : Resolve<HotSpotPlacer>()->Pool()) spot->boxBody->SetEnabled(false);
  int64_t failFrame = -1;
  zone->PizzaDidFinishedWithFail().Subscribe([&](int, IPizzaSolver*) {
    if (failFrame < 0) failFrame = engine->frameCount();
  });
  input->Tap(sling->transform().position().xy());
  RunFrames(1);
  ASSERT_EQ(sling->throwns().size(), 1u);
  Handle<IngredientPiece> piece = sling->throwns().begin()->second;
  // The last frame on which some of the piece could still be seen.
  const float top = View().y + View().height;
  int64_t seenFrame = -1;
  for (int i = 0; i < 180 && failFrame < 0; ++i) {
    if (IngredientPiece* p = piece.get(); p && p->view()->bounds().y < top) seenFrame = engine->frameCount();
    RunFrames(1);
  }
  ASSERT_GE(failFrame, 0) << "the miss never failed the table";
  EXPECT_GT(failFrame, seenFrame) << "the table failed while the piece was still on screen";
  EXPECT_LE(failFrame - seenFrame, 3) << "the failure comes late after the piece left the view";
}

// A throw starts in the pouch, where the loaded ingredient sits, and rises out of it: in
// front of the ingredient loaded next, behind the pouch's front lip.
TEST_F(TableLook, AThrownPieceLeavesFromThePouch) {
  PlayLevel("LevelPacks/LevelPack_01", 0);
  RunFrames(70);
  auto* sling = Resolve<User::Slingshot>();
  auto* queue = Resolve<IngredientQueue>();
  input->Tap(sling->transform().position().xy());
  RunFrames(1);  // the throw and its first physics step
  ASSERT_EQ(sling->throwns().size(), 1u);
  IngredientPiece* piece = sling->throwns().begin()->second.get();
  ASSERT_TRUE(piece);
  const Vector3 at = piece->transform().position(), pouch = queue->view->transform().position();
  EXPECT_NEAR(at.x, pouch.x, 1e-4);
  EXPECT_GE(at.y, pouch.y) << "the piece starts below the pouch";
  EXPECT_LT(at.y, pouch.y + 0.25f) << "the piece starts above the pouch";
  const int order = piece->view()->sortingOrder;
  EXPECT_GT(order, queue->view->sortingOrder);
  EXPECT_LT(order, scene().Find("Pouch")->GetComponent<SpriteRenderer>()->sortingOrder);
}

// The plates of the upcoming ingredients stand in the counter's tray (a rounded box on the
// counter art's left, x 50..590 and y 128..362 of its 1080 x 520 viewBox), clear of the
// turntable.
TEST_F(TableLook, TheUpcomingPlatesSitInTheCountersTray) {
  PlayLevel("LevelPacks/LevelPack_01", 0);
  RunFrames(70);
  const Rect counter = scene().Find("Counter")->GetComponent<SpriteRenderer>()->bounds();
  const Rect tray{counter.x + counter.width * 50 / 1080, counter.y + counter.height * (1 - 362.0f / 520),
                  counter.width * 540 / 1080, counter.height * 234 / 520};
  Transform* table = Resolve<PizzaZone>()->turntable();
  const float tableRadius = table->gameObject()->GetComponent<SpriteRenderer>()->localSize().x / 2;
  Transform& queue = Resolve<IngredientQueue>()->transform();
  int plates = 0;
  for (int i = 0; i < queue.childCount(); ++i) {
    GameObject* slot = queue.GetChild(i)->gameObject();
    if (slot->name != "StackSlot") continue;
    ++plates;
    const Rect plate = slot->GetComponent<SpriteRenderer>()->bounds();
    EXPECT_TRUE(tray.Contains({plate.x, plate.y}) && tray.Contains({plate.x + plate.width, plate.y + plate.height}))
        << "plate " << plates << " at (" << plate.center().x << ", " << plate.center().y << ") is outside the tray";
    EXPECT_GT((plate.center() - table->position().xy()).Length() - plate.width / 2, tableRadius)
        << "plate " << plates << " lies over the turntable";
  }
  EXPECT_GE(plates, 1);
}

// At rest after its fly-in the preview (the loaded sort's whole drawing) is hidden behind
// the pouch: the picture is the same with and without it, for every sort.
TEST_F(TableLook, TheWaitingPreviewHidesBehindThePouch) {
  RenderSettings settings;
  settings.headless = true;
  settings.drawEveryFrame = false;
  RenderSystem renderer(*engine, settings);
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  PlayLevel("LevelPacks/LevelPack_01", 0);
  RunFrames(70);
  auto* queue = Resolve<IngredientQueue>();
  auto draw = [&] {
    renderer.DrawFrame();
    auto img = renderer.ReadPixels();
    renderer.Present();
    return img ? img->rgba : std::vector<uint8_t>{};
  };
  auto resources = IngredientResourceInstaller::Load("IngredientResources");
  ASSERT_TRUE(resources);
  for (auto& set : resources->spriteSets) {
    queue->view->SetSprite(set.Sliced);
    queue->preview->SetSprite(set.Whole);
    queue->preview->transform().SetPosition(queue->slingPoint);
    queue->preview->SetEnabled(true);
    const auto with = draw();
    queue->preview->SetEnabled(false);
    const auto without = draw();
    ASSERT_EQ(with.size(), without.size());
    ASSERT_FALSE(with.empty());
    int differ = 0;
    for (size_t i = 0; i < with.size(); i += 4)
      differ += with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
    EXPECT_EQ(differ, 0) << "the whole " << set.key << " shows around the pouch";
  }
}

}  // namespace
}  // namespace QV
