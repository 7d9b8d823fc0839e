#pragma once
// Multicast events. A raise works on the list as it was when the raise began: handlers
// added or removed by a handler during the raise do not change that raise.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QV {

// Identifies one registration, or an owner that registered (any pointer).
using SubscriptionKey = const void*;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Registers h under key (the subscriber, usually `this`). Returns the key.
  SubscriptionKey Subscribe(SubscriptionKey key, Handler h) {
    list_.push_back(std::make_shared<Entry>(Entry{key, std::move(h)}));
    return key;
  }
  // Registers h under a fresh key and returns it; keep it to unsubscribe.
  SubscriptionKey Subscribe(Handler h) { return Subscribe(reinterpret_cast<SubscriptionKey>(++nextKey_ * 2 + 1), std::move(h)); }

  // Removes the latest registration made under key; an unknown key changes nothing.
  void Unsubscribe(SubscriptionKey key) {
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
      if ((*it)->key == key) {
        list_.erase(std::next(it).base());
        return;
      }
    }
  }
  // Removes every registration made under key.
  void UnsubscribeAll(SubscriptionKey key) {
    std::erase_if(list_, [&](auto& e) { return e->key == key; });
  }
  void Clear() { list_.clear(); }

  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }

  void Raise(Args... args) {
    if (list_.empty()) return;
    auto snapshot = list_;  // entries stay alive for the raise even if removed
    for (auto& e : snapshot) e->fn(args...);
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  struct Entry { SubscriptionKey key; Handler fn; };
  std::vector<std::shared_ptr<Entry>> list_;
  std::uintptr_t nextKey_ = 0;
};

// A named single-operation callback type. Distinct Tag types make distinct delegate
// types, so the container can bind each by its own type.
template <class Tag, class Sig>
struct Delegate;

template <class Tag, class R, class... Args>
struct Delegate<Tag, R(Args...)> {
  std::function<R(Args...)> fn;
  Delegate() = default;
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>>>
  Delegate(F f) : fn(std::move(f)) {}
  R operator()(Args... args) const { return fn(std::forward<Args>(args)...); }
  explicit operator bool() const { return bool(fn); }
};

#define PZ_DELEGATE(Name, ...) \
  struct Name##_tag;           \
  using Name = ::QV::Delegate<Name##_tag, __VA_ARGS__>

}  // namespace QV
