#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "services/analytics/global_event_logger.h"
#include "support/fixture.h"

namespace QV::Services::Analytics {
namespace {

// Counts log lines from any thread (the services' own threads log too).
class LineCounter {
 public:
  LineCounter() {
    id_ = Debug::AddListener([this](LogChannel, const std::string& line) {
      std::lock_guard lock(mutex_);
      ++counts_[line];
    });
  }
  ~LineCounter() { Debug::RemoveListener(id_); }
  int Count(const std::string& line) {
    std::lock_guard lock(mutex_);
    return counts_[line];
  }

 private:
  int id_;
  std::mutex mutex_;
  std::map<std::string, int> counts_;
};

struct GlobalEventLoggerTest : Testing::EngineTest {};

// The start-up events come from the remote configuration's worker thread while the main
// thread logs its own: every event reaches the log and the services whole.
TEST_F(GlobalEventLoggerTest, LogsFromSeveralThreadsAtOnce) {
  LineCounter lines;
  GlobalEventLogger* logger = NewObject("[Event logger]")->AddComponent<GlobalEventLogger>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([logger, t] {
      for (int i = 0; i < 100; ++i) logger->Log(LogKeyFormatter("game", "ads"), EventValues{{"type", std::to_string(t)}});
    });
  for (int i = 0; i < 100; ++i) logger->Log(LogKeyFormatter("first", "open"), std::nullopt);
  for (auto& t : threads) t.join();
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(lines.Count("Analytics Event :: GAME_ADS = {\"type\":\"" + std::to_string(t) + "\"}"), 100);
  EXPECT_EQ(lines.Count("Analytics Event :: FIRST_OPEN = null"), 100);
}

}  // namespace
}  // namespace QV::Services::Analytics
