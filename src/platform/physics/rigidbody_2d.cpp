/*
 * Keeps a Box2D body for as long as the component is enabled. Type, gravity scale and velocity
 * also live in the component, so they can be set without a body and are applied when OnEnable
 * creates one. Enabling and disabling both cycle the object's colliders, because a fixture cannot
 * change bodies.
 */
#include "platform/physics/rigidbody_2d.h"

#include "platform/physics/physics_impl.h"

namespace QV {

static b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    default: return b2_dynamicBody;
  }
}

// Colliders of the object move between their own bodies and this one.
static void ReattachColliders(GameObject* go) {
  for (auto* c : go->GetComponents<Collider2D>()) {
    if (!c->isActiveAndEnabled()) continue;
    c->OnDisable();
    c->OnEnable();
  }
}

void Rigidbody2D::OnEnable() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || body_) return;
  body_ = w->impl().CreateBody(gameObject(), this, ToB2(type_));
  body_->SetLinearVelocity({pendingVelocity_.x, pendingVelocity_.y});
  // Must follow the assignment of body_, so that colliders looking for this body find it.
  ReattachColliders(gameObject());
}

void Rigidbody2D::OnDisable() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || !body_) return;
  // Read while the body still exists; the next OnEnable restores it.
  pendingVelocity_ = velocity();
  // Fixtures die with the body; let the colliders forget theirs first.
  for (auto* c : gameObject()->GetComponents<Collider2D>())
    if (c->fixture_ && c->fixture_->GetBody() == body_) c->OnDisable();
  w->impl().DestroyBody(body_);
  body_ = nullptr;
  // body_ is null by now, so enabled colliders get static bodies of their own. On an inactive
  // object they stay out.
  if (gameObject()->activeInHierarchy()) ReattachColliders(gameObject());
}

void Rigidbody2D::OnDestroy() {
  if (body_) OnDisable();
}

void Rigidbody2D::SetBodyType(BodyType t) {
  type_ = t;
  if (body_) body_->SetType(ToB2(t));
}

void Rigidbody2D::SetGravityScale(float g) {
  gravityScale_ = g;
  if (body_) body_->SetGravityScale(g);
}

void Rigidbody2D::SetMass(float m) {
  mass_ = m;
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  // Mass 0 keeps what the fixtures gave.
  if (!body_ || mass_ <= 0 || body_->GetType() != b2_dynamicBody) return;
  b2MassData md;
  body_->GetMassData(&md);
  // The centre and rotational inertia just read are passed back as they were.
  md.mass = mass_;
  body_->SetMassData(&md);
}

Vector2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(Vector2 v) {
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity(ToB2(v));
}

// Without a body the push is lost, not stored. For a mass of 2, an impulse of 6 adds 3 to the
// speed at once; a force of 6 adds 3 / 60 = 0.05 over one step.
void Rigidbody2D::AddForce(Vector2 f, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(f), true);
  else body_->ApplyForceToCenter(ToB2(f), true);
}

}  // namespace QV
