// Authoring tool: turns level sources (tools/levels/LevelPack_*.json, each level's pizzas
// written as pizza details texts) into the game's data assets: Tables/Table_NN,
// Levels/Level_NN and LevelPacks/LevelPack_NN. Run cache_points first: the details
// address the tipping layouts' points.
//
//   build_levels [SOURCES_DIR [RESOURCES_DIR]]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "level_design/level_pack_asset.h"
#include "level_design/level_tree_asset.h"
#include "level_design/table_asset.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;
using namespace QV;
using namespace QV::LevelDesign;

static bool WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  return WriteFileAtomic(file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

static std::string Two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

int main(int argc, char** argv) {
  fs::path sources = argc > 1 ? argv[1] : fs::path(PZ_SOURCE_RESOURCES) / ".." / "tools" / "levels";
  fs::path root = argc > 2 ? argv[2] : fs::path(PZ_SOURCE_RESOURCES);
  Resources::SetRoot(root.string());
  int levels = 0, errors = 0;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(sources))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto src = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (src.is_discarded()) {
      std::fprintf(stderr, "build_levels: %s is not valid JSON\n", file.string().c_str());
      ++errors;
      continue;
    }
    LevelPackAsset pack;
    if (src.contains("next") && src["next"].is_string()) pack.nextPackPath = src["next"].get<std::string>();
    for (auto& lv : src.at("levels")) {
      int number = lv.at("number").get<int>();
      TableAsset table;
      table.name = "Table_" + Two(number);
      table.Numberize();
      if (lv.contains("tablePattern") && lv["tablePattern"].is_number_integer())
        table.patternPath = "Patterns/Pattern_" + Two(lv["tablePattern"].get<int>());
      table.tableSpeed = lv.value("tableSpeed", 1.0f);
      for (auto& details : lv.at("pizzas")) {
        auto pizza = std::make_unique<Pizza>();
        pizza->ParseDetails(details.dump());
        if (pizza->ingredients.empty() || pizza->ingredients.front().Sort.empty()) {
          std::fprintf(stderr, "build_levels: level %d: pizza details do not fit their tipping layout\n", number);
          ++errors;
        }
        table.pizzas.push_back(std::move(pizza));
      }
      LevelTreeAsset level;
      level.levelSemantic = EnumParse<LEVEL_SEMANTIC>(lv.value("semantic", std::string("GENERIC"))).value_or(LEVEL_SEMANTIC::GENERIC);
      level.layout = EnumParse<LEVEL_LAYOUT>(lv.at("layout").get<std::string>()).value_or(LEVEL_LAYOUT::SINGLE);
      level.reward = lv.value("reward", 1);
      level.tablePath = "Tables/" + table.name;
      std::string levelPath = "Levels/Level_" + Two(table.levelNumber);
      if (!WriteText(root / (level.tablePath + ".json"), table.ToJson()) ||
          !WriteText(root / (levelPath + ".json"), level.ToJson()))
        ++errors;
      pack.levelPaths.push_back(levelPath);
      ++levels;
    }
    std::string packPath = "LevelPacks/" + file.stem().string();
    if (!WriteText(root / (packPath + ".json"), pack.ToJson())) ++errors;
    std::printf("%s: %zu levels\n", packPath.c_str(), pack.levelPaths.size());
  }
  std::printf("build_levels: %d levels written, %d errors\n", levels, errors);
  return errors ? 1 : 0;
}
