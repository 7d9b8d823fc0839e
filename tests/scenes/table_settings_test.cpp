// The table settings: read once over their built-in values, each bad value logged with its
// key and replaced; the scene's components take their numbers from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "navigation/scene_type.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/scenes.h"
#include "scenes/table_settings.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

namespace fs = std::filesystem;
using Scenes::TableSettings;

// A copy of the shipped resources whose scenes/table.json is `text`.
std::string ResourcesWithSettings(const Testing::TempDir& dir, const std::string& text) {
  // The copy has to come first: it creates the scenes directory the stream below writes into. In
  // the other order the stream would find no directory to open a file in, and the shipped
  // table.json would arrive afterwards.
  fs::copy(Testing::ResourcesDir(), dir.path(), fs::copy_options::recursive);
  // Opening the stream without a mode truncates the copied file, so only `text` remains. The
  // stream is a temporary, closed and flushed at the end of this statement, before a caller can
  // load the file.
  std::ofstream(dir.File("scenes/table.json")) << text;
  return dir.path();
}

struct Settings : Testing::EngineTest {};

TEST_F(Settings, TheShippedFileReadsWithoutALogLineAndMatchesTheBuiltInValues) {
  // Load() hands out one shared record; this takes a copy of it to set beside a
  // default-constructed TableSettings, which holds the built-in values.
  TableSettings shipped = TableSettings::Load();
  TableSettings builtIn;
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(shipped.slingshot.pushForce, builtIn.slingshot.pushForce);
  EXPECT_EQ(shipped.slingshot.position, builtIn.slingshot.position);
  EXPECT_EQ(shipped.stack.children, builtIn.stack.children);
  EXPECT_EQ(shipped.turntable.position, builtIn.turntable.position);
  EXPECT_EQ(shipped.turntable.onstage, builtIn.turntable.onstage);
  EXPECT_EQ(shipped.zone.size, builtIn.zone.size);
}

TEST_F(Settings, EachBadValueIsLoggedWithItsKeyAndKeepsItsBuiltInValue) {
  Testing::TempDir res;
  // The root must change before Load(), since the record is read once. Most entries break one rule
  // each. 1e39 is a valid double but exceeds the largest float, about 3.4e38, hence "not finite"
  // in the log. In touchArea one zero side is enough to reject the pair, and startsEnabled holds a
  // number where a boolean is needed.
  Resources::SetRoot(ResourcesWithSettings(res, R"({
    "pizzaViews": "5", "slicesPerPizza": 0,
    "slingshot": { "pushForce": -3, "position": [1e39, 0], "touchArea": [5, 0], "startsEnabled": 1 },
    "piece": { "box": [0, 0], "mass": 2 },
    "stack": { "children": [], "scale": 0.5 },
    "camera": 7,
    "board": { "color": "#zz" },
    "layers": { "pieces": 40, "spots": 9, "zone": 10, "touch": 11 }
  })"));
  TableSettings s = TableSettings::Load();
  TableSettings builtIn;
  EXPECT_EQ(s.pizzaViews, builtIn.pizzaViews);
  EXPECT_EQ(s.slicesPerPizza, builtIn.slicesPerPizza);
  EXPECT_EQ(s.slingshot.pushForce, builtIn.slingshot.pushForce);
  EXPECT_EQ(s.slingshot.position, builtIn.slingshot.position);
  EXPECT_EQ(s.slingshot.touchArea, builtIn.slingshot.touchArea);
  EXPECT_EQ(s.piece.box, builtIn.piece.box);
  EXPECT_EQ(s.stack.children, builtIn.stack.children);
  EXPECT_EQ(s.layers.pieces, builtIn.layers.pieces);
  // Good values beside bad ones are taken.
  EXPECT_EQ(s.piece.mass, 2);
  // 0.5 has an exact binary form, so plain equality holds after the conversion to float.
  EXPECT_EQ(s.stack.scale, 0.5f);
  // Nested keys are logged as a dotted path from the top of the file. For slingshot.startsEnabled,
  // camera and board.color these lines are the only check; the others also have their values
  // compared above.
  for (const char* line : {
           "scenes/table :: pizzaViews :: not an integer; the built-in value stays",
           "scenes/table :: slicesPerPizza :: 0 is outside [1, 32]; the built-in value stays",
           "scenes/table :: slingshot.pushForce :: -3 is not > 0; the built-in value stays",
           "scenes/table :: slingshot.position :: not finite; the built-in value stays",
           "scenes/table :: slingshot.touchArea :: needs a width and a height > 0; the built-in value stays",
           "scenes/table :: slingshot.startsEnabled :: not true or false; the built-in value stays",
           "scenes/table :: piece.box :: needs a width and a height > 0; the built-in value stays",
           "scenes/table :: stack.children :: needs at least 1 entries; the built-in value stays",
           "scenes/table :: camera :: not an object; the built-in value stays",
           "scenes/table :: board.color :: not a colour \"#RRGGBB\" or \"#RRGGBBAA\"; the built-in value stays",
           "scenes/table :: layers.pieces :: 40 is outside [0, 31]; the built-in value stays",
       })
    EXPECT_TRUE(log.Contains(line)) << line;
  // Read once: a second reader gets the same record and no second line.
  EXPECT_EQ(&TableSettings::Load(), &TableSettings::Load());
  // Load() has run three times by now, once for the copy and twice for the addresses, yet the line
  // was written once.
  EXPECT_EQ(log.Count("scenes/table :: pizzaViews :: not an integer; the built-in value stays"), 1);
  // The root is set through a static call and would outlast this test, so it goes back to the
  // shipped resources while the temporary directory still exists.
  Resources::SetRoot(Testing::ResourcesDir());
}

// The scene's components follow the data: moving the slingshot and the stack in the file
// moves the throw, the fly-in's end and the drop-in, with no second copy to forget.
struct SettingsInScene : Testing::EngineTest {};

TEST_F(SettingsInScene, TheQueueAndTheSlingshotTakeTheirPositionsAndForceFromTheFile) {
  Testing::TempDir res;
  // The "{}" is only a placeholder; the edited text overwrites it below, before the root is
  // switched.
  std::string root = ResourcesWithSettings(res, "{}");
  std::string text;
  {
    std::ifstream in(Testing::ResourcesDir() + "/scenes/table.json");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Swaps the first occurrence only, and the text must match the file's spacing exactly. ASSERT_NE
  // leaves just this lambda, so a missing text marks the test as failed without stopping it.
  auto replace = [&](const std::string& from, const std::string& to) {
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("\"position\": [0.773, -3.18]", "\"position\": [0.5, -3.0]");
  replace("\"pushForce\": 11", "\"pushForce\": 13");
  replace("[-2.15, -3.57]", "[-1.8, -2.0]");
  std::ofstream(root + "/scenes/table.json") << text;
  Resources::SetRoot(root);
  PhysicsWorld physics(*engine);
  InputSystem input(*engine);
  Scenes::RegisterAll(*engine);
  engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
  // The positions compared below are reached by animation, so both movements need these frames to
  // finish.
  RunFrames(90);
  auto* queue = scene().Find("IngredientQueue")->GetComponent<IngredientQueue>();
  auto* sling = scene().Find("Slingshot")->GetComponent<User::Slingshot>();
  EXPECT_EQ(sling->pushForce, 13);
  EXPECT_EQ(sling->transform().position(), Vector3(0.5f, -3.0f, 0));
  // The fly-in and the drop-in end there (their last frame stops a hair short).
  EXPECT_LT(Vector3::Distance(queue->preview->transform().position(), {0.5f, -3.0f, 0}), 0.02f);
  Transform* stack = &queue->stack->transform();
  EXPECT_LT(Vector3::Distance(stack->GetChild(stack->childCount() - 1)->position(), {-1.8f, -2.0f, 0}), 0.02f);
  // The engine belongs to the fixture and would otherwise outlive the local physics and input
  // objects. Ending it here lets it go while both still exist.
  engine.reset();
  Resources::SetRoot(Testing::ResourcesDir());
}

}  // namespace
}  // namespace QV
