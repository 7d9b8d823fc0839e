#pragma once
// The 2-D physics bridge over Box2D. One world per engine, stepped in fixed 1/60 s steps
// from the frame's physics stage.
//
// Bodies follow their objects: before a step, kinematic and static bodies (colliders
// without a Rigidbody2D get a static body of their own) take their object's world pose,
// as do dynamic bodies whose object was moved by code; after it, dynamic bodies write
// back. A static body is moved by teleport, which reports contacts in the step it
// arrives, and costs Box2D nothing in the steps it stays put. Trigger enter and leave
// events gathered during a step are dispatched after it, in order, to every enabled
// component of both objects, while both objects are alive
// (a collider disabled by an earlier callback of the same step is still reported).
// Disabling or destroying a collider takes it out of the simulation without a leave event.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace QV {

class Collider2D;
class Rigidbody2D;
class Engine;

class PhysicsWorld {
 public:
  static constexpr int kLayers = 32;

  // Registers itself as the engine's physics stage and service.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  static PhysicsWorld* Current();

  void SetGravity(Vector2 g);
  // Whether layers a and b interact (both ways). All pairs interact by default.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // Advances by dt seconds of frame time in fixed steps (at most 5 per call).
  void Step(double dt);

  // Enabled colliders whose shape contains p, topmost (latest enabled) first.
  std::vector<Collider2D*> OverlapPoint(Vector2 p) const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void FixedStep();
  std::unique_ptr<Impl> impl_;
  Engine& engine_;
  double accumulator_ = 0;
  std::array<uint32_t, kLayers> matrix_{};
};

}  // namespace QV
