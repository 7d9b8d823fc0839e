// Authoring tool: turns level sources (tools/levels/LevelPack_*.json, each level's pizzas
// written as pizza details texts) into the game's data assets: Tables/Table_NN,
// Levels/Level_NN and LevelPacks/LevelPack_NN. Run cache_points first: the details
// address the tipping layouts' points. A spot of a sort that the pizza's own skin prints
// (tools/levels/skin_prints.json) is refused: it would hide among the print.
//
//   build_levels [SOURCES_DIR [RESOURCES_DIR]]
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "level_design/level_pack_asset.h"
#include "level_design/level_tree_asset.h"
#include "level_design/table_asset.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;
using namespace QV;
using namespace QV::LevelDesign;

// Creates the parent folders first, so an empty resources folder needs no preparing. The span
// views the string's own bytes, so text must outlive the call.
static bool WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  return WriteFileAtomic(file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Empty when missing or refused (too large, nested too deep: said on stderr).
static std::string ReadText(const fs::path& file) {
  // Callers need no separate test for a failed read: empty text does not parse as JSON, so it ends
  // in their own error branch.
  JsonText::FileRead r = JsonText::ReadFile(file);
  if (!r.why.empty()) std::fprintf(stderr, "build_levels: %s :: %s\n", file.string().c_str(), r.why.c_str());
  return r.text;
}

// Sorts drawn into each skin's print, by base name; empty when the file is missing.
static std::map<std::string, std::set<std::string>> LoadPrints(const fs::path& file, int& errors) {
  std::map<std::string, std::set<std::string>> prints;
  // With exceptions off, bad input gives a discarded value instead of a throw. contains() is false
  // on anything but an object, so a top-level array is turned away here too.
  auto j = nlohmann::json::parse(ReadText(file), nullptr, false);
  if (j.is_discarded() || !j.contains("prints") || !j["prints"].is_object()) {
    std::fprintf(stderr, "build_levels: %s is missing or not a prints file\n", file.string().c_str());
    ++errors;
    return prints;
  }
  // Entries of the wrong type are skipped without an error. A base whose list holds no strings
  // gets no key, because prints[base] is reached only on an insert.
  for (auto& [base, sorts] : j["prints"].items())
    if (sorts.is_array())
      for (auto& sort : sorts)
        if (sort.is_string()) prints[base].insert(sort.get<std::string>());
  return prints;
}

// Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
static std::string Two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

int main(int argc, char** argv) {
  fs::path sources = argc > 1 ? argv[1] : fs::path(PZ_SOURCE_RESOURCES) / ".." / "tools" / "levels";
  fs::path root = argc > 2 ? argv[2] : fs::path(PZ_SOURCE_RESOURCES);
  // Set before any details are parsed, so that resource lookups use the same root the assets are
  // written under.
  Resources::SetRoot(root.string());
  int levels = 0, errors = 0;
  const auto prints = LoadPrints(sources / "skin_prints.json", errors);
  std::vector<fs::path> files;
  // rfind from position 0 can match only at the start, which makes it a prefix test;
  // skin_prints.json in the same folder is passed over.
  for (auto& e : fs::directory_iterator(sources))
    if (e.path().extension() == ".json" && e.path().stem().string().rfind("LevelPack_", 0) == 0) files.push_back(e.path());
  // Directory iteration has no set order; sorting keeps the processing and the printed report the
  // same between runs.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    // The ordered variant keeps keys as the source wrote them, so details.dump() below hands
    // ParseDetails the fields in that order.
    auto src = nlohmann::ordered_json::parse(ReadText(file), nullptr, false);
    if (src.is_discarded()) {
      std::fprintf(stderr, "build_levels: %s is not valid JSON\n", file.string().c_str());
      ++errors;
      continue;
    }
    LevelPackAsset pack;
    if (src.contains("next") && src["next"].is_string()) pack.nextPackPath = src["next"].get<std::string>();
    // Keys read with at() are required and throw when absent; those read with value() have
    // defaults.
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
        // A misfit is recognised from the parsed result: no ingredients, or a first one with an
        // empty sort.
        if (pizza->ingredients.empty() || pizza->ingredients.front().Sort.empty()) {
          std::fprintf(stderr, "build_levels: level %d: pizza details do not fit their tipping layout\n", number);
          ++errors;
        }
        // A crust without an entry in prints has nothing to clash with. The break reports one
        // clash per pizza, however many spots match.
        if (auto it = prints.find(EnumName(pizza->baseType)); it != prints.end())
          for (auto& ing : pizza->ingredients)
            if (it->second.count(ing.Sort)) {
              // The pizza is not in the table yet, so size() + 1 is its place counted from 1: with
              // two already stored, this one is pizza 3.
              std::fprintf(stderr, "build_levels: level %d: pizza %zu puts a %s spot on the %s crust, whose print shows %s\n",
                           number, table.pizzas.size() + 1, ing.Sort.c_str(), it->first.c_str(), ing.Sort.c_str());
              ++errors;
              break;
            }
        table.pizzas.push_back(std::move(pizza));
      }
      LevelTreeAsset level;
      // A missing or unknown semantic becomes GENERIC. The layout key must be present, but an
      // unknown name becomes SINGLE.
      level.levelSemantic = EnumParse<LEVEL_SEMANTIC>(lv.value("semantic", std::string("GENERIC"))).value_or(LEVEL_SEMANTIC::GENERIC);
      level.layout = EnumParse<LEVEL_LAYOUT>(lv.at("layout").get<std::string>()).value_or(LEVEL_LAYOUT::SINGLE);
      level.reward = lv.value("reward", 1);
      level.tablePath = "Tables/" + table.name;
      // The file number comes from table.levelNumber, while the table's name uses number from the
      // source.
      std::string levelPath = "Levels/Level_" + Two(table.levelNumber);
      // The level is written only once its table has been, and a failure of either adds one error.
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
  // Errors add up over the whole run instead of ending it at the first, and even one makes the
  // exit status 1.
  return errors ? 1 : 0;
}
