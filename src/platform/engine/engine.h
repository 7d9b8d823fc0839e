#pragma once
// The frame loop and the engine's registries. One Engine exists at a time.
//
// A frame, always in this order: platform events; the main-thread work queue
// (MainThreadQueue); physics; start; update; routines; late update; render; end of frame
// (destructions, then a requested scene load); the stored data's commit, last, so that it
// takes every change the frame made.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace QV {

// Pluggable steps of the platform backends (input, physics, render, storage).
enum class FrameStage { Events, Physics, Render, Store };

class Engine {
 public:
  Engine();
  ~Engine();
  static Engine* Current();

  // Runs one frame that lasts dt seconds.
  void Frame(double dt);

  void SetStage(FrameStage s, std::function<void(double dt)> fn);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }

  // Scene loading. Builders are registered by number; LoadScene happens at the end of
  // the frame that asks (or at once when no frame is running).
  void RegisterScene(int index, std::string name, std::function<void(Scene&)> build);
  void LoadScene(int index);
  Event<Scene&>& sceneLoaded() { return sceneLoaded_; }
  // Raised with the number of the scene about to load, before the active one goes.
  Event<int>& sceneLoading() { return sceneLoading_; }
  // Raised once when the engine begins to go, before any scene object is destroyed: the
  // place to stop threads that still reach scene or app-wide objects.
  Event<>& tearingDown() { return tearingDown_; }
  bool inFrame() const { return inFrame_; }

  // Defers Awake and OnEnable of newly made objects until the outermost scope ends.
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  double time() const { return time_; }
  float deltaTime() const { return delta_; }
  int64_t frameCount() const { return frames_; }

  // Runs at the end of the current frame; from outside a frame, at the end of the next.
  void QueueDestroy(GameObject* go, double delay);
  void QueueDestroy(Component* c);
  void DestroyNow(GameObject* go);

  // Routines (used by Component).
  RoutineHandle StartRoutine(Component* owner, Routine r);
  size_t routineCount() const { return routines_.size(); }

  // Typed slots for platform services (the physics world, the renderer).
  template <class T> void SetService(T* s) { services_[&typeid(T)] = s; }
  template <class T> T* GetService() const {
    auto it = services_.find(&typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // The objects whose Awake waits for EndBuild.
  void DeferActivation(GameObject* go);

 private:
  void CollectComponents();
  void CollectFrom(GameObject* go);
  void StepRoutines();
  void EndOfFrame();
  void DoSceneLoad(int index);
  void DestroyTree(GameObject* go);

  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  struct SceneEntry { std::string name; std::function<void(Scene&)> build; };
  std::map<int, SceneEntry> sceneBuilders_;
  int pendingLoad_ = -1;
  Event<Scene&> sceneLoaded_;
  Event<int> sceneLoading_;
  Event<> tearingDown_;

  std::function<void(double)> stages_[4];
  double time_ = 0;
  float delta_ = 0;
  int64_t frames_ = 0;
  bool inFrame_ = false;
  int buildDepth_ = 0;
  std::vector<Handle<GameObject>> deferred_;

  struct PendingDestroy { Handle<GameObject> go; Handle<Component> c; double due; };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  // The frame's components with a start, update or late step (late_: with a late step),
  // in hierarchy order, as of the hierarchy version collectedVersion_.
  std::vector<Handle<Component>> stepped_;
  std::vector<Handle<Component>> late_;
  uint64_t collectedVersion_ = ~uint64_t{0};
  std::map<const std::type_info*, void*> services_;
};

}  // namespace QV
