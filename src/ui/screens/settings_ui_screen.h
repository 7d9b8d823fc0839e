#pragma once
// The settings screen: the sound and vibration preferences as two switches. Every change
// is written through at once; the final states go to analytics when the screen closes.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {
class Toggle;
namespace States {
class Preferences;
}
namespace Services::Analytics {
class IEventLogger;
}
}  // namespace QV

namespace QV::UI::Screens {

class SettingsUIScreen : public UIScreenBase {
  PZ_INJECTABLE(SettingsUIScreen, Method(&SettingsUIScreen::Constructed))

 public:
  static constexpr const char* kScreenId = "settings";
  std::string ScreenId() const override { return kScreenId; }

  // Scene data.
  Handle<Toggle> audioSwitch, vibrationSwitch;

  // Injection method: logs the opening, shows the stored preferences, then writes every
  // later change of a switch through to them.
  void Constructed(Services::Analytics::IEventLogger* _logger, States::Preferences* _prefs);
  // Replays both switches' states to their listeners before the first frame.
  void Start() override;
  // Reports the final states.
  void OnDestroy() override;

 private:
  Services::Analytics::IEventLogger* logger_ = nullptr;
  bool audioOn_ = false, vibrationOn_ = false;  // the switches' last states
};

}  // namespace QV::UI::Screens
