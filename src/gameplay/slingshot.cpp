/*
 * Throws the queue's current ingredient on a press and keeps each thrown piece in throwns_ under
 * the queue position it came from. A press records the piece and then moves the queue on by one,
 * so a position holds at most one piece. ResetTo takes pieces back from a failed position on and
 * moves the queue back there, while a queue reset takes back all of them.
 */
#include "gameplay/slingshot.h"

#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody_2d.h"

namespace QV::User {

// Runs from injection and from Awake, so the comparison keeps the handler from being subscribed
// twice to the same queue.
void Slingshot::ListenToQueue() {
  if (subscribed_ == queue) return;
  if (IngredientQueue* old = subscribed_.get()) old->OnQueueReset.UnsubscribeAll(this);
  subscribed_ = queue;
  if (IngredientQueue* q = queue.get()) q->OnQueueReset.Subscribe(this, [this] { OnQueueReset(); });
}

Vector3 Slingshot::SpawnPoint() const { return transform().position(); }

void Slingshot::OnDestroy() {
  if (IngredientQueue* q = subscribed_.get()) q->OnQueueReset.UnsubscribeAll(this);
}

// A piece taken back leaves play at once, not at the end of the frame: it must not catch
// anything or leave the zone on its way out.
static void TakeBack(IngredientPiece* p) {
  p->gameObject()->SetActive(false);
  Destroy(p->gameObject());
}

void Slingshot::OnQueueReset() {
  for (auto& [order, piece] : throwns_)
    if (IngredientPiece* p = piece.get()) TakeBack(p);
  throwns_.clear();
}

void Slingshot::OnPointerDown() {
  if (!enabled()) return;  // input locked
  // A listener may unsubscribe while it is being raised; when the last one does, this same press
  // goes on to throw a piece.
  if (!touchBegan_.empty()) {
    touchBegan_.Raise();
    // The press belongs to whoever still listens (the cheese board).
    if (!touchBegan_.empty()) return;
  }
  IngredientQueue* q = queue.get();
  if (!q || q->InStock.empty()) return;
  if (throwns_.count(q->StockPointer)) return;  // this position is already in the air (or exhausted)

  GameObject* go = Instantiate(pieceTemplate, SpawnPoint());
  go->transform().SetRotationZ(0);
  auto* piece = go->GetComponent<IngredientPiece>();
  if (!piece) {
    Destroy(go);
    return;
  }
  piece->SetOrder(q->StockPointer);
  throwns_[q->StockPointer] = HandleOf(piece);
  piece->Construct(q->Current());
  if (auto* rb = piece->body()) rb->AddForce({0, pushForce}, ForceMode::Impulse);
  // Comes last because SetOrder, the throwns_ key and Current() all need the position before the
  // step: a throw from 2 is stored under 2, then the queue is asked for 3.
  ShiftBy(1);
}

void Slingshot::OnPointerUp() {
  if (!touchEnded_.empty()) touchEnded_.Raise();
}

void Slingshot::LateUpdate() {
  if (enabled() && Input::GetPrimaryPointerHeld() && !onHold_.empty()) onHold_.Raise();
}

void Slingshot::ShiftBy(int _offset) {
  if (IngredientQueue* q = queue.get()) q->ShiftTo(q->StockPointer + _offset);
}

void Slingshot::ResetTo(int _failedIndex) {
  IngredientQueue* q = queue.get();
  int length = q ? int(q->InStock.size()) : 0;
  // With 5 in stock and a failure at 2, positions 2, 3 and 4 are taken back while 0 and 1 stay.
  for (int k = _failedIndex; k < length; ++k) {
    auto it = throwns_.find(k);
    if (it == throwns_.end()) continue;
    // Copied out first, as erase destroys the entry that holds the handle.
    Handle<IngredientPiece> piece = it->second;
    throwns_.erase(it);
    if (IngredientPiece* p = piece.get()) {
      Transform* parent = p->transform().parent();
      if (parent)
        if (auto* spot = parent->gameObject()->GetComponent<IngredientHotSpot>()) spot->Show();
      TakeBack(p);
    }
  }
  if (q) q->ShiftTo(_failedIndex);
}

}  // namespace QV::User
