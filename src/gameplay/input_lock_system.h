#pragma once
// The counting input lock: every part that must stop the player from throwing locks
// here and unlocks when done; the slingshot is enabled only when no lock is held. A scene
// starts with its slingshot off and no lock counted: ReleaseStartLock turns it on, unless
// a lock taken meanwhile (a boss opening, a level-up screen) still holds it.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"

namespace QV::User {
class IInteractionEvents;
class Slingshot;
}  // namespace QV::User

namespace QV::Input {

class IInputLocker {
 public:
  virtual ~IInputLocker() = default;
  virtual User::IInteractionEvents* Input() const = 0;
  virtual void RequestLock() = 0;
  virtual void RequestUnlock() = 0;
  virtual void ReleaseStartLock() = 0;
};

class InputLockSystem : public IInputLocker {
  PZ_INJECTABLE(InputLockSystem, Ctor<User::Slingshot*>(), Interfaces<IInputLocker>())

 public:
  explicit InputLockSystem(User::Slingshot* _input);
  User::IInteractionEvents* Input() const override;
  void RequestLock() override;
  void RequestUnlock() override;
  void ReleaseStartLock() override;
  int lockRequests() const { return lockRequests_; }

 private:
  Handle<User::Slingshot> input_;
  int lockRequests_ = 0;
};

}  // namespace QV::Input
