#pragma once
// Handles to engine objects that turn empty when the object is destroyed.
#include <memory>

namespace QV {

// Shared token whose expiry marks the death of its owner. Owners hold the only strong ref.
struct LifeToken {};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p, const std::shared_ptr<LifeToken>& life) : ptr_(p), life_(life) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

  // The object, or nullptr once destroyed. Valid until the end of the current frame.
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { ptr_ = nullptr; life_.reset(); }

 private:
  template <class U> friend class Handle;
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> life_;
};

}  // namespace QV
