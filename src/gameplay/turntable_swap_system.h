#pragma once
// The stage transition of the pack game: one per scene, run once when the scene is built
// and once more for every solved table (SwapTrigger), after the turntable has left.
// Its steps run in order at every injection, each with arguments resolved just before it,
// so the level-up check already sees the level the progression step made current:
//   1. the boss-done animation, when the level just solved was a boss level;
//   2. the progression step (at scene start: the run's first level, or the launcher's
//      start level);
//   3. a due promotion, and the boss opening when the new level is a boss level (held
//      behind the level-up screen when both come together); a restart has shown the
//      level-up screen already, so its first run applies the promotion without it;
//   4. the HUD widgets, so they show the new level before the table slides in.
#include "gameplay/boss_begin_animation_struct.h"
#include "gameplay/boss_done_animation_struct.h"
#include "platform/di/injectable.h"
#include "platform/engine/routine.h"
#include "services/analytics/events/level_state_analytics_event.h"

namespace QV {

class DiContainer;
class FrameBasedTimer;
class IGameProgressFlow;
namespace States {
class ScoreContainer;
namespace Ranking {
class ILevelingFacade;
}
}  // namespace States
namespace UI::Elements {
class LevelLabel;
class PlayerProgressBar;
class UIPackStageController;
}  // namespace UI::Elements

class TurntableSwapSystem {
  PZ_INJECTABLE(TurntableSwapSystem, Ctor<int, bool>(Optional{kStartLevelId}, Optional{kRestartId}), Method(&TurntableSwapSystem::OnBossDone),
                Method(&TurntableSwapSystem::ProgressPlayerToNextStage),
                Method(&TurntableSwapSystem::CheckLevelUp, Id{}, Id{}, Optional{}),
                Method(&TurntableSwapSystem::RefreshUILabels, Id{}, Optional{}, Optional{}, Id{}, Optional{}))

 public:
  // The int bound by this id is the level of the pack order the scene's first step goes
  // on to (1 or less: none).
  static constexpr const char* kStartLevelId = "start_level";
  // The bool bound by this id tells that the scene was built again after a failure.
  static constexpr const char* kRestartId = "restart";

  explicit TurntableSwapSystem(int _startLevel = 0, bool _restart = false) : startLevel_(_startLevel), restart_(_restart) {}

  // Injection methods, in this order.
  void OnBossDone(BossDoneAnimationStruct _bossDone);
  void ProgressPlayerToNextStage(Services::Analytics::Events::LevelStateAnalyticsEvent _analytics, IGameProgressFlow* _progress);
  void CheckLevelUp(BossBeginAnimationStruct _bossBegin, FrameBasedTimer* _timer, States::Ranking::ILevelingFacade* _leveling);
  void RefreshUILabels(DiContainer& _container, UI::Elements::LevelLabel* _levelLabel,
                       UI::Elements::UIPackStageController* _uiPackControl, States::ScoreContainer* _score,
                       UI::Elements::PlayerProgressBar* _levelBar);

  // Steps the progression on, round the packs if need be, to the Nth level of the pack
  // order (1: the first pack's first), counted across the packs from the first on, in a
  // scene whose first step was made. False (nothing changes) when the packs hold fewer.
  static bool StepToLevel(IGameProgressFlow& _flow, int _n);

  bool isBossDone = false;        // the latest run started the boss-done animation
  float animarionDuration = 0;    // seconds of that animation

 private:
  // The promotion check and the boss opening of one run. _shown: the level-up screen of the
  // due promotion was already shown (before a restart): it is applied without the screen.
  void PresentOrOpen(BossBeginAnimationStruct& _bossBegin, FrameBasedTimer* _timer,
                     States::Ranking::ILevelingFacade* _leveling, bool _shown);

  // The countdown that will use the latest run's facade. The container lets a facade go
  // when the next run gets its own, so the next run ends this first.
  RoutineHandle pending_;
  bool firstRun_ = true;  // the run made while the scene is built
  int startLevel_ = 0;   // taken by the first run
  bool restart_ = false;  // likewise, up to its promotion check
  int levelNumber_ = 0;  // the number of the level current after the latest run
};

}  // namespace QV
