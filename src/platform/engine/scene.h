#pragma once
// Scenes own their root objects. Scenes are loaded by number at the end of the frame
// that asks; app-wide objects live in the persistent scene, which survives loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"

namespace QV {

class GameObject;
class Transform;
class Component;
void DontDestroyOnLoad(GameObject* go);

class Scene {
 public:
  Scene(int buildIndex, std::string name);
  ~Scene();
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }

  // A new active object, a root of this scene or a child of parent (which must belong
  // to this scene).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // First object with that name, searched depth-first from the roots; may be null.
  GameObject* Find(std::string_view name) const;
  int rootCount() const { return int(roots_.size()); }
  GameObject* GetRoot(int i) const;
  // Destroys every object at once (scene unload and teardown).
  void DestroyAllImmediate();

 private:
  friend class Transform;
  friend class Engine;
  friend void DontDestroyOnLoad(GameObject* go);
  friend void MoveToScene(GameObject* go, Scene& to);
  int buildIndex_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// A recipe of an object tree. Instantiating builds a fresh copy: the root is created
// inactive, `build` fills it in, then it becomes active (if `active`), so Awake sees the
// finished tree as it would a copied one.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  bool active = true;
  explicit operator bool() const { return bool(build); }
};

// Builds a copy of t in the active scene (or under parent, in parent's scene).
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vector3 worldPosition, Transform* parent = nullptr);
// Destroys at the end of the frame, or after `delay` seconds of game time. Twice is harmless.
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c);
// Destroys now. Not for use inside a component's own callbacks.
void DestroyImmediate(GameObject* go);
// Moves a root object to the persistent scene.
void DontDestroyOnLoad(GameObject* go);
// Moves a root object (with its children) to another scene; a child stays where it is.
void MoveToScene(GameObject* go, Scene& to);

}  // namespace QV
