/*
 * Keeps each component's callbacks in step with whether its object is active, which depends on its
 * own flag and those of all its ancestors. SetActive, Attach and the end of a build lead to one
 * Awake and then OnEnable; awoken_ and liveEnabled_ record what was called, so a repeated refresh
 * calls nothing twice. Both flags are set before their callback, since a callback may re-enter
 * this code.
 */
#include "platform/engine/game_object.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace QV {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), transform_(this), scene_(scene) {}

GameObject::~GameObject() {
  // Children first, then components; by now the engine has run their teardown.
  transform_.children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  MarkHierarchyChanged();
  bool parentActive = transform_.parent() ? transform_.parent()->gameObject()->activeInHierarchy() : true;
  RefreshActivation(parentActive);
}

void GameObject::RefreshActivation(bool parentActive) {
  bool effective = parentActive && activeSelf_ && alive();
  Engine* e = Engine::Current();
  if (effective) {
    if (e && e->building()) {
      // The children are left alone too; the refresh from EndBuild walks down to them.
      e->DeferActivation(this);
      return;
    }
    // Index loop: a callback may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      // Tested anew for each component, because an earlier one's Awake or OnEnable may have
      // deactivated this object or a parent.
      if (c->destroying_ || !activeSelf_ || !activeInHierarchy()) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->liveEnabled_ && activeInHierarchy()) c->SetLiveEnabled(true);
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->liveEnabled_) c->SetLiveEnabled(false);
      // Outside the test above, since a disabled component can still have routines running.
      c->StopAllRoutines();
    }
  }
  bool childParent = effective && activeInHierarchy();
  for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->RefreshActivation(childParent);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  MarkHierarchyChanged();
  if (!activeInHierarchy()) return;
  Engine* e = Engine::Current();
  if (e && e->building()) {
    e->DeferActivation(this);
    return;
  }
  raw->awoken_ = true;
  raw->Awake();
  // Awake may have disabled the component, deactivated the object, or already caused OnEnable, so
  // all three are checked again.
  if (raw->enabled_ && !raw->liveEnabled_ && isLive(raw)) raw->SetLiveEnabled(true);
}

bool GameObject::isLive(const Component* c) const { return !c->destroying_ && activeInHierarchy(); }

// ---- Component ----

int detail::NextQueryId() {
  static int next = 0;
  return next++;
}

Component::~Component() {
  for (auto& w : routines_)
    if (auto s = w.lock()) RoutineHandle(w).Stop();
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  MarkHierarchyChanged();
  // Before Awake or in an inactive object only the flag is stored; RefreshActivation acts on it
  // later.
  if (!awoken_ || destroying_ || !owner_->activeInHierarchy()) return;
  if (on && !liveEnabled_) SetLiveEnabled(true);
  if (!on && liveEnabled_) SetLiveEnabled(false);
}

void Component::SetLiveEnabled(bool on) {
  liveEnabled_ = on;
  if (on) OnEnable(); else OnDisable();
}

RoutineHandle Component::StartRoutine(Routine r) {
  Engine* e = Engine::Current();
  assert(e);
  if (!e) return {};
  return e->StartRoutine(this, std::move(r));
}

void Component::StopAllRoutines() {
  // Taken out first, so routines_ can change during the stops without upsetting this loop.
  auto list = std::move(routines_);
  routines_.clear();
  for (auto& w : list) RoutineHandle(w).Stop();
}

}  // namespace QV
