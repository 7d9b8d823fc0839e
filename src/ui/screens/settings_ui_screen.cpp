/*
 * Mirrors two stored preferences in two toggles and reports to analytics. Constructed sets the
 * toggles, then subscribes handlers that update both the preferences and the remembered states;
 * Start raises the change events and OnDestroy logs the outcome. The handlers capture _prefs as a
 * raw pointer, so it must stay valid while they can run.
 */
#include "ui/screens/settings_ui_screen.h"

#include "audio/preferences.h"
#include "platform/ui/toggle.h"
#include "services/analytics/i_event_logger.h"

namespace QV::UI::Screens {

using Services::Analytics::EventValues;
using Services::Analytics::LogKeyFormatter;

void SettingsUIScreen::Constructed(Services::Analytics::IEventLogger* _logger, States::Preferences* _prefs) {
  logger_ = _logger;
  logger_->Log(LogKeyFormatter("game", ScreenId(), "open"), std::nullopt);
  Toggle* sound = audioSwitch.get();
  Toggle* vibration = vibrationSwitch.get();
  // Set before the subscriptions below, so showing the stored values does not write them back
  // through this screen's handlers.
  if (sound) sound->SetIsOn(_prefs->IsAudioEnabled);
  if (vibration) vibration->SetIsOn(_prefs->IsVibrationEnabled);
  audioOn_ = _prefs->IsAudioEnabled;
  vibrationOn_ = _prefs->IsVibrationEnabled;
  if (sound)
    sound->onValueChanged().Subscribe(this, [this, _prefs](bool on) {
      audioOn_ = on;
      _prefs->SetPreference(States::PREFERENCE_TAG::AUDIO, on);
    });
  if (vibration)
    vibration->onValueChanged().Subscribe(this, [this, _prefs](bool on) {
      vibrationOn_ = on;
      _prefs->SetPreference(States::PREFERENCE_TAG::VIBRATION, on);
    });
}

void SettingsUIScreen::Start() {
  // Raise also reaches the handler subscribed in Constructed, which stores the current value
  // again.
  if (Toggle* sound = audioSwitch.get()) sound->onValueChanged().Raise(sound->isOn());
  if (Toggle* vibration = vibrationSwitch.get()) vibration->onValueChanged().Raise(vibration->isOn());
}

void SettingsUIScreen::OnDestroy() {
  // Still null when Constructed has not run, and then there is nothing to report.
  if (!logger_) return;
  // The switches may already be gone with the screen's children: use the last states seen.
  auto state = [](const Handle<Toggle>& t, bool last) { return EventValues{{"state", t.get() ? t.get()->isOn() : last}}; };
  logger_->Log(LogKeyFormatter("game", ScreenId(), "audio"), state(audioSwitch, audioOn_));
  logger_->Log(LogKeyFormatter("game", ScreenId(), "vibration"), state(vibrationSwitch, vibrationOn_));
}

}  // namespace QV::UI::Screens
