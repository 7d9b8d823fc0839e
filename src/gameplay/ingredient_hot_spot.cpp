/*
 * Turns a trigger contact into a caught ingredient. Init and the delegate methods supply the id,
 * reward and listeners; ExpectedIngredient sets the sort that OnTriggerEnter2D compares with the
 * piece. A match halts the piece, parents it to the spot, then reports MATCHED and after that the
 * score. The box's enabled flag doubles as the open or taken state: a catch turns it off, Show
 * turns it on again.
 */
#include "gameplay/ingredient_hot_spot.h"

#include "audio/audio_player.h"
#include "gameplay/i_attachment.h"
#include "gameplay/scale.h"
#include "level_design/i_level_structure.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/sprite_renderer.h"

namespace QV {

int IngredientHotSpot::kAttachedAnimatorKey() {
  static const int id = Animator::StringToHash("attached");
  return id;
}

int IngredientHotSpot::kActiveAnimatorKey() {
  static const int id = Animator::StringToHash("active");
  return id;
}

void IngredientHotSpot::Init(IScoreInterest* _interest) {
  // PizzaZone keys its state map by this id, so Init has to run before the spot is handed to
  // PizzaZone::Place.
  index_ = gameObject()->GetInstanceID();
  rewardAmount_ = _interest ? _interest->Reward() : 0;
}

void IngredientHotSpot::StateDelegates(std::vector<SpotStateChangedDelegate> _delegates) {
  SpotStateChangedAction = std::move(_delegates);
}

void IngredientHotSpot::ScoreDelegates(std::vector<SpotScored> _delegates) { SpotScoredAction = std::move(_delegates); }

void IngredientHotSpot::Metrics(Scale, Vector3 point) {
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalPosition(point);
}

void IngredientHotSpot::ExpectedIngredient(const SpriteSetToKeyBinding& _ingredient) {
  sort_ = _ingredient.key;
  if (SpriteRenderer* v = view.get()) {
    v->SetSprite(_ingredient.Stroked);
    v->SetColor({1, 1, 1, 0.8f});
    // Sized after SetSprite, so the catch area follows the new drawing and not the former one.
    if (BoxCollider2D* box = boxBody.get()) box->SetSize(v->localSize());
  }
}

void IngredientHotSpot::Show() {
  if (auto* v = view.get()) v->SetEnabled(true);
  if (auto* b = boxBody.get()) b->SetEnabled(true);
  // The spot is open again: tell the zone, so a reopened spot does not count as matched.
  for (auto& d : SpotStateChangedAction)
    if (d) d(index_, attachedOrder_, SPOT_STATE::EMPTY);
}

void IngredientHotSpot::Attenuate(bool _asActive) {
  if (auto* a = animator.get()) a->SetBool(kActiveAnimatorKey(), _asActive);
}

void IngredientHotSpot::OnTriggerEnter2D(Collider2D& other) {
  if (!other.enabled()) {
    Debug::Log("OOPS! :: false positive");
    return;
  }
  // A spot that caught a piece earlier in the same physics step catches nothing more.
  if (BoxCollider2D* box = boxBody.get(); box && !box->enabled()) return;
  GameObject* pieceObject = other.gameObject();
  IAttachment* piece = pieceObject->GetComponent<IAttachment>();
  if (!piece) {
    Debug::LogError("Unable to get thrown ingredient to proceed check for correctness");
    return;
  }
  if (piece->Sort() != sort_) return;

  if (auto* a = animator.get()) a->SetBool(kAttachedAnimatorKey(), true);
  // IAttachment is not itself a Component, hence the cross-cast to get a handle. The raw pointer
  // beside it is given out by attachment() only while this handle still resolves.
  attachment_ = HandleOf(dynamic_cast<Component*>(piece));
  attachmentPtr_ = piece;
  // Kept as a number so that Show can report the order without touching the piece, which may be
  // gone by then.
  attachedOrder_ = piece->Order();
  if (auto* rb = pieceObject->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 0});
  // With its collider off, the piece is turned away by the enabled() test of another spot it
  // touches in the same step, so one piece fills one spot.
  other.SetEnabled(false);
  if (auto* box = boxBody.get()) box->SetEnabled(false);
  // Parenting comes first because the local scale and rotation set below are relative to the new
  // parent.
  pieceObject->transform().SetParent(&transform(), true);
  pieceObject->transform().SetLocalScale({1, 1, 1});
  pieceObject->transform().SetPosition(transform().position());
  pieceObject->transform().SetLocalRotationZ(0);
  pieceObject->SetLayer(gameObject()->layer());
  if (audio) audio->PlaySingle(matchClip, 5.0f);
  for (auto& d : SpotStateChangedAction)
    if (d) d(index_, piece->Order(), SPOT_STATE::MATCHED);
  Vector3 at = transform().position();
  for (auto& d : SpotScoredAction)
    if (d) d(at, rewardAmount_);
  if (auto* v = view.get()) v->SetEnabled(false);
}

}  // namespace QV
