#pragma once
// Position, z rotation and scale relative to the parent; owns the child objects.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace QV {

class GameObject;
class Scene;
void DontDestroyOnLoad(GameObject* go);

// Counts writes to any transform's local values or parent; a cached world map is good
// while it stays the same. Main thread only.
inline uint64_t g_transformVersion = 0;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  ~Transform();

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  // Moves under p (nullptr: a root of the object's scene). With worldPositionStays the
  // world position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* p, bool worldPositionStays = true);

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 v) {
    localPosition_ = v;
    ++g_transformVersion;
  }
  float localRotationZ() const { return localRotation_; }  // degrees, counter-clockwise
  void SetLocalRotationZ(float deg) {
    localRotation_ = deg;
    ++g_transformVersion;
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    ++g_transformVersion;
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotationZ() const;
  void SetRotationZ(float worldDeg);
  Vector3 lossyScale() const;
  // World direction of the local y axis.
  Vector3 up() const;
  void Rotate(float deg) {
    localRotation_ += deg;
    ++g_transformVersion;
  }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  // Direct child by name, or a path "a/b"; nullptr if absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* p) const;

 private:
  static std::vector<std::unique_ptr<GameObject>>& OwnerList(Transform& t);
  static void SetSceneRecursive(GameObject* go, Scene* s);
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend void DontDestroyOnLoad(GameObject* go);
  friend void MoveToScene(GameObject* go, Scene& to);
  GameObject* owner_;
  Transform* parent_ = nullptr;
  Vector3 localPosition_{};
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<GameObject>> children_;
  // The local-to-world map as of g_transformVersion == worldVersion_ (see transform.cpp).
  mutable float world_[7] = {};
  mutable uint64_t worldVersion_ = ~uint64_t{0};
  friend struct WorldMap;
};

}  // namespace QV
