#pragma once
// The pack game's table outcome: a solved table locks input and starts the level's extra
// mode (which ends in the next table); a failed one locks input, rewinds the queue to the
// piece that failed, vibrates, sounds the miss, counts the failure for the ad policy and,
// 0.4 x the miss clip's length later, opens the restoration screen. A paid continue
// (FailRestored) listens to the table again. In a development build it draws two debug
// buttons: "Skip" (the table counts as solved) and "Show level up".
#include <memory>
#include <string>

#include "audio/audio_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/di/injectable.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "progress/i_leveling_facade.h"

namespace QV {

class IngredientQueue;
class IPizzaSolver;
namespace Input {
class IInputLocker;
}

class PizzaTableInstaller : public Component, public Installer {
  PZ_INJECTABLE(PizzaTableInstaller, Method(&PizzaTableInstaller::Prepare),
                Method(&PizzaTableInstaller::PlayStartupSound, Injection::Id{}, SOUND_TYPE::START_UP))

 public:
  // How long after a failure the restoration screen opens, in lengths of the miss clip.
  static constexpr float kRestorationDelay = 0.4f;

  // Scene data.
  std::string restorationScreenName = "restoration";
  Handle<IngredientQueue> queue;
  Rect skipButtonRect{20, 960, 300, 80};  // design canvas, top left, y down

  void InstallBindings(DiContainer& c) override;
  // Injection methods, in this order.
  void Prepare(IPizzaSolver* _pizza, Input::IInputLocker* _locker);
  void PlayStartupSound(AudioPlayer* _player, AudioClipRef _clip);

  // The solver's success: lock input and start the level's extra mode.
  void SwitchToAdditionalMode(IPizzaSolver* _pizza);
  // The solver's failure; _failedIndex is the queue position to resume from, -1 for none.
  void EpicFail(int _failedIndex, IPizzaSolver* _pizza);
  // A continue was paid: listen to the table again.
  void FailRestored();

  void Update() override;
  void OnDestroy() override;

 private:
  void Listen(IPizzaSolver* _pizza);
  void Leave();
  void OpenRestoration();
  void DrawDebugButtons();

  Input::IInputLocker* locker = nullptr;  // kept from Prepare
  DiContainer* container_ = nullptr;      // the scene container
  Handle<IPizzaSolver> solver_;           // the solver listened to, while it is
  const void* solvedTable_ = nullptr;     // the table "Table solved" was last logged for
  // The facade the "Show level up" button presented through, kept until its screen is gone.
  std::unique_ptr<States::Ranking::ILevelingFacade> debugLeveling_;
};

}  // namespace QV
