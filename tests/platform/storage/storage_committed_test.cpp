#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/storage_committed.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace QV {
namespace {

std::atomic<int> g_commits{0};
void CountCommit() { ++g_commits; }

class StorageCommittedTest : public ::testing::Test {
 protected:
  StorageCommittedTest() {
    Debug::SetEchoToStderr(false);
    g_commits = 0;
    Storage::SetCommittedHook(&CountCommit);
  }
  ~StorageCommittedTest() override {
    Storage::SetCommittedHook(nullptr);
    Debug::SetEchoToStderr(true);
  }
  Testing::TempDir dir;
  Testing::LogCapture log;
};

// The hook is what copies a browser's files out: it must follow every durable write
// and nothing else (a save with nothing to save, a write that failed).
TEST_F(StorageCommittedTest, FollowsEachDurableWriteOnly) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(fs::path(dir.path()) / "prefs.sqlite"));
  const int afterOpen = g_commits;
  store.SetInt("score", 25);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(g_commits, afterOpen + 1);
  ASSERT_TRUE(store.Save());  // nothing pending
  EXPECT_EQ(g_commits, afterOpen + 1);

  const std::vector<uint8_t> bytes{1, 2, 3};
  ASSERT_TRUE(WriteFileAtomic(fs::path(dir.path()) / "daily.dat", bytes));
  EXPECT_EQ(g_commits, afterOpen + 2);
  EXPECT_FALSE(WriteFileAtomic(fs::path(dir.path()) / "missing" / "daily.dat", bytes));
  EXPECT_EQ(g_commits, afterOpen + 2);
  store.Close();
}

}  // namespace
}  // namespace QV
