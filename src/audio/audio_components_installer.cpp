/*
 * Binds the audio services into the container, then starts the music from it. InstallBindings must
 * run before Start, which resolves the clip and player through the container kept there. The two
 * sources share a type and are told apart by id, as are the bank's clips; the tap clips have no id
 * and are told apart by the class receiving them.
 */
#include "audio/audio_components_installer.h"

#include <string>

#include "audio/audio_player.h"
#include "platform/audio/audio_source.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "ui/elements/noisy_button.h"
#include "ui/elements/noisy_toggle.h"

namespace QV::Audio {

namespace {
// The ids are the lookup keys for injection, so an id listed here twice would bind two clips under
// one key.
constexpr SoundBankClip kBank[] = {
    {SOUND_TYPE::MATCH, "audio/match"},
    {SOUND_TYPE::BACKGROUND, "audio/background"},
    {SOUND_TYPE::SAUSE_USED, "audio/use_sause"},
    {SOUND_TYPE::START_UP, "audio/level_start_up"},
    {SOUND_TYPE::LEVEL_UP, "audio/player_level_up"},
    {SOUND_TYPE::TICKING, "audio/ticking_timer"},
    {SOUND_TYPE::MISSED, "audio/miss"},
    {SOUND_TYPE::WELL_DONE_VOICE, "audio/well_done"},
    {SOUND_TYPE::BOSS_LEVEL_OPEN, "audio/boss_level_open"},
    {SOUND_TYPE::LEVEL_CLOSE, "audio/change_pizza"},
};

// Each source gets an object of its own under the parent, so the two can be told apart by name in
// the scene.
AudioSource* NewSource(GameObject* parent, const char* name) {
  GameObject* go = parent->scene()->CreateObject(name, &parent->transform());
  return go->AddComponent<AudioSource>();
}
}  // namespace

std::span<const SoundBankClip> SoundBank() { return kBank; }

void AudioComponentsInstaller::InstallBindings(DiContainer& c) {
  // Kept for Start, which has no container parameter.
  container_ = &c;
  c.Bind<AudioPlayer>().AsSingle().NonLazy();
  GameObject* self = gameObject();
  c.Bind<AudioSource>()
      .WithId(AUDIO_SOURCE_TYPE::BACKGROUND_LOOP)
      .FromMethod([self] { return NewSource(self, "[Global Audio :: Background]"); })
      .AsCached()
      .NonLazy();
  c.Bind<AudioSource>()
      .WithId(AUDIO_SOURCE_TYPE::ONE_SHOT)
      .FromMethod([self] { return NewSource(self, "[Global Audio :: Oneshot]"); })
      .AsCached()
      .NonLazy();
  for (const SoundBankClip& entry : kBank) {
    // The factory lambda outlives this loop, so it captures its own copy of the path.
    std::string p = entry.path;
    c.Bind<AudioClipRef>().WithId(entry.id).FromMethod([p] { return AudioClip::Load(p); }).AsCached();
  }
  // The tap sounds, each only for the one kind of control that plays it.
  c.Bind<AudioClipRef>()
      .FromMethod([] { return AudioClip::Load("audio/button_tap"); })
      .AsCached()
      .WhenInjectedInto<UI::Elements::NoisyButton>();
  c.Bind<AudioClipRef>()
      .FromMethod([] { return AudioClip::Load("audio/toggle_tap"); })
      .AsCached()
      .WhenInjectedInto<UI::Elements::NoisyToggle>();
}

void AudioComponentsInstaller::Start() {
  // Null when InstallBindings has not run; there is then nothing to resolve and no music starts.
  if (!container_) return;
  auto clip = container_->Get<AudioClipRef>(SOUND_TYPE::BACKGROUND);
  // Music starts at volume 0.3. PlayBackground itself checks the sound preference, so no check is
  // needed here.
  if (auto* player = container_->TryResolve<AudioPlayer>()) player->PlayBackground(clip, 0.3f);
}

}  // namespace QV::Audio
