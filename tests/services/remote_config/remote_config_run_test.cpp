#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/launcher.h"
#include "app/options.h"
#include "support/fixture.h"

namespace QV {
namespace {

std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game as the launcher runs it: whatever the remote values' source does, the
// requirements get ready and the loading scene lets the player in.
TEST(RemoteConfigRun, AHeadlessRunGetsToTheMenuWhateverTheSourceDoes) {
  Testing::TempDir dir;
  const std::string malformed = dir.File("malformed.json");
  std::ofstream(malformed) << R"({"ads_params": {"active": tr)";
  struct Case {
    std::string source;
    std::string logged;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/remote_config.json",
       "[warning] AppPlatform :: remote config :: nothing was ever fetched :: the in-app defaults are in use"},
      {"", "AppPlatform :: remote config :: fetched values activated"},  // the shipped document, cached
      {malformed, "[warning] AppPlatform :: remote config :: fetch failed :: " + malformed + " :: malformed document :: not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    App::Options opt;
    opt.headless = true;
    opt.frames = 120;
    opt.dataDir = dir.path();
    opt.logFile = dir.File("run.log");
    opt.resources = Testing::ResourcesDir();
    opt.remoteConfig = c.source;
    std::remove(opt.logFile.c_str());
    ASSERT_EQ(App::RunGame(opt, "pizzasling"), 0);
    const std::string log = Slurp(opt.logFile);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find("AppPlatform :: remote config :: requirements ready"), std::string::npos) << log;
    EXPECT_NE(log.find("NAVIGATION :: SCENE LOADED :: MAIN_SCENE"), std::string::npos) << log;
  }
  // The last run found the cache of the second.
  EXPECT_NE(Slurp(dir.File("run.log")).find("AppPlatform :: remote config :: the values fetched at "), std::string::npos);
}

}  // namespace
}  // namespace QV
