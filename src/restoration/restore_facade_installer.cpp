#include "restoration/restore_facade_installer.h"

#include "platform/di/di_container.h"
#include "restoration/ads_success_facade.h"
#include "restoration/sause_usage_facade.h"

namespace QV {

void RestoreFacadeInstaller::InstallBindings(DiContainer& c) {
  // One AdsSuccessFacade under both contracts: the ads services tell it of each new request.
  c.Bind<IUsageFacade>().WithId(RESTORATION_FACADE_ID::ADS).To<AdsSuccessFacade>().AsSingle();
  c.Bind<Services::Ads::IRewardedRequestListener>().To<AdsSuccessFacade>().AsSingle();
  c.Bind<IUsageFacade>().WithId(RESTORATION_FACADE_ID::SAUSE).To<SauseUsageFacade>().AsCached();
  c.Bind<DiContainer>().FromMethod([&c] { return &c; }).WhenInjectedInto<AdsSuccessFacade>();
}

}  // namespace QV
