#pragma once
// Watches the table scenes for the run summary: tables solved and failed, throws, score,
// the level played.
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
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Attach();
  RunStats& stats_;
  Handle<PizzaZone> zone_;
  Handle<User::Slingshot> slingshot_;
  std::set<int> thrown_;
  long long lastScore_ = 0;
  ILevelOwner* owner_ = nullptr;  // of the zone's scene; valid while zone_ lives
  States::ScoreContainer* score_ = nullptr;  // likewise
};

}  // namespace QV::App
