#pragma once
// A point of the interface that shows an interstitial every so many calls.
namespace QV::Services::Ads::Triggers {

class ITrigger {
 public:
  virtual ~ITrigger() = default;
  virtual bool IsActive() const = 0;
  virtual void Touch() = 0;
};

}  // namespace QV::Services::Ads::Triggers
