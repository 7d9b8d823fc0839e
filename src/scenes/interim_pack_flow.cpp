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

InterimLevelOwner::InterimLevelOwner() {
  // The launcher's --level.
  int start = Scenes::TakeStartLevel();
  if (start > 1 && JumpToLevel(start)) return;
  if (start > 1) Debug::LogWarning(Format("InterimLevelOwner :: no level {0} in the pack order :: starting at level 1", start));
  ResetPlayerProgress();
}

void InterimLevelOwner::ResetPlayerProgress() {
  pack_ = LevelDesign::LevelPackAsset::Load("LevelPacks/LevelPack_01");
  if (!pack_) {
    Debug::LogError("InterimLevelOwner :: no LevelPacks/LevelPack_01");
    return;
  }
  pack_->WakeUp();
  Enter(pack_->Begin(0));
}

void InterimLevelOwner::Enter(ILevelStructure* level) {
  current_ = level;
  score_ = 0;
  if (level) level->LoadSolver();
  if (level && level->Table()) Debug::Log(Format("Level :: {0} :: start", level->Table()->LevelNumber()));
}

void InterimLevelOwner::Advance() {
  if (!pack_) return;
  if (pack_->GetPackProgressionHint() == PROGRESSION_HINT::NEXT) {
    Enter(pack_->NextLevel());
    return;
  }
  auto next = pack_->NextPack();
  pack_->Clear();
  pack_ = next ? next : LevelDesign::LevelPackAsset::Load("LevelPacks/LevelPack_01");
  pack_->WakeUp();
  Enter(pack_->Begin(0));
}

bool InterimLevelOwner::Jump(const std::string& packPath, int stage) {
  auto pack = LevelDesign::LevelPackAsset::Load(packPath);
  if (!pack || stage < 0 || stage >= int(pack->levels.size())) return false;
  if (pack_ && pack_ != pack) pack_->Clear();
  pack_ = pack;
  pack_->WakeUp();
  Enter(pack_->Begin(stage));
  return true;
}

bool InterimLevelOwner::JumpToLevel(int n) {
  std::set<const LevelDesign::LevelPackAsset*> seen;  // the last pack may lead back to an earlier one
  for (auto pack = LevelDesign::LevelPackAsset::Load("LevelPacks/LevelPack_01"); pack && seen.insert(pack.get()).second;
       pack = pack->NextPack()) {
    int count = int(pack->levels.size());
    if (n <= count) {
      if (pack_ && pack_ != pack) pack_->Clear();
      pack_ = pack;
      pack_->WakeUp();
      Enter(pack_->Begin(n - 1));
      return true;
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
