#pragma once
// Frame routines as C++20 coroutines.
//
//   Routine Blink(SpriteRenderer* r) {
//     while (true) { r->enabled = !r->enabled; co_await Seconds(0.5f); }
//   }
//   RoutineHandle h = component->StartRoutine(Blink(r));
//
// Starting a routine runs its first step at once, inside the caller. Each routine resumes
// at most once per frame, in start order, after the update step. A routine ends with its
// owning component's object (deactivated or destroyed) or when its handle is stopped;
// stopping destroys its frame, so its locals clean up. Awaiting another Routine runs it
// in place (its first step at once) and continues when it ends.
#include "platform/engine/coroutine.h"
#include <functional>
#include <memory>
#include <vector>

namespace QV {

class Component;
struct RoutineState;

// Waits for the next frame.
struct NextFrame {};
// Waits until at least `seconds` of game time have passed; resumes on the first frame
// at which they have.
struct Seconds { double seconds; explicit Seconds(double s) : seconds(s) {} };
// Waits until the condition holds, checked once per frame from the next frame on.
struct Until { std::function<bool()> condition; explicit Until(std::function<bool()> c) : condition(std::move(c)) {} };

class Routine {
 public:
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  ~Routine() { reset(); }
  bool valid() const { return bool(h_); }
  Handle release() { auto h = h_; h_ = {}; return h; }

  // Awaiting a routine runs it nested.
  struct NestedAwaiter {
    Handle child;
    RoutineState* state = nullptr;
    bool await_ready() const noexcept { return !child || child.done(); }
    co::coroutine_handle<> await_suspend(co::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}
  };
  Handle handle() const { return h_; }

 private:
  void reset() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_;
};

enum class WaitKind { None, NextFrame, Seconds, Until };

struct Routine::promise_type {
  RoutineState* state = nullptr;         // set when started or awaited
  co::coroutine_handle<> continuation;  // parent of a nested routine

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  co::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    co::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct WaitAwaiter {
    promise_type* p;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  WaitAwaiter await_transform(NextFrame);
  WaitAwaiter await_transform(Seconds s);
  WaitAwaiter await_transform(Until u);
  NestedAwaiter await_transform(Routine& r) { return {r.handle(), state}; }
  NestedAwaiter await_transform(Routine&& r) { return {r.handle(), state}; }
};

// Refers to a started routine without owning it; empty once the routine ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool running() const;
  // Stops the routine: it makes no further step. Stopping an ended or empty handle does nothing.
  void Stop();
  bool empty() const { return s_.expired(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

}  // namespace QV
