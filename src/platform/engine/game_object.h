#pragma once
// A scene object: name, activation, physics layer, components and a transform.
// A GameObject owns its components and, through its transform, its children.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace QV {

class Scene;

class GameObject : public Object {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  std::string name;
  std::string tag;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Changes the own flag; components whose effective state changes get OnEnable or
  // OnDisable, and the routines of a deactivated subtree end.
  void SetActive(bool on);
  // True from Destroy until the object is gone at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    raw->class_ = detail::ClassOf<T>();
    raw->frameHooks_ = detail::FrameHooksOf<T>();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = c->template As<T>(); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = c->template As<T>(); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth-first, this object first; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (auto* t = transform_.GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Engine internal: the object's handles expire.
  void ExpireForTeardown() { ExpireLife(); }

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (int i = 0; i < transform_.childCount(); ++i)
      transform_.GetChild(i)->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  bool isLive(const Component* c) const;
  // Brings components in line with the effective active state (awake, enable, disable).
  void RefreshActivation(bool parentActive);

  Transform transform_;
  Scene* scene_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace QV
