/*
 * Feeds score gains into the player's record and pays for continues. InstallBindings must run
 * first, since the other methods resolve their services from the container_ it stores. Each change
 * to the record is followed by RefreshEvery, which injects the widgets again; audio, ads and the
 * sauce facade are optional and skipped when unbound.
 */
#include "restoration/game_play_progress_installer.h"

#include "audio/audio_player.h"
#include "platform/di/di_container.h"
#include "platform/engine/object.h"
#include "progress/score_container.h"
#include "restoration/i_usage_facade.h"
#include "services/ads/ad_delegates.h"
#include "services/ads/i_ad_offer_responsible.h"

namespace QV {

void GamePlayProgressInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  c.Bind<IRestorator>().FromInstance(this).AsSingle();
  // The delegate can outlive this component, so it keeps a handle and drops the reward once the
  // component is gone.
  Handle<GamePlayProgressInstaller> self = HandleOf(this);
  c.Bind<States::AddPlayerScoreReward>()
      .FromInstance(States::AddPlayerScoreReward([self](int reward) {
        if (GamePlayProgressInstaller* live = self.get()) live->OnScoreAdded(reward);
      }))
      .AsSingle();
}

void GamePlayProgressInstaller::UseSause() {
  // The screen's success handler runs first, before the sauce is taken.
  if (auto* facade = container_->TryResolve<IUsageFacade>(RESTORATION_FACADE_ID::SAUSE)) facade->CallSuccess();
  // Lower the count before the refresh, or the widgets would be injected with the old one: from 3
  // sauces they must show 2.
  observable->SetSauses(observable->Sauses() - 1);
  RefreshEvery();
  if (auto* player = container_->TryResolve<AudioPlayer>()) player->PlaySingle(container_->Get<AudioClipRef>(SOUND_TYPE::SAUSE_USED), 1.0f);
  if (auto saver = container_->Get<InterstitialOnSaver>(Injection::Optional{})) saver();
}

void GamePlayProgressInstaller::UseAds() {
  if (auto show = container_->Get<ShowRewardedVideo>(Injection::Optional{})) show();
  if (auto* ads = container_->TryResolve<Services::Ads::IAdOfferResponsible>()) ads->MarkRewardedAsAccepted();
}

void GamePlayProgressInstaller::OnScoreAdded(int _reward) {
  observable->Write(_reward);
  RefreshEvery();
}

void GamePlayProgressInstaller::RefreshEvery() {
  // Read again each time: a widget made or gone since the scene began is seen as it is.
  observables = container_->Get<std::vector<IObserver<IReadPlayerAccess>*>>();
  for (IObserver<IReadPlayerAccess>* observer : observables) container_->Inject(observer);
}

}  // namespace QV
