#pragma once
// The level-up screen: the rank the player holds (number, title, sauce reward), its
// sound and its analytics event. Input stays locked while it is open. Its share button
// copies a line about the rank to the clipboard, says so, and closes the screen.
#include <memory>
#include <string>

#include "audio/audio_player.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "progress/player_properties.h"
#include "progress/rank.h"
#include "services/analytics/events/rank_up_data.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
class Text;
namespace Input {
class IInputLocker;
}
}  // namespace QV

namespace QV::UI::Screens {

class LevelUpScreen : public UIScreenBase {
  PZ_INJECTABLE(LevelUpScreen,
                Method(&LevelUpScreen::OnPresented, PLAYER_PROPERTIES::RANK_OBJECT, Injection::Optional{}),
                Method(&LevelUpScreen::PlaySound, Injection::Id{}, SOUND_TYPE::LEVEL_UP),
                Method(&LevelUpScreen::LogAppearance))

 public:
  static constexpr const char* kScreenId = "level_up";
  std::string ScreenId() const override { return kScreenId; }
  // How long the "copied" line shows before the share closes the screen.
  static constexpr float kShareNoticeSeconds = 1.0f;
  static constexpr float kSoundGain = 2.0f;

  // Scene data; each may be empty.
  Handle<Text> levelLabel, titleLabel, rewardCountLabel;
  Handle<Text> shareNoticeLabel;  // hidden until a share; says the text was copied

  // Injection methods, in this order. _input may be null (a scene without a slingshot).
  void OnPresented(Rank _newRank, Input::IInputLocker* _input);
  void PlaySound(AudioPlayer* _player, const AudioClipRef& _clip);
  void LogAppearance(std::unique_ptr<Services::Analytics::Events::IAnalyticsEvent<Services::Analytics::Events::RankUpData>> _rankUp);

  // The share button: copies ShareText to the clipboard, shows the notice, logs "Share via
  // social media", and dismisses kShareNoticeSeconds later. A second press does nothing.
  void Share();
  // "I reached rank 4, Sous-chef, in pizzasling!"
  static std::string ShareText(const Rank& _rank);

  bool shared() const { return shared_; }

 private:
  Rank rank_;
  bool shared_ = false;
};

}  // namespace QV::UI::Screens
