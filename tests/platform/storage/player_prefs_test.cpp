/*
 * Checks when and where the process-wide PlayerPrefs opens its store: in the persistent data
 * directory on first use, again after Close, or wherever Open points it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/application.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/player_prefs.h"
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

}  // namespace
}  // namespace QV
