#include "platform/engine/routine.h"

#include "platform/engine/engine.h"
#include "platform/engine/routine_state.h"

namespace QV {

co::coroutine_handle<> Routine::NestedAwaiter::await_suspend(co::coroutine_handle<> parent) noexcept {
  child.promise().state = state;
  child.promise().continuation = parent;
  return child;  // the child's first step runs now
}

co::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto next = h.promise().continuation;
  if (next) return next;
  return co::noop_coroutine();
}

// An exception in a routine is the frame's, as one in Update is: it leaves through the
// resume that ran the step (the frame loop, or the start of the routine), and the routine
// ends there.
void Routine::promise_type::unhandled_exception() { throw; }

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) noexcept {
  if (p->state) p->state->current = h;
}

static void BeginWait(RoutineState* s, WaitKind k) {
  if (!s) return;
  s->wait = k;
  Engine* e = Engine::Current();
  s->waitFrame = e ? e->frameCount() : 0;
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  BeginWait(state, WaitKind::NextFrame);
  return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds sec) {
  BeginWait(state, WaitKind::Seconds);
  if (state) {
    Engine* e = Engine::Current();
    state->waitUntil = (e ? e->time() : 0) + sec.seconds;
  }
  return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until u) {
  BeginWait(state, WaitKind::Until);
  if (state) state->condition = std::move(u.condition);
  return {this};
}

bool RoutineHandle::running() const {
  auto s = s_.lock();
  return s && !s->done && !s->stopped;
}

void RoutineHandle::Stop() {
  auto s = s_.lock();
  if (!s || s->done || s->stopped) return;
  s->stopped = true;
  // A routine that stops itself keeps its frame until it suspends.
  if (!s->running) s->DestroyFrame();
}

}  // namespace QV
