#pragma once
// Watches the daily challenge for the run's summary: each load of the daily scene is an
// attempt, solved once its reward screen opens, failed when the scene goes without it
// (time up, left, or restarted by a retry); and the stored streak, read in the menu and
// the daily scene once the daily controller exists there.
#include "app/run_stats.h"
#include "platform/engine/component.h"

namespace QV::App {

class DailyRunObserver : public Component {
 public:
  explicit DailyRunObserver(RunStats& stats) : stats_(stats) {}
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(int buildIndex);
  void ReadStreak();
  RunStats& stats_;
  bool attempt_ = false;  // the daily scene is loaded
  bool solved_ = false;   // its reward screen has opened
};

}  // namespace QV::App
