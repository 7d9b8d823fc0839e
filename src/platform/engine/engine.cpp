/*
 * Drives the game one frame at a time and owns what a frame works on: two scenes, the running
 * routines, the destroy queue and one pending scene load. Frame flattens both scenes into lists of
 * component handles and calls Start, Update and LateUpdate from them, walking the scenes again
 * only when the global hierarchy version has moved. Handles go empty when their object dies, so a
 * destroyed component is skipped. Queued destructions and scene loads wait for EndOfFrame, and a
 * scene is built between BeginBuild and EndBuild so that its objects wake together.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/routine_state.h"

namespace QV {

static Engine* g_current = nullptr;

Engine* Engine::Current() { return g_current; }

Engine::Engine() {
  assert(!g_current && "one Engine at a time");
  g_current = this;
  persistent_ = std::make_unique<Scene>(-1, "persistent");
  active_ = std::make_unique<Scene>(-1, "empty");
  MainThreadQueue::OpenForEngine();
}

Engine::~Engine() {
  // Listeners run while both scenes and the work queue still exist. The queue closes next, so no
  // thread can add work while the objects go.
  tearingDown_.Raise();
  tearingDown_.Clear();
  MainThreadQueue::CloseForEngine();
  if (active_) active_->DestroyAllImmediate();
  if (persistent_) persistent_->DestroyAllImmediate();
  routines_.clear();
  active_.reset();
  persistent_.reset();
  g_current = nullptr;
}

void Engine::SetStage(FrameStage s, std::function<void(double)> fn) { stages_[int(s)] = std::move(fn); }

// Registering a number again replaces its entry.
void Engine::RegisterScene(int index, std::string name, std::function<void(Scene&)> build) {
  sceneBuilders_[index] = {std::move(name), std::move(build)};
}

void Engine::LoadScene(int index) {
  if (!sceneBuilders_.count(index)) {
    Debug::LogError(Format("SceneManager :: no scene {0}", index));
    return;
  }
  // One slot holds the request, so of several loads asked for in a frame the last one wins.
  if (inFrame_) pendingLoad_ = index;
  else DoSceneLoad(index);
}

void Engine::DoSceneLoad(int index) {
  auto& entry = sceneBuilders_[index];
  // Listeners still see the old scene whole here. sceneLoaded_ comes after EndBuild, when the new
  // objects have had their activation.
  sceneLoading_.Raise(index);
  active_->DestroyAllImmediate();
  active_ = std::make_unique<Scene>(index, entry.name);
  MarkHierarchyChanged();
  BeginBuild();
  entry.build(*active_);
  EndBuild();
  sceneLoaded_.Raise(*active_);
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
  assert(buildDepth_ > 0);
  // Only the outermost scope wakes objects; an inner EndBuild just lowers the depth.
  if (--buildDepth_ > 0) return;
  // Objects made during the build wake in creation order.
  while (!deferred_.empty()) {
    // Moved out first, because waking an object may defer others, which must not grow the list
    // being walked.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& h : list) {
      GameObject* go = h.get();
      if (!go || !go->activeInHierarchy()) continue;
      // A root has no parent, which counts as an active one.
      Transform* p = go->transform().parent();
      go->RefreshActivation(p ? p->gameObject()->activeInHierarchy() : true);
    }
  }
}

void Engine::DeferActivation(GameObject* go) {
  // Compares with the last entry alone, so an object deferred again after another one is listed
  // twice.
  if (deferred_.empty() || deferred_.back().get() != go) deferred_.push_back(HandleOf(go));
}

// Adds an object's components before its children's. An inactive object ends the walk for its
// whole subtree, so what is reached from a root is active in the hierarchy.
void Engine::CollectFrom(GameObject* go) {
  if (!go->activeSelf()) return;
  for (auto& c : go->components()) {
    if (!c->enabled() || !c->alive() || !c->frameHooks_) continue;
    stepped_.push_back(HandleOf(c.get()));
    if (c->frameHooks_ & detail::kLateUpdateHook) late_.push_back(stepped_.back());
  }
  for (int i = 0; i < go->transform().childCount(); ++i) CollectFrom(go->transform().GetChild(i)->gameObject());
}

void Engine::CollectComponents() {
  // While nothing changed the hierarchy, a new walk would find the same lists.
  if (collectedVersion_ == g_hierarchyVersion) return;
  stepped_.clear();
  late_.clear();
  for (Scene* s : {persistent_.get(), active_.get()})
    for (int i = 0; i < s->rootCount(); ++i) CollectFrom(s->GetRoot(i));
  collectedVersion_ = g_hierarchyVersion;
}

void Engine::Frame(double dt) {
  inFrame_ = true;
  delta_ = float(dt);
  time_ += dt;
  ++frames_;

  if (stages_[int(FrameStage::Events)]) stages_[int(FrameStage::Events)](dt);
  MainThreadQueue::DrainForEngine();
  if (stages_[int(FrameStage::Physics)]) stages_[int(FrameStage::Physics)](dt);

  // Start, then update. A component is checked again before each call, since an
  // earlier callback may have disabled it; while the hierarchy is as it was collected,
  // every listed component is still live, active and enabled.
  CollectComponents();
  auto live = [this](Component* c) { return collectedVersion_ == g_hierarchyVersion || c->isActiveAndEnabled(); };
  // Every pending Start runs before the first Update. A component added by one of these callbacks
  // is not in stepped_ yet, so it starts next frame at the earliest.
  for (auto& h : stepped_) {
    Component* c = h.get();
    if (c && !c->started_ && c->awoken_ && live(c)) {
      c->started_ = true;
      c->Start();
    }
  }
  for (auto& h : stepped_) {
    Component* c = h.get();
    if (c && c->started_ && (c->frameHooks_ & detail::kUpdateHook) && live(c)) c->Update();
  }

  StepRoutines();

  // Collects again because updates and routines may have changed the hierarchy. Components that
  // are new in late_ have not started, so the started_ test holds them back.
  CollectComponents();
  for (auto& h : late_) {
    Component* c = h.get();
    if (c && c->started_ && live(c)) c->LateUpdate();
  }

  if (stages_[int(FrameStage::Render)]) stages_[int(FrameStage::Render)](dt);

  EndOfFrame();
  if (stages_[int(FrameStage::Store)]) stages_[int(FrameStage::Store)](dt);
  inFrame_ = false;
}

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Routine :: not started, its component's object is inactive");
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  s->owner = owner;
  s->ownerLife = owner->life();
  s->root = r.release();
  s->root.promise().state = s.get();
  s->current = s->root;
  s->running = true;
  // The first stretch of the routine runs inside this call. A routine that finishes or is stopped
  // during it is never listed, and the caller gets an empty handle.
  s->root.resume();
  s->running = false;
  if (s->root.done()) s->done = true;
  if (s->done || s->stopped) {
    // The frame may be destroyed only now: destroying a coroutine that is not suspended is
    // undefined, so a stop from within the routine waits until resume returns.
    s->DestroyFrame();
    return {};
  }
  routines_.push_back(s);
  owner->routines_.push_back(s);
  if (owner->routines_.size() > 32)  // prune ended entries now and then
    std::erase_if(owner->routines_, [](auto& w) { auto p = w.lock(); return !p || p->done || p->stopped; });
  return RoutineHandle(s);
}

void Engine::StepRoutines() {
  size_t n = routines_.size();  // routines started during this step wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    // The copied pointer and the index keep this loop valid when a resumed routine starts another
    // and routines_ reallocates.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done || s->stopped) continue;
    if (s->ownerLife.expired() || !s->owner->gameObject()->activeInHierarchy()) {
      RoutineHandle(s).Stop();
      continue;
    }
    // With waitFrame 7 the routine is passed over in frame 7 and can resume from frame 8, whatever
    // else it waits for.
    if (frames_ <= s->waitFrame) continue;
    bool ready = true;
    switch (s->wait) {
      // Float seconds widen to double with small errors; a microsecond of slack absorbs them.
      case WaitKind::Seconds: ready = time_ + 1e-6 >= s->waitUntil; break;
      case WaitKind::Until: ready = !s->condition || s->condition(); break;
      default: break;
    }
    if (!ready) continue;
    s->running = true;
    s->current.resume();
    s->running = false;
    if (s->root && s->root.done()) s->done = true;
    if (s->done || s->stopped) s->DestroyFrame();
  }
  // Ended entries stay in place until the loop is over, so the indexes above do not shift.
  std::erase_if(routines_, [](auto& s) { return s->done || s->stopped; });
}

void Engine::QueueDestroy(GameObject* go, double delay) {
  if (!go || !go->alive()) return;
  // Only an immediate request sets the flag; an object with a delay does not count as pending
  // while it waits. At time 10 a delay of 0.5 gives a due time of 10.5, and a negative delay
  // counts as 0.
  if (delay <= 0) go->destroyPending_ = true;
  destroyQueue_.push_back({HandleOf(go), {}, time_ + std::max(0.0, delay)});
}

void Engine::QueueDestroy(Component* c) {
  if (!c || !c->alive()) return;
  destroyQueue_.push_back({{}, HandleOf(c), time_});
}

// OnDisable and routine stops for the live part of a subtree, then OnDestroy, then
// the handles expire. Memory goes when the owner list drops the object.
static void Teardown(GameObject* go) {
  for (auto& c : go->components()) {
    if (c->liveEnabledForTeardown()) c->TeardownDisable();
    c->StopAllRoutines();
  }
  // Children are torn down completely between the parent's disable and its destroy step, so a
  // child's OnDestroy runs before its parent's.
  for (int i = 0; i < go->transform().childCount(); ++i) Teardown(go->transform().GetChild(i)->gameObject());
  for (auto& c : go->components()) c->TeardownDestroy();
  go->ExpireForTeardown();
}

void Engine::DestroyTree(GameObject* go) {
  if (!go || !go->alive()) return;
  Teardown(go);
  Transform& t = go->transform();
  auto& list = t.parent() ? t.parent()->children_ : go->scene()->roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == go) {
      // Ownership moves to a local first, so the object's memory goes after the list has been
      // closed up and the version raised.
      auto doomed = std::move(*it);
      list.erase(it);
      MarkHierarchyChanged();
      break;
    }
}

void Engine::DestroyNow(GameObject* go) { DestroyTree(go); }

void Engine::EndOfFrame() {
  // OnDestroy may queue more destructions, which later rounds take in the same frame. After eight
  // rounds the rest stays queued for the next frame, so a chain that keeps queueing cannot hang
  // the loop.
  for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroyQueue_) (d.due <= time_ + 1e-9 ? due : later).push_back(d);
    // Put back before any callback runs, so requests made during teardown join the queue and not
    // the list being walked.
    destroyQueue_ = std::move(later);
    if (due.empty()) break;
    for (auto& d : due) {
      // When a parent and its child are both due, tearing down the parent expires the child's
      // handle, and the child's entry then does nothing.
      if (GameObject* go = d.go.get()) DestroyTree(go);
      if (Component* c = d.c.get()) {
        GameObject* owner = c->gameObject();
        if (c->liveEnabledForTeardown()) c->TeardownDisable();
        c->StopAllRoutines();
        c->TeardownDestroy();
        auto& comps = owner->components_;
        std::erase_if(comps, [&](auto& p) { return p.get() == c; });
        MarkHierarchyChanged();
      }
    }
  }
  if (pendingLoad_ >= 0) {
    int idx = pendingLoad_;
    // Cleared before loading: inFrame_ is still set, so a LoadScene called while this scene is
    // built is kept for the end of the next frame.
    pendingLoad_ = -1;
    DoSceneLoad(idx);
  }
}

}  // namespace QV
