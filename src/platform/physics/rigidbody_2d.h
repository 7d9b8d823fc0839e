#pragma once
// A simulated body for its object. Colliders on the same object become its fixtures.
#include "platform/core/math.h"
#include "platform/engine/component.h"

class b2Body;

namespace QV {

enum class BodyType { Static, Kinematic, Dynamic };
enum class ForceMode { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  BodyType bodyType() const { return type_; }
  void SetBodyType(BodyType t);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float g);
  // Mass in kg; 0 means from the colliders' area at density 1.
  float mass() const { return mass_; }
  void SetMass(float m);

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  // Impulse: an instant change of momentum; Force: applied over the next step.
  void AddForce(Vector2 f, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  b2Body* body() const { return body_; }  // null while disabled

 private:
  friend class PhysicsWorld;
  friend class BoxCollider2D;
  void ApplyMass();
  BodyType type_ = BodyType::Dynamic;
  float gravityScale_ = 1;
  float mass_ = 0;
  Vector2 pendingVelocity_{};
  b2Body* body_ = nullptr;
};

}  // namespace QV
