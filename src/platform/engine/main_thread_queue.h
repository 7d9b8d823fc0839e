#pragma once
// Hands work from other threads (the service SDKs' completions) to the main thread.
//
// Each engine has one queue. The engine drains it once per frame, right after the
// platform events and before physics, so a handed-over action sees the frame's input and
// runs before anything of the frame's game steps. Actions run once each, in the order they
// were enqueued; an action enqueued while the queue drains runs at the next frame's drain.
// Once the engine is gone the queue is closed: enqueueing does nothing and what was still
// waiting is dropped without running.
#include <functional>
#include <memory>

#include "platform/engine/component.h"

namespace QV {

class MainThreadQueue {
 public:
  // A handle on the running engine's queue; empty (every call does nothing) when no
  // engine runs. Copies share the queue; a handle may outlive the engine.
  static MainThreadQueue Current();
  MainThreadQueue() = default;

  // Any thread. False when the action was dropped (no queue, or the queue is closed).
  bool Enqueue(std::function<void()> action) const;
  // Whether the queue takes actions: the engine it belongs to is still there.
  bool open() const;

  // The engine's side (main thread only).
  static void OpenForEngine();    // a new queue for the engine being made
  static void CloseForEngine();   // the engine is going: drop what waits, take nothing more
  static void DrainForEngine();   // runs what was enqueued before the call

 private:
  struct State;
  static std::shared_ptr<State>* CurrentSlot();
  explicit MainThreadQueue(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

// The queue as a scene component, for the container: bound app-wide so services find the
// queue by type. Worker threads copy queue() rather than keep this component.
class MainThreadDispatcher : public Component {
 public:
  MainThreadDispatcher() : queue_(MainThreadQueue::Current()) {}
  // Any thread, while the component lives; see MainThreadQueue::Enqueue.
  bool Enqueue(std::function<void()> action) const { return queue_.Enqueue(std::move(action)); }
  const MainThreadQueue& queue() const { return queue_; }

 private:
  MainThreadQueue queue_;
};

}  // namespace QV
