#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_impl.h"

namespace QV {

static PhysicsWorld* g_world = nullptr;
static constexpr double kFixedStep = 1.0 / 60.0;

PhysicsWorld* PhysicsWorld::Current() { return g_world; }

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this)), engine_(engine) {
  matrix_.fill(0xFFFFFFFFu);
  g_world = this;
  engine.SetService<PhysicsWorld>(this);
  engine.SetStage(FrameStage::Physics, [this](double dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
  // The engine may be gone already: tearing it down first lets its colliders leave the world.
  if (Engine::Current() == &engine_) {
    engine_.SetStage(FrameStage::Physics, nullptr);
    engine_.SetService<PhysicsWorld>(nullptr);
  }
  // Components that outlive the world must not touch it.
  for (auto* c : impl_->colliders) {
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
  }
  for (auto& r : impl_->bodies)
    if (r.rb) r.rb->body_ = nullptr;
  if (g_world == this) g_world = nullptr;
}

void PhysicsWorld::SetGravity(Vector2 g) { impl_->world.SetGravity(ToB2(g)); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
  if (collide) {
    matrix_[size_t(a)] |= 1u << b;
    matrix_[size_t(b)] |= 1u << a;
  } else {
    matrix_[size_t(a)] &= ~(1u << b);
    matrix_[size_t(b)] &= ~(1u << a);
  }
  // Existing contacts are filtered again at the next step.
  for (auto* c : impl_->colliders)
    if (c->fixture_) c->fixture_->Refilter();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return true;
  return (matrix_[size_t(a)] >> b) & 1u;
}

static bool Moved(const BodyRecord& r, Vector3 p, float rot) {
  return std::fabs(p.x - r.lastPos.x) > 1e-6f || std::fabs(p.y - r.lastPos.y) > 1e-6f ||
         std::fabs(rot - r.lastRot) > 1e-4f;
}

void PhysicsWorld::Step(double dt) {
  accumulator_ += dt;
  int n = 0;
  while (accumulator_ + 1e-9 >= kFixedStep && n < 5) {
    accumulator_ -= kFixedStep;
    FixedStep();
    ++n;
  }
  if (n == 5) accumulator_ = 0;  // a long hitch: drop the backlog instead of spiralling
}

void PhysicsWorld::FixedStep() {
  Impl& m = *impl_;
  // Shapes follow layer and scale changes.
  for (auto* c : m.colliders) {
    GameObject* go = c->gameObject();
    Vector3 s = go->transform().lossyScale();
    if (std::fabs(s.x - c->builtScale_.x) > 1e-6f || std::fabs(s.y - c->builtScale_.y) > 1e-6f) {
      c->Rebuild();
    } else if (c->builtLayer_ != go->layer() && c->fixture_) {
      c->builtLayer_ = go->layer();
      c->fixture_->Refilter();
    }
  }
  // Bodies take their objects' poses.
  for (auto& r : m.bodies) {
    Vector3 p = r.go->transform().position();
    float rot = r.go->transform().rotationZ();
    bool follow = true;  // a kinematic body may carry a velocity of its own: always
    if (r.body->GetType() == b2_staticBody) follow = p.x != r.lastPos.x || p.y != r.lastPos.y || rot != r.lastRot;
    else if (r.body->GetType() == b2_dynamicBody) follow = Moved(r, p, rot);
    if (follow) {
      r.body->SetTransform({p.x, p.y}, rot * Mathf::Deg2Rad);
      r.body->SetAwake(true);
      r.lastPos = p;
      r.lastRot = rot;
    }
  }
  // Layer and body type changes touch proxies without asking the world to look for new
  // pairs before its step (a teleport asks); look now, so that a contact they allow
  // begins in this step. Nothing to do when no proxy was touched.
  const_cast<b2ContactManager&>(m.world.GetContactManager()).FindNewContacts();
  m.world.Step(float(kFixedStep), 8, 3);
  for (auto& r : m.bodies) {
    if (r.body->GetType() != b2_dynamicBody) continue;
    b2Vec2 p = r.body->GetPosition();
    Vector3 wp{p.x, p.y, r.go->transform().position().z};
    float rot = r.body->GetAngle() * Mathf::Rad2Deg;
    r.go->transform().SetPosition(wp);
    r.go->transform().SetRotationZ(rot);
    r.lastPos = wp;
    r.lastRot = rot;
  }
  // Dispatch after the step; callbacks may add events (e.g. by enabling colliders).
  auto events = std::move(m.events);
  m.events.clear();
  for (auto& e : events) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;
    auto deliver = [&](Collider2D* self, Collider2D* other) {
      GameObject* go = self->gameObject();
      std::vector<Handle<Component>> targets;
      for (auto& c : go->components()) targets.push_back(HandleOf(c.get()));
      for (auto& h : targets) {
        Component* c = h.get();
        Collider2D* o = HandleOf(other).get();
        if (!c || !o || !c->isActiveAndEnabled()) continue;
        if (e.enter) c->OnTriggerEnter2D(*o);
        else c->OnTriggerExit2D(*o);
      }
    };
    deliver(a, b);
    if ((a = e.a.get()) && (b = e.b.get())) deliver(b, a);
  }
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 p) const {
  std::vector<Collider2D*> out;
  for (auto* c : impl_->colliders)
    if (c->fixture_ && c->OverlapPoint(p)) out.push_back(c);
  std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->enableOrder_ > b->enableOrder_; });
  return out;
}

// ---- Impl ----

b2Body* PhysicsWorld::Impl::CreateBody(GameObject* go, Rigidbody2D* rb, b2BodyType type) {
  b2BodyDef def;
  def.type = type;
  Vector3 p = go->transform().position();
  float rot = go->transform().rotationZ();
  def.position = {p.x, p.y};
  def.angle = rot * Mathf::Deg2Rad;
  def.allowSleep = false;  // teleported sensors and idle pieces must keep reporting
  def.bullet = type == b2_dynamicBody;
  if (rb) def.gravityScale = rb->gravityScale_;
  b2Body* b = world.CreateBody(&def);
  bodies.push_back({b, go, rb, p, rot});
  return b;
}

void PhysicsWorld::Impl::DestroyBody(b2Body* b) {
  if (!b) return;
  ++suppressEnd;
  world.DestroyBody(b);
  --suppressEnd;
  std::erase_if(bodies, [&](const BodyRecord& r) { return r.body == b; });
}

BodyRecord* PhysicsWorld::Impl::Find(b2Body* b) {
  for (auto& r : bodies)
    if (r.body == b) return &r;
  return nullptr;
}

}  // namespace QV

// Box2D times every step and every island for b2World::GetProfile, which we never read:
// several clock reads per island, a quarter of a headless frame. Its shared library calls
// the timer through the dynamic symbol table, so these definitions take the place of its
// own. They sit in this file because every program with a physics world links it.
#if defined(__linux__)
b2Timer::b2Timer() { Reset(); }
void b2Timer::Reset() { m_start_sec = m_start_usec = 0; }
float b2Timer::GetMilliseconds() const { return 0; }
#endif
