/*
 * Walks the levels of linked packs and keeps the player record in step with the walk. Prepare must
 * come first, as it sets the packs that Step works on; ProgressPlayerFurther then steps until a
 * playable level is found, loads its solver and writes its number to the record. RecordLevel reads
 * that number back on quit, pause or exit, and left_ keeps it quiet between leaving a level and
 * the next step.
 */
#include "progress/progression.h"

#include <algorithm>
#include <set>

#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "level_design/level_check.h"
#include "navigation/scene_type.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/storage/player_prefs.h"
#include "progress/i_read_player_access.h"

namespace QV {

void Progression::Prepare(LevelDesign::LevelPackAsset& _levelPack) {
  initialPack_ = activePack_ = &_levelPack;
  // Bindings resolved while the scene installs see a level; the first step starts the pack.
  currentLevel_ = _levelPack.Grab();
  _levelPack.Sleep();
  // Both subscriptions are keyed by this object and capture it, so OnDestroy has to remove them
  // under the same key before it goes.
  Application::OnQuit().Subscribe(this, [this] { RecordLevel(); });
  Application::OnPause().Subscribe(this, [this](bool paused) {
    if (paused) RecordLevel();
  });
}

ITable* Progression::CurrentTable() const { return currentLevel_ ? currentLevel_->Table() : nullptr; }

// The hint returned is that of the first step, even when unplayable levels are then passed over
// and the walk crosses into another pack.
PROGRESSION_HINT Progression::ProgressPlayerFurther() {
  PROGRESSION_HINT hint = Step();
  if (!Playable()) {
    // Each level is tried at most once round the packs; the scene starts only when one can be played.
    int levels = 0;
    std::set<const LevelDesign::LevelPackAsset*> seen;
    // The set ends the count when the chain of packs loops back. Packs of 3 and 2 levels give 5,
    // so at most 4 more steps follow the one already taken; if none is playable, the last one
    // tried stays current.
    for (auto* pack = initialPack_; pack && seen.insert(pack).second; pack = pack->NextPack().get()) levels += int(pack->levels.size());
    for (int tried = 1; !Playable() && tried < levels; ++tried) Step();
  }
  if (currentLevel_) currentLevel_->LoadSolver();
  left_ = false;
  if (playerAccess && currentLevel_ && currentLevel_->Table()) playerAccess->SetCurrentLevel(currentLevel_->Table()->LevelNumber());
  return hint;
}

bool Progression::Playable() const {
  if (!check_ || !activePack_ || activePack_->levels.empty()) return true;
  const int stage = std::clamp(activePack_->Stage, 0, int(activePack_->levels.size()) - 1);
  return check_->Playable(*activePack_->levels[size_t(stage)]);
}

// The hint is read before the pack is cleared or woken, since it decides which of the two happens.
PROGRESSION_HINT Progression::Step() {
  PROGRESSION_HINT hint = activePack_->GetPackProgressionHint();
  ILevelStructure* level = nullptr;
  if (hint == PROGRESSION_HINT::FINISH) {
    activePack_->Clear();
    // After the last pack the run goes on with the first one again.
    std::shared_ptr<LevelDesign::LevelPackAsset> next = activePack_->NextPack();
    activePack_ = next ? next.get() : initialPack_;  // packs stay loaded for the run
    level = activePack_->Begin(0);
  } else if (hint == PROGRESSION_HINT::NOT_STARTED) {
    activePack_->WakeUp();
    level = activePack_->Begin(0);
  } else {
    level = activePack_->NextLevel();
  }
  currentLevel_ = level;
  return hint;
}

// The last level may go down while the best only rises: leaving level 3 with a best of 7 stores 3
// and keeps 7.
void Progression::RecordLevel() {
  if (!playerAccess || left_) return;
  const int level = playerAccess->CurrentLevel();
  PlayerPrefs::SetInt(kLastLevelKey, level);
  if (playerAccess->MaxAchievedLevel() < level) playerAccess->SetMaxAchievedLevel(level);
}

// The order matters: the level is recorded before it is set back to 1, and left_ is raised after
// that, because RecordLevel does nothing once it is set. Without left_, a quit after this would
// store 1 as the last level.
void Progression::ResetPlayerProgress(std::function<void()> _callback) {
  RecordLevel();
  if (playerAccess) playerAccess->SetCurrentLevel(1);
  left_ = true;
  if (_callback) _callback();
}

void Progression::ExitLevel() {
  ResetPlayerProgress([] {
    Application::SetTargetFrameRate(30);
    if (Engine* engine = Engine::Current()) engine->LoadScene(int(SCENE_TYPE::MAIN_SCENE));
  });
}

void Progression::OnDestroy() {
  Application::OnQuit().UnsubscribeAll(this);
  Application::OnPause().UnsubscribeAll(this);
  if (activePack_) activePack_->Clear();
}

}  // namespace QV
