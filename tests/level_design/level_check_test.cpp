// Level data is checked where it is read: each rule names the file and the member, a bad
// level is left out of its pack, and the walk through the packs skips packs that have no
// playable level and always ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "level_design/level_check.h"
#include "level_design/level_pack_asset.h"
#include "level_design/level_tree_asset.h"
#include "level_design/table_asset.h"
#include "platform/core/format.h"
#include "platform/engine/resources.h"
#include "support/fixture.h"

namespace QV::LevelDesign {
namespace {

namespace fs = std::filesystem;

// A resources folder with the shipped layouts, extras and one pattern, and levels of our own.
class LevelFiles : public Testing::EngineTest {
 protected:
  LevelFiles() {
    fs::path src = Testing::ResourcesDir();
    for (const char* dir : {"Layouts", "Pizzas/Extras"}) {
      // The folder must exist first, since fs::copy does not create the parents of its target.
      fs::create_directories(fs::path(root.path()) / dir);
      for (auto& e : fs::directory_iterator(src / dir)) fs::copy(e.path(), fs::path(root.path()) / dir / e.path().filename());
    }
    // The only pattern in this root, so a table that names any other one fails to load.
    Put("Patterns/Pattern_01.json", ReadShipped("Patterns/Pattern_01.json"));
    Resources::SetRoot(root.path());
  }
  // This body runs before the member root is destroyed, so the resources point back at the shipped
  // folder while the temporary one still exists.
  ~LevelFiles() override { Resources::SetRoot(Testing::ResourcesDir()); }

  // Stream buffer iterators keep the whitespace, so the copy has the same text as the shipped
  // file.
  static std::string ReadShipped(const std::string& file) {
    std::ifstream in(fs::path(Testing::ResourcesDir()) / file);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the next load.
  void Put(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(root.File(file)).parent_path());
    std::ofstream(root.File(file)) << text;
  }
  // A table of one pizza whose members can be replaced, and a level that plays it.
  static std::string Table(const std::string& pizzaMembers = "", const std::string& sort = "olive") {
    // The extra members go in after the defaults and must start with a comma. A replaced member
    // therefore stands twice in the object, as in "scale": 0.5 and later "scale": 0, and the tests
    // rely on the last one being read.
    return R"({"Pattern": null, "levelNumber": 1, "tableSpeed": 1, "pizzas": [{"speed": 1, "scale": 0.5,
              "pattern": "Patterns/Pattern_01", "baseType": "CHEESE", "extras": "STANDARD",
              "ingredients": [{"Sort": ")" + sort + R"(", "Point": [0, -1.8]}])" + pizzaMembers + "}]}";
  }
  // The table takes the level's name, so levels made here never share one; the layout is always
  // SINGLE, and a test that needs another writes its level file itself.
  void Level(const std::string& name, const std::string& table) {
    Put("Tables/" + name + ".json", table);
    Put("Levels/" + name + ".json", R"({"levelSemantic": "GENERIC", "Layout": "SINGLE", "table": "Tables/)" + name +
                                        R"(", "reward": 1})");
  }

  Testing::TempDir root;
};

TEST_F(LevelFiles, ABadTableIsLoggedWithItsPathAndTheMemberAndWhy) {
  struct Case {
    std::string table, line;
  };
  const std::string prefix = "TableAsset :: Tables/T :: malformed :: ";
  // Each line gives the path of the member, with indices from 0, and then the reason. The speed
  // 1e39 is a valid JSON number but is above the largest float, about 3.4e38, so it is reported as
  // not finite rather than out of range.
  const Case cases[] = {
      {Table(R"(, "scale": 0)"), "pizzas[0].scale :: 0 is outside [0.01, 10]"},
      {Table(R"(, "scale": "0.5")"), "pizzas[0].scale :: not a number"},
      {Table(R"(, "speed": 1e39)"), "pizzas[0].speed :: not finite"},
      {Table(R"(, "ingredients": [])"), "pizzas[0].ingredients :: needs at least 1 entries"},
      {Table(R"(, "ingredients": [{"Sort": "olive", "Point": [0]}])"), "pizzas[0].ingredients[0].Point :: not a point [x, y] or [x, y, z]"},
      {Table(R"(, "ingredients": [{"Sort": "", "Point": [0, 0]}])"), "pizzas[0].ingredients[0].Sort :: not a non-empty string"},
      {Table(R"(, "baseType": "PEPPER")"), "pizzas[0].baseType :: unknown value 'PEPPER'"},
      {Table(R"(, "pattern": "Patterns/Pattern_99")"), "pizzas[0].pattern :: Patterns/Pattern_99 does not load"},
      {R"({"levelNumber": 1, "pizzas": []})", "pizzas :: needs at least 1 entries"},
      {R"({"levelNumber": 1, "pizzas": [7]})", "pizzas[0] :: not an object"},
      {R"({"levelNumber": 99999999999, "pizzas": []})", "levelNumber :: 99999999999 is outside [0, 999999]"},
      {R"([1, 2])", "levelNumber :: its parent is not an object"},
  };
  // All cases reuse the one file Tables/T.json, so each needs its own root name to be read afresh:
  // case 0 adds one slash to the path, case 1 two, and so on.
  for (auto& c : cases) {
    SCOPED_TRACE(c.table);
    Put("Tables/T.json", c.table);
    // Without this a line from an earlier case could satisfy the check below.
    log.Clear();
    // The same folder under a new name: loaded assets are kept per root.
    Resources::SetRoot(root.path() + std::string(size_t(&c - cases) + 1, '/'));
    EXPECT_EQ(TableAsset::Load("Tables/T"), nullptr);
    // The failure message shows the last logged line, and looks first whether there is one,
    // because back() on an empty list is undefined.
    EXPECT_TRUE(log.Contains(prefix + c.line)) << (log.lines().empty() ? "no line" : log.lines().back());
  }
}

TEST_F(LevelFiles, ALevelThatDoesNotLoadIsLeftOutOfItsPack) {
  Level("Good", Table());
  Level("Bad", Table(R"(, "scale": -1)"));
  // The table is good here, so the layout, removed on the next line, is the only reason for this
  // level to fail.
  Put("Levels/NoLayout.json", R"({"levelSemantic": "GENERIC", "Layout": "ORBIT", "table": "Tables/Good", "reward": 1})");
  fs::remove(root.File("Layouts/ORBIT.json"));
  // Levels/Gone has no file at all. The good level stands between bad ones, so loading must go on
  // after a failure as well as start with one.
  Put("LevelPacks/P.json", R"({"NextPack": null, "levels": ["Levels/Bad", "Levels/Good", "Levels/NoLayout", "Levels/Gone"]})");
  auto pack = LevelPackAsset::Load("LevelPacks/P");
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->levels.size(), 1u);
  EXPECT_EQ(pack->levels[0]->path, "Levels/Good");
  EXPECT_TRUE(log.Contains("LevelTreeAsset :: Levels/Bad :: malformed :: table :: Tables/Bad does not load"));
  EXPECT_TRUE(log.Contains("LevelTreeAsset :: Levels/NoLayout :: malformed :: Layout :: Layouts/ORBIT does not load as ORBIT"));
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/P :: level Levels/Gone left out"));
}

// Makes three separate sprites with the same name, so a test can take one drawing away without
// touching the others.
SpriteSetToKeyBinding Set(const std::string& key) {
  auto drawing = [&] {
    auto s = std::make_shared<Sprite>();
    s->name = key;
    return s;
  };
  return {key, drawing(), drawing(), drawing()};
}

Skin SkinOf(PIZZA_BASE base, int slices) {
  Skin skin{base, {}};
  for (int i = 0; i < slices; ++i) skin.Slices.push_back(std::make_shared<Sprite>());
  return skin;
}

TEST_F(LevelFiles, WhatTheSceneHoldsDecidesWhetherALevelIsPlayable) {
  // The level loads without fault; whether it can be played depends only on the sets, skins and
  // view count given to the check.
  Level("L", Table());
  auto level = LevelTreeAsset::Load("Levels/L");
  ASSERT_NE(level, nullptr);
  SpriteSetToKeyBinding noStroke = Set("olive");
  noStroke.Stroked = nullptr;
  struct Case {
    std::vector<SpriteSetToKeyBinding> sets;
    std::vector<Skin> skins;
    int views;
    std::string why;
  };
  // The first case is playable, and each later one changes one thing in it. The last argument of
  // the check, 8, is the slices a pizza view shows, so a skin of 7 fails; 0 views cannot hold the
  // level's 1 pizza.
  const Case cases[] = {
      {{Set("olive")}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 5, ""},
      {{Set("ham")}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 5, "no sprite set for sort 'olive'"},
      {{noStroke}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 5, "the sprite set of 'olive' lacks a drawing"},
      {{Set("olive")}, {SkinOf(PIZZA_BASE::BAR_BQ, 8)}, 5, "no skin for base CHEESE"},
      {{Set("olive")}, {SkinOf(PIZZA_BASE::CHEESE, 7)}, 5, "the skin of CHEESE has 7 slices, and a pizza view shows 8"},
      {{Set("olive")}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 0, "1 pizzas, and the scene has 0 pizza views"},
  };
  for (auto& c : cases) {
    // A new check per case, because a check remembers which levels it has already reported.
    LevelCheck check(c.sets, c.skins, c.views, 8);
    EXPECT_EQ(check.WhyUnplayable(*level), c.why);
    // Clears whatever the question above may have logged, so the count below covers the two
    // Playable calls alone.
    log.Clear();
    EXPECT_EQ(check.Playable(*level), c.why.empty());
    // The second call must give the same answer but add no second line.
    EXPECT_EQ(check.Playable(*level), c.why.empty());
    if (!c.why.empty()) {  // once per check
      EXPECT_EQ(log.Count("LevelTreeAsset :: Levels/L :: unplayable :: " + c.why), 1);
    }
  }
}

// One bad entry costs its own level only; a pack with no level left is passed over on the
// way to the packs after it, and a loop of such packs ends.
TEST_F(LevelFiles, ABadEntryLeavesOutItsLevelAndAPackWithNoneIsPassedOver) {
  Level("Olive", Table());
  Put("LevelPacks/A.json", R"({"NextPack": "LevelPacks/B", "levels": [3, null, {}, "", "Levels/Olive"]})");
  Put("LevelPacks/B.json", R"({"NextPack": "LevelPacks/C", "levels": [7, "Levels/Gone"]})");
  // The same level twice is no fault: both entries are kept, so this pack has two levels.
  Put("LevelPacks/C.json", R"({"NextPack": 5, "levels": ["Levels/Olive", "Levels/Olive"]})");
  Put("LevelPacks/D.json", R"({"NextPack": "LevelPacks/E", "levels": "Levels/Olive"})");
  Put("LevelPacks/E.json", R"({"NextPack": "LevelPacks/D"})");

  auto a = LevelPackAsset::Load("LevelPacks/A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->levels.size(), 1u);
  EXPECT_EQ(a->levels[0]->path, "Levels/Olive");
  for (int i : {0, 1, 2, 3})
    EXPECT_TRUE(log.Contains(Format("LevelPackAsset :: LevelPacks/A :: levels[{0}] :: not a resource path; left out", i)));

  auto c = LevelPackAsset::Load("LevelPacks/C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->levels.size(), 2u);
  EXPECT_EQ(a->NextPack(), c) << "B has no level: the walk goes on to C";
  EXPECT_EQ(LevelPackAsset::Load("LevelPacks/B"), c) << "and so does a walk that starts at B";
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/B :: no level loads; skipped"));
  EXPECT_EQ(c->NextPack(), nullptr);
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/C :: NextPack :: not a non-empty string; no pack follows"));

  LevelCheck check({Set("olive")}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 5, 8);
  // A gives 1 level, B is passed over and C gives 2, the repeated one counted both times: 3.
  EXPECT_EQ(check.Survey("LevelPacks/A"), 3);

  // D's levels are a string and E has none, so the walk comes back to D and must stop there with
  // no pack.
  EXPECT_EQ(LevelPackAsset::Load("LevelPacks/D"), nullptr) << "D and E lead only to each other";
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/D :: levels :: not an array"));
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/E :: no level loads; skipped"));
}

TEST_F(LevelFiles, TheWalkSkipsPacksWithoutAPlayableLevelAndEndsOnALoop) {
  Level("Olive", Table());
  // This level loads, but the check below has no sprite set for ham. Its packs therefore exist and
  // are skipped by the check, not by the loader.
  Level("Ham", Table("", "ham"));
  // A -> B -> C -> A: only B's second level can be played.
  Put("LevelPacks/A.json", R"({"NextPack": "LevelPacks/B", "levels": ["Levels/Ham"]})");
  Put("LevelPacks/B.json", R"({"NextPack": "LevelPacks/C", "levels": ["Levels/Ham", "Levels/Olive"]})");
  Put("LevelPacks/C.json", R"({"NextPack": "LevelPacks/A", "levels": ["Levels/Ham"]})");
  LevelCheck check({Set("olive")}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 5, 8);
  auto a = LevelPackAsset::Load("LevelPacks/A");
  auto b = LevelPackAsset::Load("LevelPacks/B");

  // A has only the ham level; in B stage 0 is ham again and stage 1 is olive, so the place is B at
  // stage 1.
  auto place = check.Next(a, 0, "LevelPacks/A");
  EXPECT_EQ(place.pack, b);
  EXPECT_EQ(place.stage, 1);
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/A :: no playable level; skipped"));
  // After B's last level: C and A are skipped, and B's playable level comes round again.
  place = check.Next(b, 2, "LevelPacks/A");
  EXPECT_EQ(place.pack, b);
  EXPECT_EQ(place.stage, 1);
  // The loop is walked once: 0 from A, 1 from B and 0 from C.
  EXPECT_EQ(check.Survey("LevelPacks/A"), 1);

  // With no sets or skins no level is playable, so the walk must end by itself and return no pack.
  LevelCheck nothing({}, {}, 5, 8);
  EXPECT_EQ(nothing.Next(a, 0, "LevelPacks/A").pack, nullptr);
  EXPECT_EQ(nothing.Survey("LevelPacks/A"), 0);
}

TEST_F(LevelFiles, TheSurveyNamesANextPackThatDoesNotLoad) {
  Level("Olive", Table());
  Put("LevelPacks/A.json", R"({"NextPack": "LevelPacks/Nowhere", "levels": ["Levels/Olive"]})");
  LevelCheck check({Set("olive")}, {SkinOf(PIZZA_BASE::CHEESE, 8)}, 5, 8);
  // The missing next pack ends the survey but does not take away the level already counted.
  EXPECT_EQ(check.Survey("LevelPacks/A"), 1);
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/A :: next pack LevelPacks/Nowhere does not load"));
}

}  // namespace
}  // namespace QV::LevelDesign
