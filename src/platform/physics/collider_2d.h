#pragma once
// Box colliders. A trigger reports enter and leave; a solid collider collides.
#include "platform/core/math.h"
#include "platform/engine/component.h"

class b2Body;
class b2Fixture;

namespace QV {

class Rigidbody2D;

class Collider2D : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool t);
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 o);
  // The body this collider belongs to: its object's Rigidbody2D, or null.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the world point lies inside the shape.
  virtual bool OverlapPoint(Vector2 world) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  b2Fixture* fixture() const { return fixture_; }

 protected:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  void Rebuild();  // recreates the fixture after a shape change
  virtual void BuildShape(b2Body* body) = 0;
  bool isTrigger_ = false;
  Vector2 offset_{};
  b2Fixture* fixture_ = nullptr;
  b2Body* ownBody_ = nullptr;  // static body when there is no Rigidbody2D
  int builtLayer_ = -1;
  Vector3 builtScale_{};
  uint64_t enableOrder_ = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  // Size in the object's local units, before its scale.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s);
  bool OverlapPoint(Vector2 world) const override;

 protected:
  void BuildShape(b2Body* body) override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace QV
