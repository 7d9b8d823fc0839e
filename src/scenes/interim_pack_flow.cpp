#include "scenes/interim_pack_flow.h"

#include <map>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "gameplay/spot_types.h"
#include "level_design/i_extra_mode.h"
#include "level_design/i_layout_solver.h"
#include "level_design/i_pizza.h"
#include "level_design/level_pack_asset.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "progress/i_game_progress_flow.h"
#include "progress/i_read_player_access.h"
#include "progress/level_pack_info_installer.h"
#include "progress/score_container.h"
#include "scenes/scenes.h"
#include "scenes/table_settings.h"
#include "services/analytics/events/fail_restored_analytics_event.h"
#include "timing/common_routine_runner.h"
#include "ui/elements/level_label.h"
#include "ui/elements/player_progress_bar.h"
#include "ui/elements/ui_pack_stage_controller.h"

namespace QV {

namespace {
// Made once, when the scene container starts: the run's first step.
struct RunStart {};
}  // namespace

void InterimPackFlowInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  if (IngredientQueue* q = queue.get()) c.Bind<IngredientQueue>().FromInstance(q).AsSingle();
  else Debug::LogError("InterimPackFlowInstaller :: no queue in the scene data");
  // Listed after the progression and before the table's objects, so the first table is
  // built from the level this step makes current.
  c.Bind<RunStart>()
      .FromMethod([](const InjectContext& ctx) {
        auto* flow = ctx.container->Resolve<IGameProgressFlow>();
        flow->ProgressPlayerFurther();
        const int start = Scenes::TakeStartLevel();  // the launcher's --level
        if (start > 1 && !StepToLevel(*flow, start))
          Debug::LogWarning(Format("Progression :: no level {0} in the pack order :: starting at level 1", start));
        return RunStart{};
      })
      .AsCached()
      .NonLazy();
  c.Bind<ITable>().FromResolveGetter<IGameProgressFlow>(&IGameProgressFlow::CurrentTable).AsTransient();
  c.Bind<std::vector<IPizza*>>()
      .FromResolveGetter<IGameProgressFlow>([](IGameProgressFlow* f) {
        ITable* table = f->CurrentTable();
        return table ? table->PizzaList() : std::vector<IPizza*>{};
      })
      .AsTransient();
  c.Bind<LevelDesign::ILayoutSolver>()
      .FromResolveGetter<IGameProgressFlow>([](IGameProgressFlow* f) -> LevelDesign::ILayoutSolver* {
        ILevelStructure* level = f->CurrentLevel();
        return level ? level->Solver() : nullptr;
      })
      .AsTransient();
  Handle<Component> self = HandleOf<Component>(this);
  c.Bind<States::AddPlayerScoreReward>()
      .FromInstance(States::AddPlayerScoreReward([this, self](int reward) {
        if (!self || !record_) return;
        record_->Write(reward);
        RefreshEvery();
      }))
      .AsSingle();
}

bool InterimPackFlowInstaller::StepToLevel(IGameProgressFlow& _flow, int _n) {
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

void InterimPackFlowInstaller::RefreshEvery() {
  for (auto* observer : container_->ResolveAll<IObserver<IReadPlayerAccess>>()) container_->Inject(observer);
}

void InterimPackFlowInstaller::CheckLevelUp() {
  const Rank held = record_->CurrentRank();
  if (record_->CurrentScore() < held.RequiredScore) return;
  const Rank next = record_->GetRankProgress().NextRank;
  if (next.Level <= held.Level) return;  // the top rank has nothing above it
  record_->Write(next);
  Debug::Log(Format("Rank up :: {0} :: {1} :: +{2} sause", next.Level, next.Title, next.Reward));
  for (auto* observer : container_->ResolveAll<IObserver<IReadPlayerAccess>>()) observer->ObservableChanged(*record_);
}

namespace {
// A handle to the solver when it is a scene object, so it is left only while it lives.
Handle<IPizzaSolver> Watch(IPizzaSolver* solver) {
  if (auto* object = dynamic_cast<Object*>(solver); object && object->alive()) return {solver, object->life()};
  return {};
}
}  // namespace

void InterimPackFlowInstaller::Prepare(IPizzaSolver* _pizza, Input::IInputLocker* _locker) {
  if (IPizzaSolver* old = solver_.get()) {
    old->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    old->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
  locker_ = _locker;
  solver_ = Watch(_pizza);
  _pizza->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver*) { OnSolved(); });
  _pizza->PizzaDidFinishedWithFail().Subscribe(this, [this](int order, IPizzaSolver*) { OnFailed(order); });
}

void InterimPackFlowInstaller::PlayStartupSound(const AudioClipRef& _clip) {
  player_->PlaySingle(_clip, 1);
  AnnounceBossLevel();
}

void InterimPackFlowInstaller::OnDestroy() {
  // Left on the solver it was made on; a zone that unloaded first took its events along.
  if (IPizzaSolver* solver = solver_.get()) {
    solver->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    solver->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
  solver_.reset();
}

void InterimPackFlowInstaller::OnFailed(int order) {
  locker_->RequestLock();
  Debug::Log(Format("Table failed :: rewind to {0}", order));
  if (order != -1) locker_->Input()->ResetTo(order);
  player_->PlaySingle(missClip_, 1);
  // No continue is offered here.
  using Services::Analytics::Events::FailRestoredAnalyticsEvent;
  if (auto fail = container_->Get<FailRestoredAnalyticsEvent>(Injection::Optional{}); fail.logger)
    fail.Log(Services::Analytics::LogKeyFormatter("game", "level", "fail"), nullptr);
  // A failed cheese board leaves the table solved: it is offered again, as a continue would.
  CommonRoutineRunner::WaitOn(this, 0.4f, [this, order] {
    locker_->RequestUnlock();
    if (order == -1 && zone_->IsSolved()) OnSolved();
  });
}

void InterimPackFlowInstaller::OnSolved() {
  locker_->RequestLock();
  ILevelStructure* level = flow_->CurrentLevel();
  if (level && level->Table())
    Debug::Log(Format("Table solved :: level {0} :: score {1}", level->Table()->LevelNumber(), score_->LevelScore()));
  // The level's extra mode: a cheese board plays first and reports success again once won,
  // with the first pizza saying STANDARD for that moment.
  LevelDesign::IExtraMode* mode = level ? level->ResolveExtra() : nullptr;
  if (mode && mode->Extras() != PIZZA_EXTRAS::STANDARD) {
    container_->Inject(mode);
    return;
  }
  // A short pause and the closing sound; an ordinary table leaves to the right, a boss
  // table to the left and with the well-done voice once it is gone.
  const bool boss = level && level->Semantic() == LEVEL_SEMANTIC::BOSS;
  CommonRoutineRunner::WaitOn(this, 0.3f, [this, boss] {
    player_->PlaySingle(closeClip_, 1);
    zone_->AnimatedDissolve({boss ? -1.0f : 1.0f, 0, 0}, [this, boss] {
      if (boss) player_->PlaySingle(wellDoneClip_, 1);
      // The level state of the table just solved, logged once the player has moved on.
      using Services::Analytics::Events::LevelStateAnalyticsEvent;
      auto next = container_->Get<LevelStateAnalyticsEvent>(Injection::Optional{});
      if (flow_->ProgressPlayerFurther() != PROGRESSION_HINT::NOT_STARTED && next.logger)
        next.Log(Services::Analytics::LogKeyFormatter("game", "level", "next"));
      CheckLevelUp();
      BuildTable();
    });
  });
}

void InterimPackFlowInstaller::BuildTable() {
  container_->Inject(placer_);
  container_->Inject(queue.get());
  container_->Inject(highlight_);
  container_->Inject(zone_);
  RefreshUILabels();
  AnnounceBossLevel();
}

void InterimPackFlowInstaller::RefreshUILabels() {
  // The new level, stage, score and rank progress, in that order; a scene without one of
  // the widgets skips it.
  if (auto* label = container_->TryResolve<UI::Elements::LevelLabel>()) container_->Inject(label);
  if (auto* stages = container_->TryResolve<UI::Elements::UIPackStageController>()) container_->Inject(stages);
  container_->Inject(score_);
  if (auto* bar = container_->TryResolve<UI::Elements::PlayerProgressBar>()) container_->Inject(bar);
}

void InterimPackFlowInstaller::AnnounceBossLevel() {
  ILevelStructure* level = flow_->CurrentLevel();
  if (!level || level->Semantic() != LEVEL_SEMANTIC::BOSS) return;
  AudioPlayer* player = player_;
  AudioClipRef clip = bossOpenClip_;
  CommonRoutineRunner::WaitOn(this, 0.1f, [player, clip] { player->PlaySingle(clip, 1); });
}

}  // namespace QV
