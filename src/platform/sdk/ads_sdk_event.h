#pragma once
// An ad SDK's event: raised on the SDK's own threads, subscribed to from any thread.
// Once Unsubscribe returns, that handler runs no more (unless Unsubscribe was called from
// inside it).
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace QV::Sdk {

template <class... A>
class SdkEvent {
 public:
  void Subscribe(const void* key, std::function<void(A...)> fn) {
    std::lock_guard lock(mutex_);
    list_.push_back({key, std::make_shared<std::function<void(A...)>>(std::move(fn))});
  }
  void Unsubscribe(const void* key) {
    {
      std::lock_guard lock(mutex_);
      std::erase_if(list_, [key](const Entry& e) { return e.key == key; });
    }
    std::lock_guard wait(raising_);  // a raise under way on another thread ends first
  }
  void Raise(A... args) {
    std::lock_guard raising(raising_);
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = list_;
    }
    for (const Entry& e : snapshot) {
      bool still;
      {
        std::lock_guard lock(mutex_);
        still = std::any_of(list_.begin(), list_.end(), [&](const Entry& x) { return x.fn == e.fn; });
      }
      if (still) (*e.fn)(args...);
    }
  }

 private:
  struct Entry {
    const void* key;
    std::shared_ptr<std::function<void(A...)>> fn;
  };
  std::recursive_mutex raising_;
  std::mutex mutex_;
  std::vector<Entry> list_;
};

}  // namespace QV::Sdk
