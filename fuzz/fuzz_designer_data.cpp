// Every kind of designer data, as the game reads it from the resources folder. The first
// byte picks the kind, the rest is the file. The shipped resources stand around it, so
// references to patterns, tables and layouts resolve as in the game.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "fuzz_support.h"
#include "gameplay/cheese_board_extra.h"
#include "gameplay/from_screen.h"
#include "gameplay/ingredient_layout_asset.h"
#include "gameplay/layout_asset.h"
#include "gameplay/standard_extra.h"
#include "level_design/extra.h"
#include "level_design/ingredient_resource_installer.h"
#include "level_design/level_check.h"
#include "level_design/level_pack_asset.h"
#include "level_design/level_tree_asset.h"
#include "level_design/pizza.h"
#include "level_design/table_asset.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/render/sprite.h"
#include "progress/rank.h"
#include "scenes/table_settings.h"

using namespace QV;
using namespace QV::LevelDesign;
namespace fs = std::filesystem;

namespace {

// The first input byte modulo kKinds picks the kind, and kPaths is indexed by the same number, so
// both lists must keep one order and kKinds must stay last as the count. Adding a kind changes the
// divisor, and with it what saved inputs mean.
enum Kind { kPack, kLevel, kTable, kPizzaDetails, kIngredientResources, kRanks, kSceneSettings, kLayout,
            kTippingLayout, kExtra, kClip, kAnimator, kKinds };

// Where each kind's file goes, as a resource path.
const char* const kPaths[kKinds] = {"LevelPacks/Fuzz", "Levels/Fuzz", "Tables/Fuzz", "", "Fuzz/IngredientResources",
                                    "", "scenes/Fuzz", "Layouts/Fuzz", "Patterns/Tipping/Fuzz",
                                    "Pizzas/Extras/Fuzz", "Patterns/Fuzz", "Animators/Fuzz"};

void Write(const std::string& path, std::string_view text) {
  // The root is the scratch copy that LLVMFuzzerInitialize sets, so this must not run before it.
  fs::path file = fs::path(Resources::root()) / (path + ".json");
  fs::create_directories(file.parent_path());
  Fuzz::WriteBytes(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The scene's view of a level, from the shipped sprite sets and settings.
const LevelCheck& Check() {
  // Built once, on the call from LLVMFuzzerInitialize, before an input has been written. Later
  // levels are all judged against the same sprite sets and settings.
  static const LevelCheck check = [] {
    auto res = IngredientResourceInstaller::Load("IngredientResources");
    const auto& s = Scenes::TableSettings::Load();
    return LevelCheck(res->spriteSets, res->skins, s.pizzaViews, s.slicesPerPizza);
  }();
  return check;
}

// What an asset writes of itself must read back as the same asset.
template <class Asset>
void ExpectRoundTrip(const Asset& asset, const std::string& path) {
  const std::string text = asset.ToJson();
  // A name of its own, such as "Levels/FuzzAgain", leaves the input's file as it was.
  const std::string again = path + "Again";
  Write(again, text);
  auto reread = Asset::Load(again);
  // Two outputs of ToJson are compared, not the output with the input. An input spelt differently
  // from what ToJson writes still passes, but a value lost or changed between writing and reading
  // aborts.
  if (!reread || reread->ToJson() != text) std::abort();
}

void Level(const LevelTreeAsset& level) {
  (void)Check().WhyUnplayable(level);
  // A level can load without a table, so the walk over its pizzas is conditional.
  if (ITable* table = level.Table())
    for (IPizza* pizza : table->PizzaList()) (void)pizza->Ingredients().size();
}

void Clip(const AnimationClip& clip) {
  // For a clip of length 2 these are -1, 0, 1, 2, 7 and a billion: before the start, both ends,
  // the middle, past the end and very far past it.
  for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, clip.length * 3.5f, 1e9f}) {
    Vector3 position{}, scale{1, 1, 1};
    float rotation = 0;
    clip.SampleTransform(t, position, rotation, scale);
    (void)clip.TimeAt(t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::ScratchDir();
  Application::SetPersistentDataPath(Fuzz::ScratchDir().string());
  // The root has to be set before Check() below, which loads the sprite sets and table settings
  // through it.
  Resources::SetRoot(Fuzz::ResourcesCopy());
  (void)CheeseBoardExtra::Registered();
  (void)Check();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The kind is read from data[0], which an empty input does not have.
  if (size == 0) return 0;
  // With 12 kinds, a first byte of 27 gives 27 % 12 = 3, which is kPizzaDetails.
  const Kind kind = Kind(data[0] % kKinds);
  const std::string_view text = Fuzz::AsText(data + 1, size - 1);
  const std::string path = kPaths[kind];
  // Pizza details and ranks have an empty path: they are parsed straight from the text and need no
  // file.
  if (!path.empty()) Write(path, text);

  switch (kind) {
    case kPack:
      if (auto pack = LevelPackAsset::Load(path)) {
        if (pack->levels.empty()) std::abort();  // a pack with no level does not load
        for (auto& level : pack->levels) Level(*level);
        (void)pack->ToJson();
      }
      break;
    case kLevel:
      if (auto level = LevelTreeAsset::Load(path)) {
        Level(*level);
        level->LoadSolver();
        // Solving comes before the round trip, so the level written out is the one the solver has
        // already worked on.
        if (level->Solver() && level->Table()) level->Solver()->Solve(level->Table()->PizzaList());
        (void)level->ResolveExtra();
        ExpectRoundTrip(*level, path);
      }
      break;
    case kTable:
      if (auto table = TableAsset::Load(path)) {
        if (table->pizzas.empty()) std::abort();
        ExpectRoundTrip(*table, path);
      }
      break;
    case kPizzaDetails: {
      Pizza pizza;
      pizza.ParseDetails(text);
      break;
    }
    case kIngredientResources:
      if (auto res = IngredientResourceInstaller::Load(path)) (void)res->spriteSets.size();
      break;
    case kRanks:
      // A runtime_error is an accepted way to refuse the text. An exception of another type is not
      // caught here and ends the run.
      try {
        Ranking ranking = Ranking::Parse(text);
        if (ranking.ranks.empty()) std::abort();  // an empty ladder throws
      } catch (const std::runtime_error&) {
      }
      break;
    case kSceneSettings: {
      // Load gives a settings object whatever the file holds, so these ranges must hold for
      // unreadable text too.
      const auto& s = Scenes::TableSettings::Load(path);
      if (s.pizzaViews < 1 || s.pizzaViews > 16 || s.slicesPerPizza < 1 || s.slicesPerPizza > 32) std::abort();
      break;
    }
    case kLayout:
      if (auto layout = LayoutAsset::Load(path)) {
        // Only the layout comes from the input; a shipped table gives it pizzas to solve.
        auto table = TableAsset::Load("Tables/Table_05");
        if (table) layout->Solve(table->PizzaList());
      }
      break;
    case kTippingLayout:
      if (auto layout = IngredientLayoutAsset::Load(path)) {
        (void)layout->ToJson();
        (void)layout->PointsJson();
      }
      break;
    case kExtra:
      (void)Extra::Load(path);
      break;
    case kClip:
      if (auto clip = AnimationClip::Load(path)) Clip(*clip);
      break;
    case kAnimator: {
      // One engine serves all animator inputs, so each run destroys its own object below to keep
      // the scene from growing.
      static Engine* engine = new Engine();
      GameObject* go = engine->activeScene().CreateObject("fuzz");
      auto* animator = go->AddComponent<Animator>();
      if (animator->SetController(path)) {
        // The byte that chose the kind also sets this flag: 11 (0x0B) and 23 (0x17) both select
        // the animator, but only 23 has bit 0x10 set and passes true.
        animator->SetBool("attached", data[0] & 0x10);
        animator->SetInteger("level_semantic_switch", 10);
        engine->Frame(1.0 / 60);
      }
      DestroyImmediate(go);
      break;
    }
    // Unreachable, since the remainder is below kKinds.
    case kKinds:
      break;
  }
  // The next input of this kind is written to the same path, so what this run loaded must be
  // dropped or it could be served again in place of the new file.
  Resources::ForgetShared();
  Sprites::ClearCache();
  return 0;
}
