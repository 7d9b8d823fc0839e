/*
 * Checks where the caches live and how old ones leave the data directory. The first tests call
 * DefaultCacheDir and MoveCaches directly, with environment variables swapped by Env and small
 * files written by Put and read back by Get. The last one goes through RunGame and reads the
 * result from the log and the disk.
 */
#include "app/user_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/launcher.h"
#include "app/options.h"
#include "platform/engine/engine.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace QV::App {
namespace {

// The folders come first because an ofstream does not create them. The stream is a temporary, so
// the file is closed and complete on return.
void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}
// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string Get(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An environment variable set for one scope.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    // The old value is copied, since the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null removes the variable, while "" sets it to an empty value; the cases below use both.
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~Env() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char* name_;
  // Empty when the variable was not set before, so the destructor removes it again instead of
  // leaving it blank.
  std::optional<std::string> old_;
};

TEST(UserDirs, TheCacheDirectoryFollowsTheDesktopsRule) {
  struct Case {
    const char *xdg, *home, *expected;
  };
  const Case cases[] = {
      {"/x/cache", "/home/p", "/x/cache/pizzasling"},
      {"relative/cache", "/home/p", "/home/p/.cache/pizzasling"},  // a relative one is to be ignored
      {"", "/home/p", "/home/p/.cache/pizzasling"},
      {nullptr, "/home/p", "/home/p/.cache/pizzasling"},
  };
  for (const Case& c : cases) {
    Env xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(DefaultCacheDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(UserDirs, OldCachesMoveOnceAndTheStoredDataStays) {
  Testing::TempDir root;
  const fs::path data = root.File("data"), cache = root.File("cache");
  Put(data / "sprite_cache" / "a.px", "old picture");
  Put(data / "remote_config.cache.json", "{\"old\": 1}");
  Put(data / "prefs.sqlite", "progress");
  Put(data / "daily.dat", "daily");
  Put(cache / "remote_config.cache.json", "{\"new\": 1}");  // a later version's own

  const auto lines = MoveCaches(data.string(), cache.string());
  // Stops the test here if a line is missing, as both are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("sprite_cache :: moved from " + data.string() + " to " + cache.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("remote_config.cache.json :: an older copy in " + data.string() + " removed"), std::string::npos)
      << lines[1];
  EXPECT_EQ(Get(cache / "sprite_cache" / "a.px"), "old picture");
  EXPECT_EQ(Get(cache / "remote_config.cache.json"), "{\"new\": 1}") << "the newer copy wins";
  EXPECT_FALSE(fs::exists(data / "sprite_cache"));
  EXPECT_FALSE(fs::exists(data / "remote_config.cache.json"));
  EXPECT_EQ(Get(data / "prefs.sqlite"), "progress");
  EXPECT_EQ(Get(data / "daily.dat"), "daily");

  EXPECT_TRUE(MoveCaches(data.string(), cache.string()).empty()) << "moved once";
  EXPECT_TRUE(MoveCaches(data.string(), data.string()).empty()) << "one folder for both: nothing to move";
}

// The launcher's part: the caches go where --cache-dir says, the old ones follow, logged; a
// run given only a data directory keeps everything in it.
TEST(UserDirs, ARunTakesItsCachesToTheCacheDirectory) {
  Testing::TempDir root;
  const fs::path data = root.File("data"), cache = root.File("cache");
  Put(data / "sprite_cache" / "a.px", "old picture");
  Options opt;
  opt.headless = true;
  // Three frames are enough: the caches are dealt with at the start, and the run then ends by
  // itself.
  opt.frames = 3;
  opt.dataDir = data.string();
  opt.cacheDir = cache.string();
  opt.resources = Testing::ResourcesDir();
  GameSetup setup;
  // The number has to match firstScene below; the scene itself is left empty.
  setup.registerScenes = [](Engine& engine) { engine.RegisterScene(7, "test", [](Scene&) {}); };
  setup.firstScene = 7;
  ASSERT_EQ(RunGame(opt, "pizzasling", setup), 0);
  // No log file is set in the options, so the log is in the data directory under the program's
  // name.
  const std::string log = Get(data / "pizzasling.log");
  EXPECT_NE(log.find("Launcher :: cache :: sprite_cache :: moved from " + data.string()), std::string::npos) << log;
  EXPECT_NE(log.find(":: cache " + cache.string() + " ::"), std::string::npos) << log;
  EXPECT_EQ(Get(cache / "sprite_cache" / "a.px"), "old picture");

  // The second run gets a new data directory as well, so nothing from the first can affect it; its
  // log must name that directory as the cache.
  opt.cacheDir.clear();
  opt.dataDir = root.File("alone");
  ASSERT_EQ(RunGame(opt, "pizzasling", setup), 0);
  EXPECT_NE(Get(root.File("alone/pizzasling.log")).find(":: cache " + root.File("alone") + " ::"), std::string::npos);
}

}  // namespace
}  // namespace QV::App
