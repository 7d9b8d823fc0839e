#pragma once
// A marked place on a pizza that expects one ingredient sort and catches a matching piece.
#include <string>
#include <vector>

#include "gameplay/spot_types.h"
#include "level_design/sprite_set_to_key_binding.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/handle.h"
#include "platform/engine/component.h"
#include "platform/di/injectable.h"
#include "audio/audio_player.h"

namespace QV {

class IAttachment;
class IScoreInterest;
class SpriteRenderer;
class BoxCollider2D;
class Animator;
namespace Audio {
class AudioPlayer;
}
struct Scale;

class IngredientHotSpot : public Component {
  PZ_INJECTABLE(IngredientHotSpot, Field(&IngredientHotSpot::matchClip, SOUND_TYPE::MATCH),
                Field(&IngredientHotSpot::audio), Method(&IngredientHotSpot::Init),
                Method(&IngredientHotSpot::StateDelegates), Method(&IngredientHotSpot::ScoreDelegates))

 public:
  static int kAttachedAnimatorKey();
  static int kActiveAnimatorKey();

  // Template parts.
  Handle<SpriteRenderer> view;  // the outline of the expected ingredient
  Handle<BoxCollider2D> boxBody;  // the catch area, a trigger
  Handle<Animator> animator;

  // Injected.
  AudioClipRef matchClip;
  Audio::AudioPlayer* audio = nullptr;

  int index() const { return index_; }
  const std::string& Sort() const { return sort_; }
  IAttachment* attachment() const { return attachment_.get() ? attachmentPtr_ : nullptr; }

  // Injection methods, in this order.
  void Init(IScoreInterest* _interest);
  void StateDelegates(std::vector<SpotStateChangedDelegate> _delegates);
  void ScoreDelegates(std::vector<SpotScored> _delegates);

  void Metrics(Scale _scale, Vector3 point);
  void ExpectedIngredient(const SpriteSetToKeyBinding& _ingredient);
  // Makes the outline visible and the spot catchable again (after a rewind).
  void Show();
  void Attenuate(bool _asActive);

  void OnTriggerEnter2D(Collider2D& other) override;

 private:
  int index_ = 0;
  std::string sort_;
  Handle<Component> attachment_;
  IAttachment* attachmentPtr_ = nullptr;
  int attachedOrder_ = -1;
  std::vector<SpotStateChangedDelegate> SpotStateChangedAction;
  std::vector<SpotScored> SpotScoredAction;
  int rewardAmount_ = 0;
};

}  // namespace QV
