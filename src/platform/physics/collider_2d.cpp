/*
 * Keeps a Box2D fixture in step with each collider component. Enabling builds it on the
 * Rigidbody2D's body, or on a static body the collider owns when there is none; disabling removes
 * what was built. Setters that change the shape rebuild the fixture on the same body.
 */
#include "platform/physics/collider_2d.h"

#include <cmath>

#include "platform/physics/physics_impl.h"

namespace QV {

// A Rigidbody2D that has no body counts as absent.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  auto* rb = gameObject()->GetComponent<Rigidbody2D>();
  return rb && rb->body() ? rb : nullptr;
}

void Collider2D::SetTrigger(bool t) {
  isTrigger_ = t;
  if (fixture_) fixture_->SetSensor(t);
}

void Collider2D::SetOffset(Vector2 o) {
  offset_ = o;
  if (fixture_) Rebuild();
}

void Collider2D::OnEnable() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || fixture_) return;
  auto& m = w->impl();
  b2Body* body = nullptr;
  if (Rigidbody2D* rb = attachedRigidbody()) {
    body = rb->body();
  } else {
    ownBody_ = m.CreateBody(gameObject(), nullptr, b2_staticBody);
    body = ownBody_;
  }
  builtLayer_ = gameObject()->layer();
  // Must be set before BuildShape, which sizes the box from it.
  builtScale_ = gameObject()->transform().lossyScale();
  BuildShape(body);
  // Rebuild leaves this number and the list entry alone, so a shape change does not alter the
  // enable order.
  enableOrder_ = ++m.enableCounter;
  m.colliders.push_back(this);
}

void Collider2D::OnDisable() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return;
  auto& m = w->impl();
  if (fixture_) {
    // Raised around the call because Box2D reports the end of touching contacts from inside
    // DestroyFixture.
    ++m.suppressEnd;
    fixture_->GetBody()->DestroyFixture(fixture_);
    --m.suppressEnd;
    fixture_ = nullptr;
  }
  if (ownBody_) {
    m.DestroyBody(ownBody_);
    ownBody_ = nullptr;
  }
  std::erase(m.colliders, this);
}

void Collider2D::OnDestroy() {
  if (fixture_ || ownBody_) OnDisable();
}

void Collider2D::Rebuild() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || !fixture_) return;
  auto& m = w->impl();
  b2Body* body = fixture_->GetBody();
  ++m.suppressEnd;
  body->DestroyFixture(fixture_);
  --m.suppressEnd;
  fixture_ = nullptr;
  builtLayer_ = gameObject()->layer();
  builtScale_ = gameObject()->transform().lossyScale();
  BuildShape(body);
}

void BoxCollider2D::SetSize(Vector2 s) {
  size_ = s;
  if (fixture_) Rebuild();
}

void BoxCollider2D::BuildShape(b2Body* body) {
  Vector3 s = builtScale_;
  // Half extents, made positive for mirrored scales and kept above zero: size 2 at scale -3 gives
  // 3, size 0 gives 0.0001.
  float hx = std::max(1e-4f, std::fabs(size_.x * s.x) / 2), hy = std::max(1e-4f, std::fabs(size_.y * s.y) / 2);
  b2PolygonShape shape;
  shape.SetAsBox(hx, hy, {offset_.x * s.x, offset_.y * s.y}, 0);
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = isTrigger_;
  def.density = 1;
  def.friction = 0.2f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Collider2D*>(this));
  fixture_ = body->CreateFixture(&def);
  // Creating a fixture with density makes Box2D recompute the body's mass, so the Rigidbody2D
  // applies its own afterwards.
  if (auto* rb = gameObject()->GetComponent<Rigidbody2D>(); rb && rb->body() == body) rb->ApplyMass();
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  // In local space the box is unrotated and unscaled, so plain half sizes suffice; points on the
  // edge count as inside.
  Vector3 local = transform().InverseTransformPoint({world.x, world.y, 0});
  float dx = local.x - offset_.x, dy = local.y - offset_.y;
  return std::fabs(dx) <= size_.x / 2 && std::fabs(dy) <= size_.y / 2;
}

}  // namespace QV
