#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/application.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/store_on_disk.h"
#include "support/fixture.h"

namespace QV {
namespace {

TEST(PlayerPrefsTest, OpensInThePersistentDataDirectoryOnFirstUse) {
  Testing::TempDir dir;
  const std::string before = Application::persistentDataPath();
  Application::SetPersistentDataPath(dir.path());
  // Drops a store left open by earlier code, so the next use has to open one in the new directory.
  PlayerPrefs::Close();

  EXPECT_FALSE(PlayerPrefs::HasKey("fresh_install"));
  PlayerPrefs::SetInt("fresh_install", 1);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path()) / KeyValueStore::kFileName));

  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("fresh_install"), 1);  // opened again on this use

  // An explicit open elsewhere wins over the data directory.
  Testing::TempDir other;
  ASSERT_TRUE(PlayerPrefs::Open(other.path()));
  EXPECT_FALSE(PlayerPrefs::HasKey("fresh_install"));

  // Closed before the temporary directories go away and before the old path returns.
  PlayerPrefs::Close();
  Application::SetPersistentDataPath(before);
}

class PlayerPrefsFrameTest : public Testing::EngineTest {
 protected:
  PlayerPrefsFrameTest() { PlayerPrefs::Open(dataDir.path()); }
  ~PlayerPrefsFrameTest() override { PlayerPrefs::Close(); }
  std::filesystem::path file() const { return std::filesystem::path(dataDir.path()) / KeyValueStore::kFileName; }
};

TEST_F(PlayerPrefsFrameTest, EveryFrameCommitsAndAPausedOneWritesEverythingBeforeItEnds) {
  PlayerPrefs::SetInt("score", 10);
  RunFrames(1);
  EXPECT_TRUE(Testing::Eventually([&] { return Testing::OnDisk(file())["score"] == 10; }));

  // As the game does when the app goes to the background: a pause handler keeps its
  // record, in the frame's event step, after the store has heard of the pause.
  bool pauseNow = false;
  engine->SetStage(FrameStage::Events, [&](double) {
    if (pauseNow) Application::OnPause().Raise(true);
  });
  auto key = Application::OnPause().Subscribe([](bool paused) {
    if (paused) PlayerPrefs::SetInt("level", 7);
  });
  PlayerPrefs::SetInt("score", 11);
  pauseNow = true;
  RunFrames(1);
  // No waiting: the app may be killed in the background right after this frame.
  auto disk = Testing::OnDisk(file());
  EXPECT_EQ(disk["level"], 7);
  EXPECT_EQ(disk["score"], 11);
  Application::OnPause().Unsubscribe(key);
}

}  // namespace
}  // namespace QV
