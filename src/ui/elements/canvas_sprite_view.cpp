/*
 * Draws a tree of sprite renderers as part of a UI canvas. Each Draw walks the children depth
 * first into a flat list, sorts it and issues one sprite call per entry. The list is rebuilt every
 * time, so changes to the tree show at the next draw.
 */
#include "ui/elements/canvas_sprite_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"

namespace QV::UI::Elements {

namespace {
struct Item {
  SpriteRenderer* r;
  int seq;
};

void Collect(GameObject* go, std::vector<Item>& out, int& seq) {
  // An inactive object hides its whole subtree, while an active one without a sprite is skipped
  // but its children are still visited.
  if (!go->activeSelf()) return;
  if (auto* r = go->GetComponent<SpriteRenderer>(); r && r->sprite()) out.push_back({r, seq++});
  const Transform& t = go->transform();
  for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i)->gameObject(), out, seq);
}
}  // namespace

void CanvasSpriteView::Hide(SpriteRenderer& r) { r.SetEnabled(false); }

void CanvasSpriteView::Draw(RenderSystem& renderer) {
  rectTransform().SyncWithAncestors();
  std::vector<Item> items;
  int seq = 0;
  const Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i) Collect(root.GetChild(i)->gameObject(), items, seq);
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.r->sortingLayer != b.r->sortingLayer) return a.r->sortingLayer < b.r->sortingLayer;
    if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
    return a.seq < b.seq;
  });
  const float k = renderer.canvasScale();
  const Color tint = drawnColor();
  for (const Item& it : items) {
    const Transform& t = it.r->transform();
    const Sprite& sp = *it.r->sprite();
    Vector2 sz = sp.size();
    // The sprite's centre relative to its pivot: pivot.x 0 and width 2 give a local x of (0.5 - 0)
    // * 2 = 1.
    Vector3 mid = t.TransformPoint({(0.5f - sp.pivot.x) * sz.x, (0.5f - sp.pivot.y) * sz.y, 0});
    Vector3 ls = t.lossyScale();
    // Sizes use the absolute scale; a negative sign is passed on as a flip instead.
    renderer.DrawSprite(sp, renderer.CanvasToPixel(mid.xy()), {sz.x * std::fabs(ls.x) * k, sz.y * std::fabs(ls.y) * k},
                        t.rotationZ(), it.r->color() * tint, {}, ls.x < 0, ls.y < 0);
  }
}

}  // namespace QV::UI::Elements
