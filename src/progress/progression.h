#pragma once
// The pack game's level owner: walks the levels of the active pack in order, moves on to
// the next pack when one is finished and back to the first after the last, and records
// in the player record the level being left. A quit or a pause records the level the same
// way (the run itself goes on), so the best level of a play that ends without the way home
// is kept too. Each load of the game scene makes a new one,
// and its first step starts the first pack's first level. With a level check bound, a step
// passes over the levels the scene cannot play (the check logs them).
#include "platform/di/injectable.h"
#include "progress/i_game_progress_flow.h"

namespace QV {

class IReadWritePlayerAccess;
namespace LevelDesign {
class LevelCheck;
}

class Progression : public Component, public IGameProgressFlow {
  PZ_INJECTABLE(Progression, Field(&Progression::playerAccess), Field(&Progression::check_, Optional{}),
                Method(&Progression::Prepare),
                Interfaces<IGameProgressFlow, ILevelOwner>())

 public:
  // The key of the level number being left.
  static constexpr const char* kLastLevelKey = "last_achieved_level";

  // _levelPack is the first pack; its current level is current until the first step.
  void Prepare(LevelDesign::LevelPackAsset& _levelPack);

  int GainedScore() const override { return 0; }
  ILevelStructure* CurrentLevel() const override { return currentLevel_; }
  LevelDesign::LevelPackAsset* ActivePack() const override { return activePack_; }
  ITable* CurrentTable() const override;
  PROGRESSION_HINT ProgressPlayerFurther() override;

  // Score reaches the player record through the score system; nothing to restart here.
  void AddScore(int) override {}
  void RestartLevel() override {}
  // Leaves the level, then goes to the menu at 30 frames a second.
  void ExitLevel() override;
  // Records the level being left and the best level in the player record, sets its current
  // level back to 1, then calls _callback.
  void ResetPlayerProgress(std::function<void()> _callback) override;

  void OnDestroy() override;

 private:
  // Stores the level being played as "last_achieved_level" and raises the best level to
  // it; nothing once the level was left.
  void RecordLevel();
  // One step of the walk: the next level, the next pack or back to the first.
  PROGRESSION_HINT Step();
  bool Playable() const;

  IReadWritePlayerAccess* playerAccess = nullptr;
  const LevelDesign::LevelCheck* check_ = nullptr;  // may be null: every level is played
  ILevelStructure* currentLevel_ = nullptr;
  LevelDesign::LevelPackAsset* activePack_ = nullptr;
  LevelDesign::LevelPackAsset* initialPack_ = nullptr;
  bool left_ = false;  // the level was left; the next step plays one again
};

}  // namespace QV
