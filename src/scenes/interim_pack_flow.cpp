#include "scenes/interim_pack_flow.h"

#include <set>

#include "audio/audio_player.h"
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
  c.BindInterfacesAndSelfTo<InterimLevelOwner>().AsSingle();
  c.Bind<ILevelOwner>().To<InterimLevelOwner>().FromResolve();
  c.Bind<IInitializable>().FromInstance(static_cast<IInitializable*>(this)).AsSingle();
  // Listed first, so the score hears a scored spot before the highlight refresh.
  c.Bind<SpotScored>()
      .FromResolveGetter<InterimLevelOwner>([](InterimLevelOwner* owner) {
        return SpotScored([owner](Vector3, int reward) { owner->AddScore(reward); });
      })
      .AsSingle();
}

void InterimPackFlowInstaller::Initialize() {
  auto* solver = container_->Resolve<IPizzaSolver>();
  subscribed_ = solver;
  solver->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver* s) { OnSolved(s); });
  solver->PizzaDidFinishedWithFail().Subscribe(this, [this](int order, IPizzaSolver* s) { OnFailed(order, s); });
}

void InterimPackFlowInstaller::OnDestroy() {
  if (!subscribed_ || !container_) return;
  // The zone is a scene object: it may be gone already when the scene unloads.
  if (auto* zone = container_->TryResolve<PizzaZone>(); zone && zone->alive()) {
    zone->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    zone->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
  subscribed_ = nullptr;
}

void InterimPackFlowInstaller::OnFailed(int order, IPizzaSolver*) {
  auto* input = container_->Resolve<Input::IInputLocker>();
  input->RequestLock();
  Debug::Log(Format("Table failed :: rewind to {0}", order));
  input->Input()->ResetTo(order);
  if (auto* audio = container_->TryResolve<AudioPlayer>())
    audio->PlaySingle(container_->Get<AudioClipRef>(Injection::Optional{SOUND_TYPE::MISSED}), 1);
  CommonRoutineRunner::WaitOn(this, 0.4f, [input] { input->RequestUnlock(); });
}

void InterimPackFlowInstaller::OnSolved(IPizzaSolver*) {
  auto* input = container_->Resolve<Input::IInputLocker>();
  input->RequestLock();
  auto* owner = container_->Resolve<InterimLevelOwner>();
  ILevelStructure* level = owner->CurrentLevel();
  if (level && level->Table()) Debug::Log(Format("Table solved :: level {0} :: score {1}", level->Table()->LevelNumber(), owner->GainedScore()));
  if (level) level->ResolveExtra();
  auto* zone = container_->Resolve<PizzaZone>();
  zone->AnimatedDissolve({1, 0, 0}, [this] {
    container_->Resolve<InterimLevelOwner>()->Advance();
    BuildTable();
  });
}

void InterimPackFlowInstaller::BuildTable() {
  container_->Inject(container_->Resolve<HotSpotPlacer>());
  container_->Inject(container_->Resolve<IngredientQueue>());
  container_->Inject(container_->Resolve<IngredientHighlight>());
  container_->Inject(container_->Resolve<PizzaZone>());
}

}  // namespace QV
