// Every level of every pack is played by the bot at a zero miss rate and must be solved
// without a failure within its time: a level the bot cannot solve is a data error.
#include <gtest/gtest.h>

#include "app/autoplay_bot.h"
#include "gameplay/pizza_zone.h"
#include "level_design/level_pack_asset.h"
#include "level_design/i_pizza.h"
#include "progress/i_level_owner.h"
#include "platform/engine/game_object.h"
#include "platform/input/input_system.h"
#include "platform/sdk/ads_overlay.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

struct Solvability : Testing::TableSceneTest {};

TEST_F(Solvability, EveryLevelOfEveryPack) {
  std::vector<std::pair<std::string, int>> levels;
  for (std::string path = "LevelPacks/LevelPack_01"; !path.empty();) {
    auto pack = LevelDesign::LevelPackAsset::Load(path);
    ASSERT_TRUE(pack) << path;
    for (int i = 0; i < int(pack->levels.size()); ++i) levels.push_back({path, i});
    path = pack->nextPackPath;
    if (levels.size() > 200) break;  // a cycle of packs
  }
  ASSERT_GE(levels.size(), 16u);

  GameObject* botObject = engine->persistentScene().CreateObject("bot");
  botObject->AddComponent<App::AutoplayBot>(0.0, 7u, [this](Vector2 world) { input->Tap(world); })
      ->SetHold([this](Vector2 world) { input->Press(world); }, [this] { input->Release(); });
  // A slow run lets the ad stand-ins get ready, and an interstitial may come up after a
  // rank-up: it is closed as soon as it may be (the bot waits while it shows).
  auto closeAd = [this] {
    if (auto* ad = Sdk::AdOverlay::Find(); ad && ad->showing() && ad->closeOffered())
      input->Queue({InputAction::Kind::Tap, InputAction::Target::Screen, ad->closeScreenPoint(), {}});
  };
  auto* zone = Resolve<PizzaZone>();
  int solved = 0, failed = 0;
  zone->PizzaDidFinishedWithSuccess().Subscribe([&](IPizzaSolver*) { ++solved; });
  zone->PizzaDidFinishedWithFail().Subscribe([&](int, IPizzaSolver*) { ++failed; });

  bool jump = true;
  for (auto& [pack, stage] : levels) {
    // The pack flow builds the next level after a solved one (and its cheese board, if it
    // has one); jump only after trouble.
    if (jump) PlayLevel(pack, stage);
    auto expected = LevelDesign::LevelPackAsset::Load(pack)->levels[size_t(stage)].get();
    for (int wait = 0; Resolve<ILevelOwner>()->CurrentLevel() != expected && wait < 600; ++wait) RunFrames(1);
    ASSERT_EQ(Resolve<ILevelOwner>()->CurrentLevel(), expected) << pack << " level " << stage + 1 << " never started";
    auto* level = Resolve<ILevelOwner>()->CurrentLevel();
    int spots = 0;
    for (auto* p : level->Table()->PizzaList()) spots += int(p->Ingredients().size());
    const int budget = 60 * (20 + 4 * spots);  // frames: a generous human pace
    int before = solved, failedBefore = failed, frames = 0;
    while (solved == before && frames < budget) {  // after a failure, play on from the rewind
      DismissScreens();  // a promotion's screen, pressed away
      closeAd();
      RunFrames(1);
      ++frames;
    }
    EXPECT_EQ(failed, failedBefore) << pack << " level " << stage + 1 << " failed";
    EXPECT_EQ(solved, before + 1) << pack << " level " << stage + 1 << " not solved in " << budget << " frames";
    jump = solved != before + 1;
  }
}

}  // namespace
}  // namespace QV
