#pragma once
// Behaviour attached to a GameObject.
//
// Lifecycle, in order: Awake (created, once the object is first active), OnEnable,
// Start (before its first update), Update each frame, LateUpdate each frame after the
// routines, OnDisable, OnDestroy. Trigger and pointer hooks arrive from the physics and
// input steps of the frame.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace QV {

class GameObject;
class Transform;
class Collider2D;

namespace detail {
// What the component lookups have learnt of one concrete component type: for each type
// asked for, whether this type is one. Filled in on first use; main thread only.
struct ComponentClass {
  std::vector<uint8_t> isA;  // by query id: 0 not asked yet, 1 no, 2 yes
};
template <class T>
ComponentClass* ClassOf() {
  static ComponentClass c;
  return &c;
}
int NextQueryId();
template <class T>
int QueryId() {
  static const int id = NextQueryId();
  return id;
}
}  // namespace detail

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Runs the routine's first step now; returns an empty handle if this component's
  // object is inactive (the routine is dropped) or the routine finished in that step.
  RoutineHandle StartRoutine(Routine r);
  void StopAllRoutines();

  // This component as a T (its own type, a base or an interface), or nullptr. Each
  // concrete type learns its answer for T once; only an interface that is not a
  // Component is asked of dynamic_cast again on a match.
  template <class T>
  T* As() {
    if constexpr (std::is_same_v<T, Component>) {
      return this;
    } else {
      if (!class_) return dynamic_cast<T*>(this);
      if constexpr (std::is_base_of_v<Component, T>)
        if (class_ == detail::ClassOf<T>()) return static_cast<T*>(this);
      size_t q = size_t(detail::QueryId<T>());
      auto& known = class_->isA;
      if (q >= known.size()) known.resize(q + 1, 0);
      if (known[q] == 1) return nullptr;
      if constexpr (std::is_base_of_v<Component, T>)
        if (known[q] == 2) return static_cast<T*>(this);
      T* t = dynamic_cast<T*>(this);
      known[q] = t ? 2 : 1;
      return t;
    }
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  // Pointer hooks reach disabled components too; check enabled() where that matters.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

 private:
  friend class GameObject;
  friend class Engine;
  void SetLiveEnabled(bool on);  // tracks OnEnable/OnDisable against the effective state
 public:
  // Engine internals for destruction; not for game code.
  bool liveEnabledForTeardown() const { return liveEnabled_; }
  void TeardownDisable() { SetLiveEnabled(false); }
  void TeardownDestroy() {
    if (destroying_) return;
    destroying_ = true;
    if (awoken_) OnDestroy();
    ExpireLife();
  }

 private:
  GameObject* owner_ = nullptr;
  detail::ComponentClass* class_ = nullptr;  // null: not made by AddComponent, ask dynamic_cast
  bool enabled_ = true;
  bool awoken_ = false;
  bool liveEnabled_ = false;  // OnEnable was called and OnDisable not since
  bool started_ = false;
  bool destroying_ = false;
  uint8_t frameHooks_ = 0xFF;  // FrameHook bits of the steps its type overrides; all when unknown
  std::vector<std::weak_ptr<RoutineState>> routines_;
};

namespace detail {
enum FrameHook : uint8_t { kStartHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
// Which frame steps T overrides, so the loop visits only those. A hook it cannot see
// (declared private or protected along the way) counts as overridden.
template <class T>
constexpr uint8_t FrameHooksOf() {
  constexpr bool start = !requires { requires std::is_same_v<decltype(&T::Start), void (Component::*)()>; };
  constexpr bool update = !requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
  constexpr bool late = !requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };
  return uint8_t((start ? kStartHook : 0) | (update ? kUpdateHook : 0) | (late ? kLateUpdateHook : 0));
}
}  // namespace detail

}  // namespace QV
