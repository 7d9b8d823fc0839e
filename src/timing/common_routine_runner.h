#pragma once
// Frame routines started on a caller's component: value interpolation through a
// selector, and a one-shot delayed call. The routines belong to _mb: they end, with no
// further call, when its object is deactivated or destroyed or the handle is stopped.
//
// Interpolation calls the selector with t = 0 in the calling frame, then once a frame
// with t growing by the frame's elapsed time / _fadeDuration while t < 1; it never
// passes t = 1 from a running routine, so a selector that needs the end value gets
// there through finalize. Finalize, when given, comes one frame after t reaches 1.
// A duration of 0 (or less) calls the selector once with t = 1, then finalize, and
// returns an empty handle.
//
// The selector receives the component by value: a component that is itself a value
// (a colour set) is copied once when the call is made, and every selector call gets a
// fresh copy of that, so the selector must write its result to the real target.
#include <functional>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace QV::CommonRoutineRunner {

namespace Detail {
RoutineHandle StartInterpolation(Component* mb, float duration, std::function<void(float)> select,
                                 std::function<void()> finalize);
}

// To-only form. Leave _finalize out for none.
template <class T2, class T1>
RoutineHandle InterpolateValueForComponentUsingSelector(
    Component* _mb, T2 _to, T1 _component, float _fadeDuration,
    std::function<void(float, std::type_identity_t<T2>, std::type_identity_t<T1>)> _selector,
    std::function<void()> _finalize = {}) {
  std::function<void(float)> select;
  if (_selector)
    select = [sel = std::move(_selector), to = std::move(_to), c = std::move(_component)](float t) { sel(t, to, c); };
  return Detail::StartInterpolation(_mb, _fadeDuration, std::move(select), std::move(_finalize));
}

// To-only form whose finalize receives the component.
template <class T2, class T1>
RoutineHandle InterpolateValueForComponentUsingSelector(
    Component* _mb, T2 _to, T1 _component, float _fadeDuration,
    std::function<void(float, std::type_identity_t<T2>, std::type_identity_t<T1>)> _selector,
    std::function<void(std::type_identity_t<T1>)> _finalize) {
  std::function<void()> finalize;
  if (_finalize) finalize = [fin = std::move(_finalize), c = _component] { fin(c); };
  std::function<void(float)> select;
  if (_selector)
    select = [sel = std::move(_selector), to = std::move(_to), c = std::move(_component)](float t) { sel(t, to, c); };
  return Detail::StartInterpolation(_mb, _fadeDuration, std::move(select), std::move(finalize));
}

// From-to form: the selector also receives the start value. Leave _finalize out for none.
template <class T2, class T1>
RoutineHandle InterpolateValueForComponentUsingSelector(
    Component* _mb, T2 _from, std::type_identity_t<T2> _to, T1 _component, float _fadeDuration,
    std::function<void(float, std::type_identity_t<T2>, std::type_identity_t<T2>, std::type_identity_t<T1>)> _selector,
    std::function<void()> _finalize = {}) {
  std::function<void(float)> select;
  if (_selector)
    select = [sel = std::move(_selector), from = std::move(_from), to = std::move(_to),
              c = std::move(_component)](float t) { sel(t, from, to, c); };
  return Detail::StartInterpolation(_mb, _fadeDuration, std::move(select), std::move(_finalize));
}

// Calls _waitCallback once, on the first frame at which v seconds of game time have passed.
RoutineHandle WaitOn(Component* _mb, float v, std::function<void()> _waitCallback);

// The routine WaitOn starts.
Routine WaitRoutine(float _waitTime, std::function<void()> _callback);

}  // namespace QV::CommonRoutineRunner
