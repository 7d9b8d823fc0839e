/*
 * Keeps the hook in an atomic, loaded once per call so test and call see one pointer.
 */
#include "platform/storage/storage_committed.h"

#include <atomic>

namespace QV::Storage {

namespace {
std::atomic<void (*)()> g_hook{nullptr};
}

void SetCommittedHook(void (*hook)()) { g_hook.store(hook); }

void Committed() {
  if (auto hook = g_hook.load()) hook();
}

}  // namespace QV::Storage
