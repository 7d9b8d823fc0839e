#pragma once
// Interim stand-ins for the pack game's level owner, score and outcome flow, so tables can
// be played before the progression, scoring and stage-transition subsystems exist. They
// live only here; the real subsystems replace this file's installer in the pack scene.
//
// - InterimLevelOwner walks the packs from "LevelPacks/LevelPack_01" on, level by level,
//   wrapping to the first pack after the last.
// - The score listener adds each scored spot's reward to the level owner.
// - The outcome: after a failure, rewinds the slingshot to the failed position and lets
//   play go on; after a solved table, moves the table out and builds the next one.
#include <memory>

#include "level_design/level_pack_asset.h"
#include "platform/di/lifecycle.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "progress/i_level_owner.h"

namespace QV {

class IPizzaSolver;

class InterimLevelOwner : public ILevelOwner {
 public:
  InterimLevelOwner();
  ILevelStructure* CurrentLevel() const override { return current_; }
  long long GainedScore() const override { return score_; }
  void AddScore(int _score) override { score_ += _score; }
  void ExitLevel() override {}
  void RestartLevel() override {}
  void ResetPlayerProgress() override;
  // Moves to the next level (or the next pack's first) and loads its layout solver.
  void Advance();
  // Makes a given level of a pack current (tests and tools); false when there is none.
  bool Jump(const std::string& packPath, int stage);
  // Makes the Nth level of the pack order current, counting from 1 across the packs from
  // the first on; false (nothing changes) when the packs hold fewer levels.
  bool JumpToLevel(int n);

 private:
  void Enter(ILevelStructure* level);
  std::shared_ptr<LevelDesign::LevelPackAsset> pack_;
  ILevelStructure* current_ = nullptr;
  long long score_ = 0;
};

// On a scene object of the pack scene, listed before the table installers.
class InterimPackFlowInstaller : public Component, public Installer, public IInitializable {
 public:
  void InstallBindings(DiContainer& c) override;
  void Initialize() override;
  void OnDestroy() override;
  // Builds the level owner's current table: placer, queue, highlight, then the zone.
  void BuildTable();

 private:
  void OnSolved(IPizzaSolver* solver);
  void OnFailed(int order, IPizzaSolver* solver);
  DiContainer* container_ = nullptr;
  IPizzaSolver* subscribed_ = nullptr;
};

}  // namespace QV
