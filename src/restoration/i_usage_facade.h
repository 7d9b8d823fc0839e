#pragma once
// A payment channel of a continue or bonus offer (a sauce, a rewarded video). The paying
// side reports the outcome with CallSuccess or CallCancel; the offer's screens subscribe.
// Main thread only.
#include <string>

#include "platform/core/enum_name.h"
#include "platform/core/event.h"

namespace QV {

// Ids of the two facades bound app-wide.
PZ_ENUM(RESTORATION_FACADE_ID, ADS = 0, SAUSE = 1)

class IUsageFacade;

// The paid action succeeded through _facade.
PZ_DELEGATE(UsageSuccess, void(IUsageFacade* _facade));

class IUsageFacade {
 public:
  virtual ~IUsageFacade() = default;
  // The channel's analytics name.
  virtual const std::string& Key() const = 0;
  // Success handlers get the facade; Cancel handlers nothing.
  virtual Event<IUsageFacade*>& Success() = 0;
  virtual Event<>& Cancel() = 0;
  virtual void CallCancel() = 0;
  virtual void CallSuccess() = 0;
  // Drops every handler.
  virtual void Clear() = 0;
};

}  // namespace QV
