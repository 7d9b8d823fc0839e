#pragma once
// Watches the run for its summary: in the table scenes the tables solved and failed,
// throws, score and the level played; the time to the menu's first interactive frame; how
// long each scene load takes.
#include <chrono>
#include <set>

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
  RunStats& stats_;
  std::chrono::steady_clock::time_point loadStart_;
  Handle<PizzaZone> zone_;
  Handle<User::Slingshot> slingshot_;
  std::set<int> thrown_;
  long long lastScore_ = 0;
  ILevelOwner* owner_ = nullptr;  // of the zone's scene; valid while zone_ lives
  States::ScoreContainer* score_ = nullptr;  // likewise
};

}  // namespace QV::App
