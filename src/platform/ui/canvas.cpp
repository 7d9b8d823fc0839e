/*
 * Walks a root canvas's object tree for drawing and hit testing. Drawing goes parent first, then
 * children in order; the hit test goes the opposite way, so its first match is the graphic drawn
 * last at that point. Both fit the root to the design size and sync each rectangle before using
 * it.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/game_object.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace QV {

namespace {

void DrawTree(GameObject* go, RenderSystem& r) {
  // An inactive object hides its whole subtree, as the recursion stops here.
  if (!go->activeSelf()) return;
  if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
  // Index loop: a draw never adds components, but stay safe against it.
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (auto* g = comps[i]->As<Graphic>(); g && g->enabled() && g->alive()) g->Draw(r);
  const Transform& t = go->transform();
  for (int i = 0; i < t.childCount(); ++i) DrawTree(t.GetChild(i)->gameObject(), r);
}

Graphic* RaycastTree(GameObject* go, Vector2 p) {
  if (!go->activeSelf()) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
  const Transform& t = go->transform();
  // Children lie over their parent, so they are asked first, last sibling first.
  for (int i = t.childCount() - 1; i >= 0; --i)
    if (Graphic* g = RaycastTree(t.GetChild(i)->gameObject(), p)) return g;
  const auto& comps = go->components();
  for (size_t i = comps.size(); i-- > 0;) {
    auto* g = comps[i]->As<Graphic>();
    if (g && g->enabled() && g->alive() && g->raycastTarget && g->Contains(p)) return g;
  }
  return nullptr;
}

}  // namespace

RectTransform& Canvas::rectTransform() { return RectTransform::Of(*gameObject()); }

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

// With the pivot in the middle, the position is half the size, (540, 960), which puts the lower
// left corner at canvas point (0, 0). A nested canvas keeps its own rectangle.
void Canvas::Fit() const {
  if (!isRootCanvas()) return;
  RectTransform& rt = RectTransform::Of(*gameObject());
  Vector2 half{kWidth / 2, kHeight / 2};
  if (rt.sizeDelta() != Vector2{kWidth, kHeight} || rt.anchoredPosition() != half || rt.pivot() != Vector2{0.5f, 0.5f})
    rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, half, {kWidth, kHeight});
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalRotationZ(0);
}

void Canvas::Awake() { Fit(); }

void Canvas::DrawScreen(RenderSystem& r) {
  // A nested canvas is drawn by its root's walk; drawing it here too would paint it twice.
  if (!isRootCanvas()) return;
  Fit();
  DrawTree(gameObject(), r);
}

Graphic* Canvas::Raycast(Vector2 canvasPoint) const {
  Fit();
  return RaycastTree(gameObject(), canvasPoint);
}

std::vector<Canvas*> Canvas::TopmostFirst() {
  std::vector<Canvas*> out;
  auto layers = ScreenLayer::Ordered();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if (auto* c = (*it)->As<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  return out;
}

}  // namespace QV
