#include "platform/engine/main_thread_queue.h"

#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace QV {

struct MainThreadQueue::State {
  std::mutex mutex;
  bool open = true;
  std::vector<std::function<void()>> waiting;
};

namespace {
// Guards the current engine's queue; only the main thread replaces it.
std::mutex g_currentMutex;
}  // namespace

std::shared_ptr<MainThreadQueue::State>* MainThreadQueue::CurrentSlot() {
  static std::shared_ptr<State> slot;
  return &slot;
}

MainThreadQueue MainThreadQueue::Current() {
  std::lock_guard lock(g_currentMutex);
  return MainThreadQueue(*CurrentSlot());
}

bool MainThreadQueue::Enqueue(std::function<void()> action) const {
  if (!state_ || !action) return false;
  std::lock_guard lock(state_->mutex);
  if (!state_->open) return false;
  state_->waiting.push_back(std::move(action));
  return true;
}

bool MainThreadQueue::open() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

void MainThreadQueue::OpenForEngine() {
  std::lock_guard lock(g_currentMutex);
  *CurrentSlot() = std::make_shared<State>();
}

void MainThreadQueue::CloseForEngine() {
  std::shared_ptr<State> s;
  {
    std::lock_guard lock(g_currentMutex);
    s = std::exchange(*CurrentSlot(), nullptr);
  }
  if (!s) return;
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(s->mutex);
    s->open = false;
    dropped.swap(s->waiting);
  }
  // Destroyed outside the lock: an action's captures may enqueue in their destructors.
  dropped.clear();
}

void MainThreadQueue::DrainForEngine() {
  std::shared_ptr<State> s;
  {
    std::lock_guard lock(g_currentMutex);
    s = *CurrentSlot();
  }
  if (!s) return;
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(s->mutex);
    if (s->waiting.empty()) return;
    batch.swap(s->waiting);
  }
  // Outside the lock: an action may enqueue more (for the next frame). An action that
  // throws leaves the ones after it waiting, ahead of anything newer, for the next drain.
  size_t next = 0;
  try {
    while (next < batch.size()) batch[next++]();
  } catch (...) {
    std::lock_guard lock(s->mutex);
    if (s->open) s->waiting.insert(s->waiting.begin(), std::make_move_iterator(batch.begin() + long(next)),
                                   std::make_move_iterator(batch.end()));
    throw;
  }
}

}  // namespace QV
