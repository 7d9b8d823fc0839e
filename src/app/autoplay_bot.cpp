#include "app/autoplay_bot.h"

#include <cmath>

#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/slingshot.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace QV::App {

namespace {
constexpr int kHorizon = 150;      // frames looked ahead
constexpr float kFrame = 1.0f / 60.0f;

// The local pose of t after `seconds` more of its clip.
void FutureLocal(const Transform& t, float seconds, Vector3& pos, float& rot, Vector3& scale) {
  pos = t.localPosition();
  rot = t.localRotationZ();
  scale = t.localScale();
  auto* anim = t.gameObject()->GetComponent<Animation>();
  if (!anim || !anim->isActiveAndEnabled() || !anim->isPlaying()) return;
  AnimationClipRef clip = anim->GetClip(anim->currentClip());
  if (!clip || clip->length <= 0) return;
  float time = anim->time() + seconds * anim->GetSpeed(anim->currentClip());
  if (clip->loop) {
    time = std::fmod(time, clip->length);
    if (time < 0) time += clip->length;
  } else {
    time = std::clamp(time, 0.0f, clip->length);
  }
  auto curve = [&](ClipProperty p, float fallback) {
    auto it = clip->curves.find(p);
    return it == clip->curves.end() ? fallback : it->second.Evaluate(time);
  };
  pos.x = curve(ClipProperty::PositionX, pos.x);
  pos.y = curve(ClipProperty::PositionY, pos.y);
  rot = curve(ClipProperty::RotationZ, rot);
  scale.x = curve(ClipProperty::ScaleX, scale.x);
  scale.y = curve(ClipProperty::ScaleY, scale.y);
}
}  // namespace

AutoplayBot::AutoplayBot(double missRate, unsigned seed, std::function<void(Vector2)> press)
    : missRate_(missRate), rng_(seed), press_(std::move(press)) {}

Vector3 AutoplayBot::PredictWorldPosition(const Transform& t, float seconds) {
  Vector3 p{0, 0, 0};
  for (const Transform* cur = &t; cur; cur = cur->parent()) {
    Vector3 lp, ls;
    float lr;
    FutureLocal(*cur, seconds, lp, lr, ls);
    p = RotateZ({p.x * ls.x, p.y * ls.y, p.z}, lr) + lp;
  }
  return p;
}

bool AutoplayBot::FindScene() {
  if (slingshot_ && queue_) return true;
  Scene& s = Engine::Current()->activeScene();
  for (int i = 0; i < s.rootCount(); ++i) {
    if (auto* sl = s.GetRoot(i)->GetComponentInChildren<User::Slingshot>(true)) slingshot_ = HandleOf(sl);
    if (auto* q = s.GetRoot(i)->GetComponentInChildren<IngredientQueue>(true)) queue_ = HandleOf(q);
  }
  reserved_.clear();
  return slingshot_ && queue_;
}

AutoplayBot::Hit AutoplayBot::FirstHit(const std::vector<IngredientHotSpot*>& spots, float lineX, float y0,
                                       float speed) const {
  constexpr float kPieceInner = 0.25f, kPieceOuter = 0.36f;  // the piece box's in- and circumscribed radii
  Hit first;
  for (int k = 1; k < kHorizon; ++k) {
    float ahead = float(k) * kFrame;
    Vector2 piece{lineX, y0 + speed * ahead};
    for (IngredientHotSpot* spot : spots) {
      const BoxCollider2D* box = spot->boxBody.get();
      Vector3 scale = spot->transform().lossyScale();
      float w = box->size().x * std::fabs(scale.x), h = box->size().y * std::fabs(scale.y);
      float d = (PredictWorldPosition(spot->transform(), ahead).xy() - piece).Length();
      // Boxes turn, and a highlight may grow a spot on the way: a contact is possible
      // within the circumscribed radii with room to grow, sure within the inscribed ones
      // with room to shrink back.
      bool possible = d < kPieceOuter + 0.71f * std::max(w, h) * 1.25f;
      bool sure = d < kPieceInner + 0.5f * std::min(w, h) * 0.84f - 0.05f;
      if (!first.spot) {
        if (possible) first = {spot, k, sure};
      } else if (spot == first.spot) {
        if (sure && !first.sure) first = {spot, k, true};
      } else if (possible && !first.sure) {
        return {first.spot, first.frames, false};  // another spot may take it first
      }
    }
    if (first.spot && (first.sure || k - first.frames > 12)) return first;
    if (piece.y > 6.5f) break;
  }
  return first;
}

void AutoplayBot::Update() {
  if (!FindScene()) return;
  User::Slingshot* sling = slingshot_.get();
  IngredientQueue* queue = queue_.get();
  if (!sling->enabled() || queue->InStock.empty()) return;
  if (sling->throwns().count(queue->StockPointer)) return;  // exhausted
  if (!sling->TouchBegan().empty()) return;                  // another mode owns the press
  const int64_t now = Time::frameCount();
  if (now - lastThrowFrame_ < 6) return;  // a human needs a moment between presses
  for (auto it = reserved_.begin(); it != reserved_.end();) it = it->second < now ? reserved_.erase(it) : std::next(it);

  const std::string& sort = queue->Current().key;
  float lineX = sling->transform().position().x;
  float y0 = sling->SpawnPoint().y;
  // Pieces fly straight up at pushForce / mass; a piece in flight tells the mass.
  if (!sling->throwns().empty())
    if (auto* piece = sling->throwns().rbegin()->second.get())
      if (auto* rb = piece->body(); rb && rb->velocity().y > 0.1f && !piece->transform().parent())
        pieceSpeed_ = rb->velocity().y;
  float speed = pieceSpeed_ > 0 ? pieceSpeed_ : sling->pushForce;
  // Each queue position decides once whether this throw goes wrong.
  if (decidedFor_ != queue->StockPointer || decidedTable_ != queue->InStock.size()) {
    decidedFor_ = queue->StockPointer;
    decidedTable_ = queue->InStock.size();
    wantMiss_ = missRate_ > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < missRate_;
  }
  const bool wantMiss = wantMiss_;
  Scene& s = Engine::Current()->activeScene();
  std::vector<IngredientHotSpot*> spots;
  for (int i = 0; i < s.rootCount(); ++i)
    for (auto* spot : s.GetRoot(i)->GetComponentsInChildren<IngredientHotSpot>()) spots.push_back(spot);

  std::vector<IngredientHotSpot*> open;
  for (auto* spot : spots) {
    const BoxCollider2D* box = spot->boxBody.get();
    if (box && box->enabled() && spot->Sort() == sort) open.push_back(spot);
  }
  Hit hit = FirstHit(open, lineX, y0, speed);
  // A good throw meets a spot no earlier piece is heading for, right in its middle.
  bool good = hit.spot && hit.sure && !reserved_.count(hit.spot->index());
  // A wrong moment: the piece would meet no spot squarely.
  if (wantMiss ? good : !good) return;
  if (good) reserved_[hit.spot->index()] = now + hit.frames + 8;
  press_({lineX, sling->transform().position().y});
  lastThrowFrame_ = now;
  ++throws_;
}

}  // namespace QV::App
