/*
 * Fills the level-up window from the new rank and holds the input lock until the window is about
 * to be dismissed. The rank kept on presenting is what sharing later copies to the clipboard.
 * Sharing also shows a notice, then closes the window after a delay.
 */
#include "progress/level_up_screen.h"

#include "gameplay/input_lock_system.h"
#include "gameplay/run_events.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/text.h"
#include "timing/common_routine_runner.h"

namespace QV::UI::Screens {

void LevelUpScreen::OnPresented(Rank _newRank, Input::IInputLocker* _input) {
  if (_input) {
    _input->RequestLock();
    // The callback keeps the raw pointer, so the locker must still exist when the window is
    // dismissed.
    OnWillDismissed().Subscribe(this, [_input] { _input->RequestUnlock(); });
  }
  // _newRank is moved from here, so the labels read rank_.
  rank_ = std::move(_newRank);
  if (Text* t = levelLabel.get()) t->SetText(std::to_string(rank_.Level));
  if (Text* t = titleLabel.get()) t->SetText(rank_.Title);
  if (Text* t = rewardCountLabel.get()) t->SetText(Format("x{0}", rank_.Reward));
  if (Text* t = shareNoticeLabel.get()) t->gameObject()->SetActive(false);
}

void LevelUpScreen::PlaySound(AudioPlayer* _player, const AudioClipRef& _clip) {
  if (_player) _player->PlaySingle(_clip, kSoundGain);
}

void LevelUpScreen::LogAppearance(
    std::unique_ptr<Services::Analytics::Events::IAnalyticsEvent<Services::Analytics::Events::RankUpData>> _rankUp) {
  if (_rankUp) _rankUp->Log("game", "xp", "up");
  // Raised even when no analytics event was supplied.
  RunEvents::Raise(RunEvents::Kind::RankUp);
}

std::string LevelUpScreen::ShareText(const Rank& _rank) {
  return Format("I reached rank {0}, {1}, in pizzasling!", _rank.Level, _rank.Title);
}

void LevelUpScreen::Share() {
  // A repeated press, or one after dismissal, neither copies again nor starts another timer.
  if (shared_ || dismissed()) return;
  shared_ = true;
  Clipboard::SetText(ShareText(rank_));
  if (Text* t = shareNoticeLabel.get()) t->gameObject()->SetActive(true);
  Debug::Log("Share via social media");
  // Long enough to read the notice; a close meanwhile dismisses at once, and this later
  // call then does nothing.
  CommonRoutineRunner::WaitOn(this, kShareNoticeSeconds, [this] { DismissWindow(); });
}

}  // namespace QV::UI::Screens
