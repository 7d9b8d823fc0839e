#pragma once
// The coroutine support types, from <coroutine> where the standard library has it, else
// from the older <experimental/coroutine> (the browser build's library), under one name.
#if __has_include(<coroutine>)
#include <coroutine>
namespace QV::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace QV::co
#else
#include <experimental/coroutine>
namespace QV::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace QV::co
#endif
