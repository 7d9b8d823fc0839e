#include "gameplay/turntable_swap_system.h"

#include <map>
#include <utility>

#include "gameplay/run_events.h"
#include "level_design/i_pizza.h"
#include "level_design/level_pack_asset.h"
#include "platform/core/format.h"
#include "platform/animation/animator.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/di/di_container.h"
#include "progress/i_game_progress_flow.h"
#include "progress/i_leveling_facade.h"
#include "progress/level_pack_info_installer.h"
#include "progress/score_container.h"
#include "timing/frame_based_timer.h"
#include "ui/elements/level_label.h"
#include "ui/elements/player_progress_bar.h"
#include "ui/elements/ui_pack_stage_controller.h"

namespace QV {

namespace {
void LogBossOpen(int level) {
  Debug::Log(Format("Boss level :: open :: level {0}", level));
  RunEvents::Raise(RunEvents::Kind::BossOpened);
}
}  // namespace

void TurntableSwapSystem::OnBossDone(BossDoneAnimationStruct _bossDone) {
  animarionDuration = _bossDone.AnimationDuration();
  isBossDone = _bossDone.Play();
  if (isBossDone) Debug::Log(Format("Boss level :: done :: level {0}", levelNumber_));
}

void TurntableSwapSystem::ProgressPlayerToNextStage(Services::Analytics::Events::LevelStateAnalyticsEvent _analytics,
                                                    IGameProgressFlow* _progress) {
  const PROGRESSION_HINT hint = _progress->ProgressPlayerFurther();
  if (hint != PROGRESSION_HINT::NOT_STARTED) {
    if (_analytics.logger) _analytics.Log(Services::Analytics::LogKeyFormatter("game", "level", "next"));
  } else if (const int start = std::exchange(startLevel_, 0); start > 1 && !StepToLevel(*_progress, start)) {
    Debug::LogWarning(Format("Progression :: no level {0} in the pack order :: starting at level 1", start));
  } else if (restart_) {
    Debug::Log("Progression :: restart from level 1");
    RunEvents::Raise(RunEvents::Kind::RestartFromFirstLevel);
  }
  ITable* table = _progress->CurrentTable();
  const int number = table ? table->LevelNumber() : 0;
  // Back at the first level after the last pack.
  if (hint == PROGRESSION_HINT::FINISH && number == 1) Debug::Log("Progression :: round the packs :: level 1");
  levelNumber_ = number;
}

void TurntableSwapSystem::CheckLevelUp(BossBeginAnimationStruct _bossBegin, FrameBasedTimer* _timer,
                                       States::Ranking::ILevelingFacade* _leveling) {
  pending_.Stop();
  if (!std::exchange(firstRun_, false)) {
    PresentOrOpen(_bossBegin, _timer, _leveling, false);
    return;
  }
  // The first run comes while the scene is built, before the table's start-up unlock,
  // which would clear the lock of a boss opening or a level-up screen opened now: both
  // wait for the scene's first frame. The cloth lives exactly as long as the scene.
  _bossBegin.Hold();
  Handle<Animator> scene = HandleOf(_bossBegin.tableclothAnimator);
  // A restart came through the level-up screen of a due promotion: it is not shown again.
  const bool shown = std::exchange(restart_, false);
  pending_ = _timer->Schedule(0, [this, scene, _bossBegin, _timer, _leveling, shown]() mutable {
    if (scene) PresentOrOpen(_bossBegin, _timer, _leveling, shown);
  });
}

void TurntableSwapSystem::PresentOrOpen(BossBeginAnimationStruct& _bossBegin, FrameBasedTimer* _timer,
                                        States::Ranking::ILevelingFacade* _leveling, bool _shown) {
  if (!_leveling || !_leveling->AreRequirementsMet()) {
    if (_bossBegin.Play()) LogBossOpen(levelNumber_);
    return;
  }
  if (_shown) {
    _leveling->Apply();
    if (_bossBegin.Play()) LogBossOpen(levelNumber_);
    return;
  }
  if (isBossDone) {
    // The level-up screen follows the boss-done animation.
    pending_ = _timer->Schedule(animarionDuration, [_leveling] { _leveling->Present(); });
  } else {
    _leveling->Present();
  }
  if (_bossBegin.IsReady()) {
    // The boss opening waits until the level-up screen has been dismissed.
    _bossBegin.Hold();
    const int level = levelNumber_;
    _leveling->OnDone().Subscribe(this, [_bossBegin, level]() mutable {
      if (_bossBegin.Play()) LogBossOpen(level);
    });
  }
}

void TurntableSwapSystem::RefreshUILabels(DiContainer& _container, UI::Elements::LevelLabel* _levelLabel,
                                          UI::Elements::UIPackStageController* _uiPackControl,
                                          States::ScoreContainer* _score, UI::Elements::PlayerProgressBar* _levelBar) {
  _container.Inject(_levelLabel);
  _container.Inject(_uiPackControl);
  _container.Inject(_score);
  _container.Inject(_levelBar);
}

bool TurntableSwapSystem::StepToLevel(IGameProgressFlow& _flow, int _n) {
  // Where each pack starts in the pack order, counted from 0.
  std::map<const LevelDesign::LevelPackAsset*, int> offsets;
  int total = 0;
  auto first = LevelDesign::LevelPackAsset::Load(LevelPackInfoInstaller::kFirstPackPath);
  for (auto* pack = first.get(); pack && offsets.emplace(pack, total).second;) {
    total += int(pack->levels.size());
    auto next = pack->NextPack();
    pack = next.get();  // packs stay loaded for the run
  }
  if (_n > total) return false;
  auto position = [&] { return offsets[_flow.ActivePack()] + _flow.ActivePack()->Stage; };
  // Round the packs at most twice; levels the scene cannot play are passed over, so the
  // step that goes past the Nth from below lands on the next playable one.
  for (int at = position(), steps = 0; at != _n - 1 && steps < 2 * total; ++steps) {
    _flow.ProgressPlayerFurther();
    const int now = position();
    if (at < _n - 1 && now > _n - 1) break;
    at = now;
  }
  return true;
}

}  // namespace QV
