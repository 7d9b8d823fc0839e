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

int AutoplayBot::FramesToCatch(const IngredientHotSpot& spot, float lineX, float y0, float speed) const {
  const BoxCollider2D* box = spot.boxBody.get();
  float half = box ? 0.5f * box->size().x * spot.transform().lossyScale().x : 0.3f;
  // Stay well inside the catch box: the spot also turns while the piece passes.
  float tolerance = std::max(0.08f, half * 0.55f);
  for (int k = 1; k < kHorizon; ++k) {
    float ahead = float(k) * kFrame;
    Vector3 at = PredictWorldPosition(spot.transform(), ahead);
    float pieceY = y0 + speed * ahead;
    if (pieceY < at.y - speed * kFrame) continue;
    // The piece passes the spot's height during frame k.
    return std::fabs(at.x - lineX) <= tolerance ? k : -1;
  }
  return -1;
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
  float y0 = sling->transform().position().y - 1.0f;
  float speed = sling->pushForce;  // unit mass, no gravity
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

  int best = -1;
  IngredientHotSpot* target = nullptr;
  bool anyCatch = false;
  for (auto* spot : spots) {
    const BoxCollider2D* box = spot->boxBody.get();
    if (!box || !box->enabled() || spot->Sort() != sort) continue;
    if (reserved_.count(spot->index())) continue;
    int k = FramesToCatch(*spot, lineX, y0, speed);
    if (k < 0) continue;
    anyCatch = true;
    if (best < 0 || k < best) {
      best = k;
      target = spot;
    }
  }
  if (wantMiss) {
    if (anyCatch) return;  // wait for a moment that misses
  } else if (!target) {
    return;
  }
  if (target && !wantMiss) reserved_[target->index()] = now + best + 2;
  decidedFor_ = -1;
  press_({lineX, sling->transform().position().y});
  lastThrowFrame_ = now;
  ++throws_;
}

}  // namespace QV::App
