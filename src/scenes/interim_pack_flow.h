#pragma once
// Interim stand-ins for the pack game's outcome flow and stage transition, and for the
// remote feature switch, so tables can be played before the outcome, stage-transition,
// rank-up and remote-configuration subsystems exist. They live only here; the real
// subsystems replace this file's installers (the pack scene's and the app-wide one).
//
// - The run's start: the progression's first step when the scene is built (and further
//   steps to the launcher's start level).
// - The outcome: after a failure, rewinds the slingshot to the failed position and lets
//   play go on; after a solved table, moves the table out, steps the progression on,
//   applies a due promotion and builds the next table.
// - Each scored spot's points go to the player record, whose widgets are refreshed.
// - The current table, its pizzas and its layout solver, read from the progression.
// - The sounds of those moments: the start-up, the miss, the table closing, and the boss
//   level's opening and well-done voice.
#include "audio/audio_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"

namespace QV {

class HotSpotPlacer;
class IngredientHighlight;
class IngredientQueue;
class IGameProgressFlow;
class IPizzaSolver;
class IReadWritePlayerAccess;
class PizzaZone;
namespace States {
class ScoreContainer;
}
namespace Input {
class IInputLocker;
}

// On a scene object of the pack scene, listed before the table installers.
class InterimPackFlowInstaller : public Component, public Installer {
  PZ_INJECTABLE(InterimPackFlowInstaller, Field(&InterimPackFlowInstaller::flow_),
                Field(&InterimPackFlowInstaller::record_), Field(&InterimPackFlowInstaller::score_),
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
  // Builds the progression's current table: placer, queue, highlight, then the zone.
  void BuildTable();
  // Steps the progression on, round the packs if need be, to the Nth level of the pack
  // order (1: the first pack's first), counted across the packs from the first on, in a
  // scene whose first step was made. False (nothing changes) when the packs hold fewer.
  static bool StepToLevel(IGameProgressFlow& _flow, int _n);

 private:
  void OnSolved();
  void OnFailed(int order);
  void AnnounceBossLevel();
  // A gain went to the player record: every player widget shows it.
  void RefreshEvery();
  // Injects the HUD's level label, stage dots, score and experience bar again.
  void RefreshUILabels();
  // Promotes the player when the score has reached the rank's bound.
  void CheckLevelUp();

  // Injected.
  IGameProgressFlow* flow_ = nullptr;
  IReadWritePlayerAccess* record_ = nullptr;
  States::ScoreContainer* score_ = nullptr;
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

}  // namespace QV
