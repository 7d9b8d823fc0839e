#include "platform/sdk/shutdown.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace QV::Sdk {

namespace {
struct Owners {
  std::mutex mutex;
  std::vector<StopSignalled*> list;
};
Owners& TheOwners() {
  static Owners* owners = new Owners;  // never destroyed: owners may outlive static teardown order
  return *owners;
}
}  // namespace

StopSignalled::StopSignalled() {
  std::lock_guard lock(TheOwners().mutex);
  TheOwners().list.push_back(this);
}

void StopSignalled::Delist() {
  std::lock_guard lock(TheOwners().mutex);
  std::erase(TheOwners().list, this);
}

void SignalShutdown() {
  // An owner leaves the list only under the lock, so none is signalled after it is gone;
  // SignalStop takes only the owner's own lock and never waits for a thread.
  std::lock_guard lock(TheOwners().mutex);
  for (StopSignalled* owner : TheOwners().list) owner->SignalStop();
}

}  // namespace QV::Sdk
