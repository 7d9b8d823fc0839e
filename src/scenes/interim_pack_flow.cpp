#include "scenes/interim_pack_flow.h"

#include <set>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "gameplay/spot_types.h"
#include "level_design/i_pizza.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "scenes/scenes.h"
#include "scenes/table_settings.h"
#include "services/remote_config/feature_option_type.h"
#include "timing/common_routine_runner.h"

namespace QV {

InterimLevelOwner::InterimLevelOwner(const LevelDesign::LevelCheck* _check) : check_(_check) {
  // The launcher's --level.
  int start = Scenes::TakeStartLevel();
  if (start > 1 && JumpToLevel(start)) return;
  if (start > 1) Debug::LogWarning(Format("InterimLevelOwner :: no level {0} in the pack order :: starting at level 1", start));
  ResetPlayerProgress();
}

void InterimLevelOwner::ResetPlayerProgress() {
  if (pack_) pack_->Clear();
  Enter(check_->Next(LevelDesign::LevelPackAsset::Load(kFirstPack), 0, kFirstPack));
}

void InterimLevelOwner::Enter(LevelDesign::LevelCheck::Place place) {
  if (!place.pack) {
    // The scene checks for a playable level before it builds the table: not reached.
    Debug::LogError("InterimLevelOwner :: no playable level");
    pack_ = nullptr;
    current_ = nullptr;
    return;
  }
  if (pack_ && pack_ != place.pack) pack_->Clear();
  pack_ = place.pack;
  pack_->WakeUp();
  current_ = pack_->Begin(place.stage);
  score_ = 0;
  current_->LoadSolver();
  Debug::Log(Format("Level :: {0} :: start", current_->Table()->LevelNumber()));
}

void InterimLevelOwner::Advance() {
  if (!pack_) return;
  Enter(check_->Next(pack_, pack_->Stage + 1, kFirstPack));
}

bool InterimLevelOwner::Jump(const std::string& packPath, int stage) {
  auto pack = LevelDesign::LevelPackAsset::Load(packPath);
  if (!pack || stage < 0 || stage >= int(pack->levels.size()) || !check_->Playable(*pack->levels[size_t(stage)])) return false;
  Enter({pack, stage});
  return true;
}

bool InterimLevelOwner::JumpToLevel(int n) {
  std::set<const LevelDesign::LevelPackAsset*> seen;  // the last pack may lead back to an earlier one
  for (auto pack = LevelDesign::LevelPackAsset::Load(kFirstPack); pack && seen.insert(pack.get()).second;
       pack = pack->NextPack()) {
    int count = int(pack->levels.size());
    if (n <= count) {
      // A level that cannot be played gives way to the next one that can.
      Enter(check_->Next(pack, n - 1, kFirstPack));
      return current_ != nullptr;
    }
    n -= count;
  }
  return false;
}

void InterimPackFlowInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  if (IngredientQueue* q = queue.get()) c.Bind<IngredientQueue>().FromInstance(q).AsSingle();
  else Debug::LogError("InterimPackFlowInstaller :: no queue in the scene data");
  c.BindInterfacesAndSelfTo<InterimLevelOwner>().AsSingle();
  c.Bind<ILevelOwner>().To<InterimLevelOwner>().FromResolve();
  // Listed first, so the score hears a scored spot before the highlight refresh.
  c.Bind<SpotScored>()
      .FromResolveGetter<InterimLevelOwner>([](InterimLevelOwner* owner) {
        return SpotScored([owner](Vector3, int reward) { owner->AddScore(reward); });
      })
      .AsSingle();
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
  Input::IInputLocker* locker = locker_;
  CommonRoutineRunner::WaitOn(this, 0.4f, [locker] { locker->RequestUnlock(); });
}

void InterimPackFlowInstaller::OnSolved() {
  locker_->RequestLock();
  ILevelStructure* level = owner_->CurrentLevel();
  if (level && level->Table())
    Debug::Log(Format("Table solved :: level {0} :: score {1}", level->Table()->LevelNumber(), owner_->GainedScore()));
  if (level) level->ResolveExtra();
  // A short pause and the closing sound; an ordinary table leaves to the right, a boss
  // table to the left and with the well-done voice once it is gone.
  const bool boss = level && level->Semantic() == LEVEL_SEMANTIC::BOSS;
  CommonRoutineRunner::WaitOn(this, 0.3f, [this, boss] {
    player_->PlaySingle(closeClip_, 1);
    zone_->AnimatedDissolve({boss ? -1.0f : 1.0f, 0, 0}, [this, boss] {
      if (boss) player_->PlaySingle(wellDoneClip_, 1);
      owner_->Advance();
      BuildTable();
    });
  });
}

void InterimPackFlowInstaller::BuildTable() {
  container_->Inject(placer_);
  container_->Inject(queue.get());
  container_->Inject(highlight_);
  container_->Inject(zone_);
  AnnounceBossLevel();
}

void InterimPackFlowInstaller::AnnounceBossLevel() {
  ILevelStructure* level = owner_->CurrentLevel();
  if (!level || level->Semantic() != LEVEL_SEMANTIC::BOSS) return;
  AudioPlayer* player = player_;
  AudioClipRef clip = bossOpenClip_;
  CommonRoutineRunner::WaitOn(this, 0.1f, [player, clip] { player->PlaySingle(clip, 1); });
}

void InterimFeaturesInstaller::InstallBindings(DiContainer& c) {
  c.Bind<bool>()
      .WithId(FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED)
      .FromMethod([] { return Scenes::TableSettings::Load().highlightEnabled; })
      .AsCached();
}

}  // namespace QV
