/*
 * Ties Box2D bodies and fixtures to game objects and queues what a step reports. During a step
 * Box2D calls back into Impl: the filter consults the owner's layer matrix, and contacts with a
 * sensor become events that PhysicsWorld::FixedStep delivers afterwards. Bodies are created and
 * destroyed through Impl so that the record list matches the world.
 */
#pragma once
// Internal to the physics bridge: the Box2D world and the event queue.
#include <box2d/box2d.h>

#include <vector>

#include "platform/core/handle.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace QV {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

struct BodyRecord {
  b2Body* body;
  GameObject* go;
  Rigidbody2D* rb;  // null for a collider's own static body
  // The pose last exchanged with Box2D, rotation in degrees; when a dynamic object's pose differs
  // from it, code has moved the object.
  Vector3 lastPos;
  float lastRot;
};

struct TriggerEvent {
  bool enter;
  // Handles, because an earlier callback may destroy a collider before its event's turn.
  Handle<Collider2D> a, b;
};

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
  explicit Impl(PhysicsWorld& w) : owner(w), world(b2Vec2(0, -9.81f)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }
  PhysicsWorld& owner;
  b2World world;
  std::vector<BodyRecord> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<TriggerEvent> events;
  int suppressEnd = 0;  // > 0 while we remove things ourselves: no leave events
  uint64_t enableCounter = 0;

  b2Body* CreateBody(GameObject* go, Rigidbody2D* rb, b2BodyType type);
  void DestroyBody(b2Body* b);
  // The pointer is into `bodies`: creating or destroying a body can invalidate it.
  BodyRecord* Find(b2Body* b);

  static Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
  void Record(b2Contact* c, bool enter) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    events.push_back({enter, HandleOf(ColliderOf(fa)), HandleOf(ColliderOf(fb))});
  }
  void BeginContact(b2Contact* c) override { Record(c, true); }
  void EndContact(b2Contact* c) override {
    // Box2D ends a body's contacts inside DestroyBody, which raises the counter around that call.
    if (suppressEnd == 0) Record(c, false);
  }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return owner.LayersCollide(ColliderOf(a)->builtLayer_, ColliderOf(b)->builtLayer_);
  }
};

}  // namespace QV
