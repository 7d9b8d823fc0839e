#pragma once
// Watches the daily challenge's stored streak for the run's summary, read in the menu and
// the daily scene once the daily controller exists there. (The daily level's outcomes come
// from the game's run events, see RunObserver.)
#include "app/run_stats.h"
#include "platform/engine/component.h"

namespace QV::App {

class DailyRunObserver : public Component {
 public:
  explicit DailyRunObserver(RunStats& stats) : stats_(stats) {}
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(int buildIndex);
  void ReadStreak();
  RunStats& stats_;
};

}  // namespace QV::App
