#pragma once
// The slingshot: each press on its touch area fires the queue's current ingredient
// straight up. Also the game's only source of touch events.
#include <map>

#include "gameplay/i_interaction_events.h"
#include "platform/core/handle.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"
#include "platform/di/injectable.h"

namespace QV {
class IngredientQueue;
class IngredientPiece;
}  // namespace QV

namespace QV::User {

class Slingshot : public Component, public IInteractionEvents {
  PZ_INJECTABLE(Slingshot, Method(&Slingshot::ListenToQueue), Interfaces<IInteractionEvents>())

 public:
  // Scene data.
  Template pieceTemplate;  // root carries an IngredientPiece
  float pushForce = 0;  // the throw's impulse, straight up
  Handle<IngredientQueue> queue;

  Event<>& OnHold() override { return onHold_; }
  Event<>& TouchBegan() override { return touchBegan_; }
  Event<>& TouchEnded() override { return touchEnded_; }
  void ShiftBy(int _offset) override;
  void ResetTo(int _failedIndex) override;

  // Injection method: listens to the queue's resets. The scene's installers hand the
  // slingshot out (to the input lock) before anything refills the queue, so it hears the
  // first reset too.
  void ListenToQueue();
  // Where a thrown piece starts, in world space: in the pouch, where the loaded ingredient sits.
  Vector3 SpawnPoint() const;

  // Pieces thrown and not taken back, by queue position; an entry may outlive its piece.
  const std::map<int, Handle<IngredientPiece>>& throwns() const { return throwns_; }

  // Listens to the queue too, for a slingshot that no container injects.
  void Awake() override { ListenToQueue(); }
  void OnDestroy() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  void LateUpdate() override;

 private:
  void OnQueueReset();
  Event<> onHold_, touchBegan_, touchEnded_;
  std::map<int, Handle<IngredientPiece>> throwns_;
  Handle<IngredientQueue> subscribed_;
};

}  // namespace QV::User
