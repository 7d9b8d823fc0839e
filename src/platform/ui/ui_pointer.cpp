/*
 * Routes a pointer's press, moves and release to UI controls and components. Press picks the
 * receiver and keeps it in handles; Move and Release use those, wherever the pointer has gone
 * since. Callbacks may destroy objects, so the handles are read again after them.
 */
#include "platform/ui/ui_pointer.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace QV {

namespace {

template <class F>
void ForEachEnabled(GameObject* go, F f) {
  // Iterates over a snapshot of handles, since a callback may add or remove components; each one
  // is checked again just before its call.
  std::vector<Handle<Component>> list;
  for (auto& c : go->components()) list.push_back(HandleOf(c.get()));
  for (auto& h : list)
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) f(*c);
}

}  // namespace

Graphic* UiPointer::Raycast(Vector2 p) {
  for (Canvas* c : Canvas::TopmostFirst())
    if (Graphic* g = c->Raycast(p)) return g;
  return nullptr;
}

Selectable* UiPointer::HandlerOf(Graphic* g) {
  if (!g) return nullptr;
  for (Transform* t = &g->transform(); t; t = t->parent()) {
    GameObject* go = t->gameObject();
    for (auto* s : go->GetComponents<Selectable>())
      if (s->enabled()) return s;
  }
  return nullptr;
}

bool UiPointer::Press(Vector2 p) {
  Graphic* hit = Raycast(p);
  if (!hit) return false;
  // Set before the swallow check: a swallowed press is held too, with empty handles, so Move and
  // Release reach nothing.
  holding_ = true;
  target_.reset();
  control_.reset();
  Selectable* control = HandlerOf(hit);
  if (control && !control->IsInteractable()) return true;  // swallowed
  GameObject* target = control ? control->gameObject() : hit->gameObject();
  target_ = HandleOf(target);
  control_ = HandleOf(control);
  if (control) control->OnUiPointerDown(p);
  if (GameObject* go = target_.get()) ForEachEnabled(go, [](Component& c) { c.OnPointerDown(); });
  return true;
}

void UiPointer::Move(Vector2 p) {
  if (!holding_) return;
  if (Selectable* s = control_.get(); s && s->IsInteractable()) s->OnDrag(p);
}

void UiPointer::Release(Vector2 p) {
  if (!holding_) return;
  holding_ = false;
  Selectable* control = control_.get();
  if (control) control->OnUiPointerUp(p);
  if (GameObject* go = target_.get()) ForEachEnabled(go, [](Component& c) { c.OnPointerUp(); });
  // A click needs the control to have survived the callbacks, to be what the release point
  // resolves to and to be interactable still.
  if ((control = control_.get()) && HandlerOf(Raycast(p)) == control && control->IsInteractable()) control->OnPointerClick();
  target_.reset();
  control_.reset();
}

}  // namespace QV
