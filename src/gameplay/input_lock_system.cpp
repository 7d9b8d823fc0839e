/*
 * Turns the slingshot off at each lock and on again when the count is back to zero; a slingshot
 * already gone is skipped while the counting goes on.
 */
#include "gameplay/input_lock_system.h"

#include "gameplay/slingshot.h"
#include "platform/core/log.h"

namespace QV::Input {

InputLockSystem::InputLockSystem(User::Slingshot* _input) : input_(HandleOf(_input)) {}

User::IInteractionEvents* InputLockSystem::Input() const { return input_.get(); }

void InputLockSystem::RequestLock() {
  if (auto* s = input_.get()) s->SetEnabled(false);
  ++lockRequests_;
}

void InputLockSystem::RequestUnlock() {
  --lockRequests_;
  Debug::Log(Format("Lock Balance :: {0}", lockRequests_));
  if (lockRequests_ <= 0) {
    // Left at -1 by a surplus unlock, the count would reach only 0 at the next lock.
    lockRequests_ = 0;
    if (auto* s = input_.get()) s->SetEnabled(true);
  }
}

void InputLockSystem::ReleaseStartLock() {
  if (lockRequests_ > 0) return;  // the last unlock turns it on
  if (auto* s = input_.get()) s->SetEnabled(true);
}

}  // namespace QV::Input
