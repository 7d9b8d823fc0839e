#pragma once
// Watches the run for its summary: in the table scenes the tables solved and failed,
// throws, score and the level played; the time to the menu's first interactive frame; how
// long each scene load takes; from the game's run events the continues, restarts, rank-up
// screens, boss openings, cheese boards and the daily level's outcomes.
#include <chrono>
#include <string_view>
#include <vector>

#include "app/run_stats.h"
#include "gameplay/run_events.h"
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

class RunObserver : public Component, public RunEvents::IListener {
 public:
  explicit RunObserver(RunStats& stats) : stats_(stats) {}
  // Listens to the engine's scene loads and the game's run events from now on.
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void OnRunEvent(RunEvents::Kind _kind, std::string_view _detail) override;

 private:
  void Attach();
  void NoteMenu();
  RunStats& stats_;
  std::chrono::steady_clock::time_point loadStart_;
  Handle<PizzaZone> zone_;
  Handle<User::Slingshot> slingshot_;
  std::vector<int> thrown_, now_;  // the queue positions in flight or attached, ascending
  long long lastScore_ = 0;
  ILevelOwner* owner_ = nullptr;  // of the zone's scene; valid while zone_ lives
  States::ScoreContainer* score_ = nullptr;  // likewise
  // A won cheese board reports success once more for the table it follows: not a new one.
  bool boardWon_ = false;
};

}  // namespace QV::App
