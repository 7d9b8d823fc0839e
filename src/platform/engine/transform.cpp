/*
 * Computes world placement from local values up the parent chain, and edits the tree that owns the
 * objects. Points go through affine maps cached per transform and stamped with g_transformVersion,
 * so a write to local values or to the parent must raise that counter or queries return old maps.
 * Rotation and scale are instead added and multiplied along the chain. An object's owning pointer
 * sits in its parent's children_ or, for a root, in the scene's roots_; OwnerList picks the one to
 * edit.
 */
#include "platform/engine/transform.h"

#include <cassert>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace QV {

namespace {
// 2-D affine map with a separate z offset: world = M * local + t.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  Vector3 Apply(Vector3 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, p.z + tz}; }
  // The result applies l first and then this map, so l's offset is itself turned and scaled.
  Affine Then(const Affine& l) const {  // this * l
    return {a * l.a + b * l.c, a * l.b + b * l.d, c * l.a + d * l.c, c * l.b + d * l.d,
            a * l.tx + b * l.ty + tx, c * l.tx + d * l.ty + ty, tz + l.tz};
  }
  Vector3 Invert(Vector3 w) const {
    float det = a * d - b * c;
    // A zero scale on either axis flattens the map and leaves no inverse; x and y become 0 instead
    // of a division by zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, w.z - tz};
    float x = w.x - tx, y = w.y - ty;
    return {(d * x - b * y) / det, (-c * x + a * y) / det, w.z - tz};
  }
};

// Scales, then rotates, then moves. With 90 degrees, scale (2, 1) and position (5, 0), the point
// (1, 0) lands on (5, 2). Scale z is not used, as z is only offset.
Affine LocalOf(const Transform& t) {
  float r = t.localRotationZ() * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
  Vector3 s = t.localScale(), p = t.localPosition();
  return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, p.x, p.y, p.z};
}

}  // namespace

// Each transform keeps its last world map; any write to a transform drops them all, so
// a run of queries with no write between (a physics step, a render pass) computes each
// map once.
struct WorldMap {
  static Affine Of(const Transform& t) {
    if (t.worldVersion_ == g_transformVersion) {
      const float* w = t.world_;
      return {w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
    }
    Affine local = LocalOf(t);
    // The recursion refreshes the ancestors' maps as well, so a sibling asked next reuses the
    // parent's.
    Affine m = t.parent() ? Of(*t.parent()).Then(local) : local;
    float* w = t.world_;
    w[0] = m.a, w[1] = m.b, w[2] = m.c, w[3] = m.d, w[4] = m.tx, w[5] = m.ty, w[6] = m.tz;
    t.worldVersion_ = g_transformVersion;
    return m;
  }
};

static Affine WorldOf(const Transform& t) { return WorldMap::Of(t); }

Transform::~Transform() = default;

// The local position is a point in the parent's space, so the parent's map applies and this
// transform's own rotation and scale play no part.
Vector3 Transform::position() const { return parent_ ? WorldOf(*parent_).Apply(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? WorldOf(*parent_).Invert(world) : world;
  ++g_transformVersion;
}

// Degrees are summed without wrapping: 350 under a parent at 20 gives 370.
float Transform::rotationZ() const { return parent_ ? parent_->rotationZ() + localRotation_ : localRotation_; }

void Transform::SetRotationZ(float worldDeg) {
  localRotation_ = parent_ ? worldDeg - parent_->rotationZ() : worldDeg;
  ++g_transformVersion;
}

// Multiplies axis by axis and ignores rotation: a child turned 90 degrees under a parent scaled
// (2, 1) still reports (2, 1) for its own unit scale.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  Vector3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vector3 Transform::up() const { return RotateZ({0, 1, 0}, rotationZ()); }

Vector3 Transform::TransformPoint(Vector3 local) const { return WorldOf(*this).Apply(local); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const { return WorldOf(*this).Invert(world); }

Transform* Transform::GetChild(int i) const {
  assert(i >= 0 && i < childCount());
  // Covers builds where assert is compiled out.
  if (i < 0 || i >= childCount()) return nullptr;
  return &children_[size_t(i)]->transform();
}

std::vector<std::unique_ptr<GameObject>>& Transform::OwnerList(Transform& t) {
  if (t.parent_) return t.parent_->children_;
  return t.owner_->scene_->roots_;
}

int Transform::GetSiblingIndex() const {
  auto& list = OwnerList(const_cast<Transform&>(*this));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return int(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = OwnerList(*this);
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  auto self = std::move(list[size_t(cur)]);
  list.erase(list.begin() + cur);
  // Clamped after the removal, so the index counts places among the other siblings. With three
  // children, 9 becomes 2, the end of the remaining two.
  index = std::clamp(index, 0, int(list.size()));
  list.insert(list.begin() + index, std::move(self));
  MarkHierarchyChanged();
}

// Walks one name per step, taking the first child that matches. An empty path gives this
// transform, and a missing part ends the walk with null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part) { next = &c->transform(); break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which lets SetParent refuse itself as parent along with
// its descendants.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::SetSceneRecursive(GameObject* go, Scene* s) {
  go->scene_ = s;
  for (int i = 0; i < go->transform().childCount(); ++i) SetSceneRecursive(go->transform().GetChild(i)->gameObject(), s);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && p->IsChildOf(this)) {
    assert(!"SetParent would make a cycle");
    return;
  }
  // World values and active state depend on the parent chain, so they are read before the link
  // changes.
  bool wasActive = owner_->activeInHierarchy();
  Vector3 wp = position(), ws = lossyScale();
  float wr = rotationZ();

  // OwnerList follows parent_, so the old list must be fetched before parent_ is overwritten.
  auto& from = OwnerList(*this);
  std::unique_ptr<GameObject> self;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == owner_) { self = std::move(*it); from.erase(it); break; }
  assert(self);
  if (!self) return;

  parent_ = p;
  ++g_transformVersion;
  // Detaching to null keeps the object in its present scene, as a root.
  Scene* target = p ? p->owner_->scene() : owner_->scene();
  if (target != owner_->scene()) SetSceneRecursive(owner_, target);
  (p ? p->children_ : target->roots_).push_back(std::move(self));
  MarkHierarchyChanged();

  if (worldPositionStays) {
    // With parent_ already changed, these setters solve for local values under the new parent.
    SetPosition(wp);
    SetRotationZ(wr);
    Vector3 ps = p ? p->lossyScale() : Vector3{1, 1, 1};
    // World scale 6 under a parent of 2 gives local 3. Where the parent's axis is 0, the world
    // value is kept as the local one to avoid dividing by zero.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    ++g_transformVersion;
  }
  // Runs last, when links, scene and placement are settled, and only if the effective state
  // changed. A root counts as having an active parent.
  if (owner_->activeInHierarchy() != wasActive) owner_->RefreshActivation(p ? p->owner_->activeInHierarchy() : true);
}

}  // namespace QV
