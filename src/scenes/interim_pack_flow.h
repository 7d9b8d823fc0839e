#pragma once
// Interim stand-ins for the pack game's level owner, score and outcome flow, and for the
// remote feature switch, so tables can be played before the progression, scoring, stage
// transition and remote-configuration subsystems exist. They live only here; the real
// subsystems replace this file's installers (the pack scene's and the app-wide one).
//
// - InterimLevelOwner walks the packs from "LevelPacks/LevelPack_01" on, level by level,
//   wrapping to the first pack after the last.
// - The score listener adds each scored spot's reward to the level owner.
// - The outcome: after a failure, rewinds the slingshot to the failed position and lets
//   play go on; after a solved table, moves the table out and builds the next one.
// - The sounds of those moments: the start-up, the miss, the table closing, and the boss
//   level's opening and well-done voice.
#include <memory>

#include "audio/audio_player.h"
#include "level_design/level_check.h"
#include "level_design/level_pack_asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "progress/i_level_owner.h"

namespace QV {

class HotSpotPlacer;
class IngredientHighlight;
class IngredientQueue;
class IPizzaSolver;
class PizzaZone;
namespace Input {
class IInputLocker;
}

class InterimLevelOwner : public ILevelOwner {
  PZ_INJECTABLE(InterimLevelOwner, Ctor<const LevelDesign::LevelCheck*>())

 public:
  // Plays only the levels that `_check` passes, skipping the others.
  explicit InterimLevelOwner(const LevelDesign::LevelCheck* _check);
  static constexpr const char* kFirstPack = "LevelPacks/LevelPack_01";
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
  void Enter(LevelDesign::LevelCheck::Place place);
  const LevelDesign::LevelCheck* check_;
  std::shared_ptr<LevelDesign::LevelPackAsset> pack_;
  ILevelStructure* current_ = nullptr;
  long long score_ = 0;
};

// On a scene object of the pack scene, listed before the table installers.
class InterimPackFlowInstaller : public Component, public Installer {
  PZ_INJECTABLE(InterimPackFlowInstaller, Field(&InterimPackFlowInstaller::owner_),
                Field(&InterimPackFlowInstaller::placer_), Field(&InterimPackFlowInstaller::highlight_),
                Field(&InterimPackFlowInstaller::zone_), Field(&InterimPackFlowInstaller::player_),
                Field(&InterimPackFlowInstaller::missClip_, SOUND_TYPE::MISSED),
                Field(&InterimPackFlowInstaller::closeClip_, SOUND_TYPE::LEVEL_CLOSE),
                Field(&InterimPackFlowInstaller::wellDoneClip_, SOUND_TYPE::WELL_DONE_VOICE),
                Field(&InterimPackFlowInstaller::bossOpenClip_, SOUND_TYPE::BOSS_LEVEL_OPEN),
                Method(&InterimPackFlowInstaller::Prepare),
                Method(&InterimPackFlowInstaller::PlayStartupSound, SOUND_TYPE::START_UP))

 public:
  // Scene data: the scene's queue, bound here until the outcome flow's installer binds it.
  Handle<IngredientQueue> queue;

  void InstallBindings(DiContainer& c) override;
  // Injection methods, in this order: listen to the table's outcome, then sound the start.
  void Prepare(IPizzaSolver* _pizza, Input::IInputLocker* _locker);
  void PlayStartupSound(const AudioClipRef& _clip);
  void OnDestroy() override;
  // Builds the level owner's current table: placer, queue, highlight, then the zone.
  void BuildTable();

 private:
  void OnSolved();
  void OnFailed(int order);
  void AnnounceBossLevel();

  // Injected.
  InterimLevelOwner* owner_ = nullptr;
  HotSpotPlacer* placer_ = nullptr;
  IngredientHighlight* highlight_ = nullptr;
  PizzaZone* zone_ = nullptr;
  AudioPlayer* player_ = nullptr;
  AudioClipRef missClip_, closeClip_, wellDoneClip_, bossOpenClip_;
  // Kept from Prepare.
  Handle<IPizzaSolver> solver_;  // the solver listened to; empty once it is gone
  Input::IInputLocker* locker_ = nullptr;
  // The scene container, which builds each next table by injecting its objects again.
  DiContainer* container_ = nullptr;
};

// App-wide, until the remote configuration binds the feature switches: the highlight
// switch, read from the "features" of "scenes/table" (on when absent).
class InterimFeaturesInstaller : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV
