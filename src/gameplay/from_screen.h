#pragma once
// After a solved ordinary table: a short pause, the closing sound, the turntable out
// sideways (an ordinary table to the right, a boss table to the left), then the next
// stage and the next table. Made anew for each request, with the kind of the level just
// solved.
#include "audio/audio_player.h"
#include "gameplay/swap_trigger.h"
#include "level_design/level_enums.h"
#include "platform/audio/audio_clip.h"
#include "platform/di/injectable.h"

namespace QV {

class DiContainer;
class FrameBasedTimer;
class HotSpotPlacer;
class IngredientHighlight;
class IngredientQueue;
namespace Input {
class IInputLocker;
}
namespace LevelDesign {
class IExtraModeSolver;
}

struct FromScreen {
  PZ_INJECTABLE(FromScreen, Field(&FromScreen::container), Field(&FromScreen::solver), Field(&FromScreen::queue),
                Field(&FromScreen::placementSystem), Field(&FromScreen::highlightSystem), Field(&FromScreen::semantic),
                Field(&FromScreen::swapTrigger), Field(&FromScreen::locker), Field(&FromScreen::timer),
                Field(&FromScreen::player), Field(&FromScreen::audioClip, SOUND_TYPE::LEVEL_CLOSE))

 public:
  static constexpr float kPause = 0.3f;
  // Opened after a solved boss level, before the table leaves, when the scene has it; the
  // table leaves once it is dismissed.
  static constexpr const char* kScoreScreenId = "score_screen";

  DiContainer* container = nullptr;  // re-injects the table objects
  LevelDesign::IExtraModeSolver* solver = nullptr;
  IngredientQueue* queue = nullptr;
  HotSpotPlacer* placementSystem = nullptr;
  IngredientHighlight* highlightSystem = nullptr;
  LEVEL_SEMANTIC semantic = LEVEL_SEMANTIC::GENERIC;
  SwapTrigger swapTrigger;
  Input::IInputLocker* locker = nullptr;  // not used
  FrameBasedTimer* timer = nullptr;
  AudioPlayer* player = nullptr;
  AudioClipRef audioClip;

  // Starts the sequence (after the score screen on a boss level); a record that was never
  // injected does nothing.
  void Run();
  void runInternal();
  // The pause, then runInternal.
  void pauseThenLeave();
  // The turntable has left: the next stage, then the next table.
  void DissolveCallback();
};

}  // namespace QV
