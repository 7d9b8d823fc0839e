// Authoring tool: computes the ingredient places of every tipping layout
// (resources/Patterns/Tipping/TippingLayout*.json) from its circles, stores them in the
// asset, and exports the points alone beside it (SerializedLayout*.json).
//
//   cache_points [RESOURCES_DIR]
#include <cstdio>
#include <filesystem>
#include <string>

#include "gameplay/ingredient_layout_asset.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;
using namespace QV;

static bool WriteText(const fs::path& file, const std::string& text) {
  return WriteFileAtomic(file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : PZ_SOURCE_RESOURCES;
  // Needed before the loop, because Load takes a path relative to this root and without extension.
  Resources::SetRoot(root);
  fs::path dir = fs::path(root) / "Patterns" / "Tipping";
  int done = 0, failed = 0;
  std::error_code ec;
  // With an error code the iterator does not throw on a missing directory: the loop has no passes
  // and ec is reported after it.
  for (auto& entry : fs::directory_iterator(dir, ec)) {
    std::string stem = entry.path().stem().string();
    // The prefix check also keeps the exported SerializedLayout files, which lie in the same
    // directory, from being read as input.
    if (entry.path().extension() != ".json" || stem.rfind("TippingLayout", 0) != 0) continue;
    auto asset = LevelDesign::IngredientLayoutAsset::Load("Patterns/Tipping/" + stem);
    if (!asset) {
      ++failed;
      continue;
    }
    asset->CachePoints();
    std::string exportName = stem;
    // "Tipping" is seven letters long, so TippingLayout3 becomes SerializedLayout3.
    exportName.replace(0, 7, "Serialized");
    fs::path exportFile = fs::absolute(dir / (exportName + ".json"));
    Debug::Log("Will write at path :: " + exportFile.string());
    // The export is written only once the asset itself has been, and the layout counts as done
    // only if both succeed.
    bool ok = WriteText(entry.path(), asset->ToJson()) && WriteText(exportFile, asset->PointsJson());
    ok ? ++done : ++failed;
    std::printf("%s: %zu points\n", stem.c_str(), asset->points.size());
  }
  if (ec) std::fprintf(stderr, "cache_points: cannot read %s: %s\n", dir.string().c_str(), ec.message().c_str());
  std::printf("cache_points: %d layouts written, %d failed\n", done, failed);
  return failed || ec ? 1 : 0;
}
