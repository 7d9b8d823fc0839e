#pragma once
// The sauce channel of a continue: the payer calls CallSuccess once the sauce is taken.
// Each call empties the handler list it raised, so every subscriber hears one outcome.
#include <string>

#include "restoration/i_usage_facade.h"

namespace QV {

class SauseUsageFacade : public IUsageFacade {
 public:
  const std::string& Key() const override { return key_; }
  Event<IUsageFacade*>& Success() override { return success_; }
  Event<>& Cancel() override { return cancel_; }
  void CallCancel() override;
  void CallSuccess() override;
  void Clear() override;

 private:
  const std::string key_ = "saver";
  Event<IUsageFacade*> success_;
  Event<> cancel_;
};

}  // namespace QV
