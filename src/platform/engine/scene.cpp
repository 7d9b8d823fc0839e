/*
 * Creates, finds, moves and destroys trees of objects, where a scene owns its roots and each
 * transform owns its children. Instantiate makes the root through CreateObject, then lets the
 * template fill it while inactive. The free Destroy functions hand their work to the current
 * engine and do nothing when there is none.
 */
#include "platform/engine/scene.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace QV {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() { DestroyAllImmediate(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  assert(!parent || parent->gameObject()->scene() == this);
  auto go = std::make_unique<GameObject>(std::move(name), this);
  GameObject* raw = go.get();
  if (parent) {
    // The link is set directly because SetParent expects the object to be in an owner list
    // already.
    raw->transform_.parent_ = parent;
    ++g_transformVersion;
    parent->children_.push_back(std::move(go));
  } else {
    roots_.push_back(std::move(go));
  }
  MarkHierarchyChanged();
  return raw;
}

// Tests the object before its children and ignores active state, so inactive objects are found
// too.
static GameObject* FindIn(GameObject* go, std::string_view name) {
  if (go->name == name) return go;
  for (int i = 0; i < go->transform().childCount(); ++i)
    if (auto* f = FindIn(go->transform().GetChild(i)->gameObject(), name)) return f;
  return nullptr;
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& r : roots_)
    if (auto* f = FindIn(r.get(), name)) return f;
  return nullptr;
}

GameObject* Scene::GetRoot(int i) const { return i >= 0 && i < rootCount() ? roots_[size_t(i)].get() : nullptr; }

void Scene::DestroyAllImmediate() {
  Engine* e = Engine::Current();
  // Last first, so that objects made later (and depending on earlier ones) go first.
  while (!roots_.empty()) {
    GameObject* go = roots_.back().get();
    // The loop ends only if DestroyNow takes the object out of roots_.
    if (e) e->DestroyNow(go);
    else roots_.pop_back();
    MarkHierarchyChanged();
  }
}

static Scene& TargetScene(Transform* parent) {
  if (parent) return *parent->gameObject()->scene();
  // Without a parent, an engine must be running.
  return Engine::Current()->activeScene();
}

GameObject* Instantiate(const Template& t, Transform* parent) {
  GameObject* root = TargetScene(parent).CreateObject(t.name, parent);
  root->SetActive(false);
  if (t.build) t.build(*root);
  root->SetActive(t.active);
  return root;
}

GameObject* Instantiate(const Template& t, Vector3 worldPosition, Transform* parent) {
  GameObject* root = TargetScene(parent).CreateObject(t.name, parent);
  root->SetActive(false);
  if (t.build) t.build(*root);
  // Placed after build, which may itself move the root, and before activation, so callbacks run on
  // activation see the final position.
  root->transform().SetPosition(worldPosition);
  root->SetActive(t.active);
  return root;
}

void Destroy(GameObject* go, float delay) {
  if (auto* e = Engine::Current()) e->QueueDestroy(go, delay);
}

void Destroy(Component* c) {
  if (auto* e = Engine::Current()) e->QueueDestroy(c);
}

void DestroyImmediate(GameObject* go) {
  if (auto* e = Engine::Current()) e->DestroyNow(go);
}

void DontDestroyOnLoad(GameObject* go) {
  Engine* e = Engine::Current();
  if (!e || !go) return;
  MoveToScene(go, e->persistentScene());
}

void MoveToScene(GameObject* go, Scene& to) {
  if (!go || go->transform().parent()) return;
  Scene& from = *go->scene();
  if (&from == &to) return;
  for (auto it = from.roots_.begin(); it != from.roots_.end(); ++it)
    if (it->get() == go) {
      // Ownership is taken out before the erase, which would otherwise destroy the object. The
      // erase also invalidates the iterator, so the loop must stop after the move.
      auto owned = std::move(*it);
      from.roots_.erase(it);
      to.roots_.push_back(std::move(owned));
      MarkHierarchyChanged();
      break;
    }
  // Descendants moved along with their root, but each still holds its own pointer to the old
  // scene.
  Transform::SetSceneRecursive(go, &to);
}

}  // namespace QV
