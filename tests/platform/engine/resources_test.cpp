/*
 * Checks loading, caching and listing of resources against a small folder written for each test.
 * Paths are given without extension and relative to the root, which the fixture points at its own
 * folder and then puts back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/resources.h"
#include "support/fixture.h"

namespace QV {
namespace {

struct ResourcesTest : Testing::EngineTest {
  ResourcesTest() {
    Put("Levels/Level_02.json", R"({"reward": 2})");
    Put("Levels/Level_01.json", R"({"reward": 1})");
    Put("Levels/broken.json", "{ nope");
    Put("ranks.txt", "1 10\n2 30\n");
    Put("secret.json", "{}");
    Resources::SetRoot(root.File("res"));
  }
  // The root is shared by the whole process, so it is restored for later tests. This body runs
  // before the root member is destroyed.
  ~ResourcesTest() override { Resources::SetRoot(Testing::ResourcesDir()); }
  void Put(const std::string& rel, const std::string& text) {
    std::filesystem::path file = std::filesystem::path(root.File("res")) / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  Testing::TempDir root;
};

TEST_F(ResourcesTest, JsonAndTextByPathCachedAndAbsentWhenMissingOrMalformed) {
  auto a = Resources::LoadJson("Levels/Level_01");
  ASSERT_TRUE(a);
  EXPECT_EQ((*a)["reward"], 1);
  // Compares pointers, so the second load must return the very same object, not an equal one.
  EXPECT_EQ(Resources::LoadJson("Levels/Level_01"), a) << "cached";
  EXPECT_EQ(Resources::LoadJson("Levels/Level_09"), nullptr);
  EXPECT_EQ(Resources::LoadJson("Levels/broken"), nullptr);
  EXPECT_TRUE(log.Contains("Resources :: Levels/broken :: malformed JSON"));
  Put("Deep/deep.json", R"({"reward": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  EXPECT_EQ(Resources::LoadJson("Deep/deep"), nullptr);
  EXPECT_TRUE(log.Contains("Resources :: Deep/deep :: malformed JSON :: nested deeper than 64 levels"));
  EXPECT_EQ(Resources::LoadText("ranks"), std::optional<std::string>("1 10\n2 30\n"));
  EXPECT_FALSE(Resources::LoadText("nothing"));
}

TEST_F(ResourcesTest, FolderListingIsSortedAndPathsStayInsideTheFolder) {
  // The fixture writes Level_02 before Level_01, so the order has to come from sorting. The broken
  // file is listed too, as listing does not parse.
  EXPECT_EQ(Resources::List("Levels"), (std::vector<std::string>{"Levels/Level_01", "Levels/Level_02", "Levels/broken"}));
  EXPECT_TRUE(Resources::List("Nothing").empty());
  // The fixture did write secret.json at this place, so null means that the path was refused, not
  // that the file was absent.
  EXPECT_EQ(Resources::LoadJson("Levels/../secret"), nullptr);
  EXPECT_EQ(Resources::LoadJson("/etc/passwd"), nullptr);
  // Taken from the path alone: no Level_07 exists.
  EXPECT_EQ(Resources::NameOf("Levels/Level_07"), "Level_07");
}

}  // namespace
}  // namespace QV
