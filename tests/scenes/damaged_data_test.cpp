// Damaged designer data never aborts. Each case damages one shipped data file in a copy of
// the resources (truncated, random bytes, deep nesting, missing, a member of another type or
// left out, an out-of-range number, a reference to an asset that does not exist), builds
// the real pack scene over it and lets the bot play a few hundred frames. The run must not
// abort or hang; where the damage makes the data bad, a log line names the file; and either
// a playable level is being played or the game has asked to quit with its own status.
// The cases are generated from the shipped files at test time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/autoplay_bot.h"
#include "gameplay/pizza_zone.h"
#include "level_design/level_pack_asset.h"
#include "level_design/pizza.h"
#include "navigation/scene_type.h"
#include "platform/core/json_text.h"
#include "platform/di/scene_context.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite.h"
#include "progress/i_level_owner.h"
#include "scenes/scenes.h"
#include "scenes/table_scene.h"
#include "support/fixture.h"

namespace QV {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One data file of each kind the game reads, by its place under resources/.
const char* const kFiles[] = {
    "LevelPacks/LevelPack_01.json", "LevelPacks/LevelPack_02.json", "Levels/Level_01.json", "Levels/Level_10.json",
    "Tables/Table_01.json",         "Tables/Table_10.json",         "Layouts/SINGLE.json",  "Pizzas/Extras/STANDARD.json",
    "IngredientResources.json",     "Patterns/Pattern_01.json",     "Animators/HotSpot.json", "Animators/Tablecloth.json",
    "Animators/Clips/ClothToBoss.json", "scenes/table.json",
};

struct Case {
  std::string file;                    // under resources/
  std::string name;                    // for the test's name
  std::optional<std::string> content;  // the damaged text; none: the file is gone
  bool bad = true;                     // the damage makes the data bad: a line must name the file
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << " :: " << c.name; }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Slug(std::string s) {
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// Every member and first array element of `doc`, by JSON pointer, with a damaged copy each.
void MemberCases(const std::string& file, const json& doc, std::vector<Case>& out) {
  auto add = [&](const json::json_pointer& at, const std::string& what, const std::optional<json>& value, bool bad) {
    json copy = doc;
    if (value) copy[at] = *value;
    else copy[at.parent_pointer()].erase(at.back());
    out.push_back({file, what + at.to_string(), copy.dump(1), bad});
  };
  std::function<void(const json&, const json::json_pointer&)> walk = [&](const json& v, const json::json_pointer& at) {
    if (!at.empty()) {
      json other = v.is_string() ? json(5) : v.is_number() ? json("5") : v.is_boolean() ? json("yes")
                   : v.is_array() ? json{{"a", 1}} : v.is_object() ? json::array({1}) : json{{"x", 1}};
      add(at, "type", other, true);
      // Optional members may go: then only an abort or a hang is a fault.
      if (doc[at.parent_pointer()].is_object()) add(at, "missing", std::nullopt, false);
      // An empty list or object: an empty pizza or ingredient list must not soft-lock a table.
      if (v.is_array() && !v.empty()) add(at, "emptied", json::array(), false);
      if (v.is_object() && !v.empty()) add(at, "emptied", json::object(), false);
      if (v.is_number()) {
        add(at, "huge", json(1e39), true);  // not finite as a float: bad wherever a number is read
        add(at, "zero", json(0), false);
        add(at, "negative", json(-1), false);
      }
      if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        bool member = !s.empty() && s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
        if (s.find('/') != std::string::npos) add(at, "reference", json("Missing/Nowhere"), true);
        else if (member) add(at, "enum", json("NOT_A_MEMBER"), true);
        else add(at, "name", json("nosuchsort"), false);
      }
    }
    if (v.is_object())
      for (auto& [k, child] : v.items()) walk(child, at / k);
    if (v.is_array() && !v.empty()) walk(v[0], at / 0);
  };
  walk(doc, json::json_pointer());
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  std::mt19937 rng(20261224);
  for (const char* file : kFiles) {
    std::string text = ReadFile(fs::path(Testing::ResourcesDir()) / file);
    std::string random(256, '\0');
    for (char& c : random) c = char(rng() & 0xff);
    out.push_back({file, "truncated_half", text.substr(0, text.size() / 2)});
    out.push_back({file, "truncated_one_byte", text.substr(0, 1)});
    out.push_back({file, "empty", std::string()});
    out.push_back({file, "random_bytes", random});
    out.push_back({file, "gone", std::nullopt});
    out.push_back({file, "nested_arrays", std::string(100000, '[') + std::string(100000, ']')});
    std::string nested;
    for (int i = 0; i < 5000; ++i) nested += "{\"levels\": ";
    nested += "1" + std::string(5000, '}');
    out.push_back({file, "nested_objects", nested});
    MemberCases(file, json::parse(text), out);
  }
  // Known trouble makers, by hand: kept as regressions beside the generated ones.
  std::string table = ReadFile(fs::path(Testing::ResourcesDir()) / "scenes/table.json");
  json t = json::parse(table);
  t["pizzaViews"] = "5";
  out.push_back({"scenes/table.json", "pizzaViews_as_text", t.dump()});
  t = json::parse(table);
  t["piece"]["box"] = {0, 0};
  out.push_back({"scenes/table.json", "piece_box_without_area", t.dump()});
  // A pack whose next pack is itself: the walk through the packs must end.
  json pack = json::parse(ReadFile(fs::path(Testing::ResourcesDir()) / "LevelPacks/LevelPack_02.json"));
  pack["NextPack"] = "LevelPacks/LevelPack_02";
  out.push_back({"LevelPacks/LevelPack_02.json", "next_pack_is_itself", pack.dump(), false});
  return out;
}

// A copy of the resources made of links to the shipped files; a case replaces one link by
// its damaged file and puts the link back afterwards.
class LinkedResources {
 public:
  LinkedResources() {
    fs::path src = Testing::ResourcesDir();
    for (auto& e : fs::recursive_directory_iterator(src)) {
      fs::path to = base() / fs::relative(e.path(), src);
      if (e.is_directory()) fs::create_directories(to);
      else fs::create_symlink(fs::absolute(e.path()), to);
    }
  }
  fs::path base() const { return fs::path(dir_.path()) / "base"; }
  // A root of its own for each case: loaded assets are kept per root, so no case sees
  // another's.
  std::string NewRoot() {
    fs::path root = fs::path(dir_.path()) / ("case_" + std::to_string(next_++));
    fs::create_directory_symlink(base(), root);
    return root.string();
  }
  void Damage(const Case& c) {
    fs::path f = base() / c.file;
    fs::remove(f);
    if (c.content) std::ofstream(f, std::ios::binary) << *c.content;
  }
  void Restore(const Case& c) {
    fs::path f = base() / c.file;
    fs::remove(f);
    fs::create_symlink(fs::absolute(fs::path(Testing::ResourcesDir()) / c.file), f);
  }

 private:
  Testing::TempDir dir_;
  int next_ = 0;
};

LinkedResources& Linked() {
  static LinkedResources linked;
  return linked;
}

// A case that aborts or hangs names itself before the process ends.
std::atomic<const char*> g_case{nullptr};
void OnAbort(int) {
  const char* name = g_case.load();
  const char prefix[] = "\ndamaged-data case aborted: ";
  (void)!write(2, prefix, sizeof prefix - 1);
  if (name) (void)!write(2, name, strlen(name));
  (void)!write(2, "\n", 1);
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock lock(mu_);
          if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "\ndamaged-data case hung: %s\n", g_case.load());
            std::_Exit(3);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mu_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

class DamagedData : public Testing::EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedData, NeitherAbortsNorHangsAndNamesTheFile) {
  const Case& c = GetParam();
  std::string label = c.file + " :: " + c.name;
  g_case = label.c_str();
  auto previous = std::signal(SIGABRT, OnAbort);
  std::string root = Linked().NewRoot();
  Linked().Damage(c);
  Resources::SetRoot(root);
  Sprites::ClearCache();  // sprites are kept by path alone
  Application::ResetQuit();
  {
    Watchdog watchdog(std::chrono::seconds(20));
    PhysicsWorld physics(*engine);
    InputSystem input(*engine);
    Scenes::RegisterAll(*engine);
    GameObject* bot = engine->persistentScene().CreateObject("bot");
    bot->AddComponent<App::AutoplayBot>(0.3, 11u, [&](Vector2 world) { input.Tap(world); });
    engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
    for (int frame = 0; frame < 240 && !Application::quitRequested(); ++frame) RunFrames(1);

    // A pack that still reads as an object loses only its bad entries: the shipped levels
    // left in it, or in the packs after it, are played.
    const bool packStillReads = c.file.starts_with("LevelPacks/") && c.content && JsonText::Refusal(*c.content).empty() &&
                                json::accept(*c.content) &&
                                json::parse(*c.content).is_object();
    if (Application::quitRequested()) {
      EXPECT_FALSE(packStillReads) << "the game stopped over a bad pack entry";
      EXPECT_EQ(Application::exitStatus(), Scenes::kNoPlayableLevelStatus);
    } else {
      auto* context = SceneContext::Find(scene());
      ASSERT_NE(context, nullptr);
      auto* owner = context->container().TryResolve<ILevelOwner>();
      ASSERT_NE(owner, nullptr);
      EXPECT_NE(owner->CurrentLevel(), nullptr);
      auto* zone = context->container().TryResolve<PizzaZone>();
      ASSERT_NE(zone, nullptr);
      EXPECT_FALSE(zone->spotPoints().empty()) << "no table is being played";
    }
    engine.reset();
  }
  Linked().Restore(c);
  std::signal(SIGABRT, previous);
  g_case = nullptr;
  Application::ResetQuit();
  Resources::SetRoot(Testing::ResourcesDir());
  Sprites::ClearCache();

  if (c.bad) {
    std::string path = fs::path(c.file).replace_extension().string();
    bool named = false;
    for (auto& line : log.lines()) named = named || line.find(path) != std::string::npos;
    EXPECT_TRUE(named) << "no log line names " << path;
  }
}

// The real binary over resources with no playable level: one line says so, and the exit
// status is the game's own.
TEST(NoPlayableLevel, TheLauncherSaysSoAndExitsWithItsOwnStatus) {
  fs::path binary = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "pizzasling";
  if (!fs::exists(binary)) GTEST_SKIP() << "no " << binary;
  Case gone{"IngredientResources.json", "gone", std::nullopt};
  std::string root = Linked().NewRoot();
  Linked().Damage(gone);
  Testing::TempDir data;
  std::string command = binary.string() + " --headless --frames 60 --resources " + root + " --data-dir " + data.path() +
                        " >/dev/null 2>" + data.File("stderr.txt");
  int status = std::system(command.c_str());
  Linked().Restore(gone);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), Scenes::kNoPlayableLevelStatus);
  std::string err = ReadFile(data.File("stderr.txt"));
  EXPECT_EQ(err, "pizzasling: no level of any pack can be played; the log says why\n");
  std::string log = ReadFile(data.File("pizzasling.log"));
  EXPECT_NE(log.find("Scene :: no playable level in any pack (see the lines above) :: the game cannot start"), std::string::npos);
  EXPECT_NE(log.find("IngredientResources :: missing"), std::string::npos);
}

// Pizza details are the authoring format: the level tool fills pizzas from them. Damaged
// details, or a damaged tipping layout under them, give a pizza without places and the
// lines that say why, never an exception.
std::string ShippedDetails() {
  json pack = json::parse(ReadFile(fs::path(Testing::ResourcesDir()).parent_path() / "tools/levels/LevelPack_01.json"));
  return pack["levels"][0]["pizzas"][0].dump();
}

std::vector<Case> DetailCases() {
  std::vector<Case> out;
  for (const char* file : {"details", "Patterns/Tipping/TippingLayoutONE.json"}) {
    std::string text = file == std::string("details") ? ShippedDetails() : ReadFile(fs::path(Testing::ResourcesDir()) / file);
    out.push_back({file, "truncated_half", text.substr(0, text.size() / 2)});
    out.push_back({file, "empty", std::string()});
    out.push_back({file, "random_bytes", std::string("\x9c\xff{\"Size\": \x01\x02", 12)});
    out.push_back({file, "nested_arrays", std::string(100000, '[') + std::string(100000, ']')});
    if (file != std::string("details")) out.push_back({file, "gone", std::nullopt});
    MemberCases(file, json::parse(text), out);
  }
  return out;
}

class DamagedDetails : public Testing::EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedDetails, FillNoPlacesAndSayWhy) {
  const Case& c = GetParam();
  const bool details = c.file == "details";
  std::string text = details ? *c.content : ShippedDetails();
  std::string root = Linked().NewRoot();
  if (!details) Linked().Damage(c);
  Resources::SetRoot(root);
  LevelDesign::Pizza pizza;
  EXPECT_NO_THROW(pizza.ParseDetails(text));
  if (!details) Linked().Restore(c);
  Resources::SetRoot(Testing::ResourcesDir());
  if (!c.bad) return;
  EXPECT_TRUE(pizza.ingredients.empty() || pizza.ingredients.front().Sort.empty());
  std::string named = details ? "JSON :: " + text : "Tipping layout :: Patterns/Tipping/TippingLayoutONE";
  EXPECT_TRUE(log.Contains(named)) << "no line " << named;
}

INSTANTIATE_TEST_SUITE_P(Generated, DamagedDetails, ::testing::ValuesIn(DetailCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return Slug(info.param.file + "__" + info.param.name) + "_" + std::to_string(info.index);
                         });

INSTANTIATE_TEST_SUITE_P(Generated, DamagedData, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return Slug(info.param.file.substr(0, info.param.file.size() - 5) + "__" + info.param.name) + "_" +
                                  std::to_string(info.index);
                         });

}  // namespace
}  // namespace QV
