#pragma once
// Watches the run for its summary: in the table scenes the tables solved and failed,
// throws, score and the level played; the time to the menu's first interactive frame; how
// long each scene load takes; from the game's log lines the continues, restarts, rank-up
// screens, boss openings and cheese boards.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "app/run_stats.h"
#include "platform/core/handle.h"
#include "platform/engine/component.h"

namespace QV {
class ILevelOwner;
namespace States {
class ScoreContainer;
}
class PizzaZone;
namespace User {
class Slingshot;
}
}  // namespace QV

namespace QV::App {

class RunObserver : public Component {
 public:
  explicit RunObserver(RunStats& stats) : stats_(stats) {}
  // Listens to the engine's scene loads from now on.
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Attach();
  void NoteMenu();
  // Any thread: the game's lines that mark an outcome.
  void Hear(const std::string& line);
  // Folds what the log told into the stats.
  void TakeHeard();
  RunStats& stats_;
  std::chrono::steady_clock::time_point loadStart_;
  Handle<PizzaZone> zone_;
  Handle<User::Slingshot> slingshot_;
  std::vector<int> thrown_, now_;  // the queue positions in flight or attached, ascending
  long long lastScore_ = 0;
  ILevelOwner* owner_ = nullptr;  // of the zone's scene; valid while zone_ lives
  States::ScoreContainer* score_ = nullptr;  // likewise
  int listener_ = -1;
  // Heard on any thread, taken on the main one.
  std::atomic<int> sauce_{0}, video_{0}, restarts_{0}, rankUps_{0}, bosses_{0}, boards_{0};
  std::atomic<bool> releaseInWindow_{false};
  // A won cheese board reports success once more for the table it follows: not a new one.
  std::atomic<bool> boardWon_{false};
};

}  // namespace QV::App
