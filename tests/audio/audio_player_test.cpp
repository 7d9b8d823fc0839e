// The app-wide audio as the game starts it: the sound bank, the music at start-up, the
// countdown's overlap and its restorer, and the sound preference muting both sources.

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <string>
#include <utility>
#include <vector>

#include "audio/audio_components_installer.h"
#include "audio/audio_player.h"
#include "audio/preferences.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/di/project_context.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "support/fixture.h"

namespace QV {
namespace {

using Audio::AudioComponentsInstaller;
using Audio::RestoreOverlappedPlayback;
using States::PREFERENCE_TAG;
using States::Preferences;

// Start has to run before the accessors are used, since they go through
// ProjectContext::Instance(). A test that wants other stored preferences, or an open audio device,
// sets these up before calling Start.
class AudioPlayerTest : public Testing::EngineTest {
 protected:
  AudioPlayerTest() { PlayerPrefs::Close(); }  // the next use opens this test's store

  // Builds the app-wide container as the game does and runs its first frame.
  void Start() {
    ProjectContext::Create([](ProjectContext& project) {
      project.AddBindings([](DiContainer& c) { c.Bind<Preferences>().AsSingle(); });
      // The installer is a component on the project's own object, so it lives as long as the
      // app-wide container it fills.
      project.AddInstaller(project.gameObject()->AddComponent<AudioComponentsInstaller>());
    });
    RunFrames(1);
  }
  DiContainer& container() { return ProjectContext::Instance()->container(); }
  AudioPlayer& player() { return *container().Resolve<AudioPlayer>(); }
  AudioSource& music() { return *player().backgroundLoopSource(); }
  AudioSource& effects() { return *player().oneShotSource(); }
  AudioClipRef Clip(SOUND_TYPE id) { return container().Get<AudioClipRef>(id); }
  // Goes through Preferences and leaves the sources alone, so the tests also cover the path from a
  // changed preference to the muting.
  void SetSound(bool on) { container().Resolve<Preferences>()->SetPreference(PREFERENCE_TAG::AUDIO, on); }
};

TEST_F(AudioPlayerTest, EveryBankClipIsBoundInOrderAndLoads) {
  // Compared as a whole vector: a clip that is added, missing, moved or given another path makes
  // the test fail.
  const std::vector<std::pair<SOUND_TYPE, std::string>> expected = {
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
  std::vector<std::pair<SOUND_TYPE, std::string>> bank;
  for (const auto& entry : Audio::SoundBank()) bank.emplace_back(entry.id, entry.path);
  EXPECT_EQ(bank, expected);

  Start();
  for (const auto& [id, path] : expected) {
    AudioClipRef clip = Clip(id);
    ASSERT_TRUE(clip) << path;
    EXPECT_EQ(clip->path, path);
    EXPECT_GT(clip->length, 0) << path;
    EXPECT_EQ(clip->streamed, id == SOUND_TYPE::BACKGROUND) << path << ": only the music streams";
    // Resolving the id a second time has to give the same reference, not a second copy of the
    // sound.
    EXPECT_EQ(Clip(id), clip) << path << " is loaded once";
  }
  EXPECT_GE(Clip(SOUND_TYPE::BACKGROUND)->length, 30.0f) << "minutes of music must not repeat every few seconds";
  // The bank has no entry for the two tap sounds, so asking whether they are bound must say no.
  EXPECT_FALSE(container().HasBinding<AudioClipRef>(SOUND_TYPE::BUTTON_TAP));
  EXPECT_FALSE(container().HasBinding<AudioClipRef>(SOUND_TYPE::TOGGLE_TAP));
}

TEST_F(AudioPlayerTest, TheMusicStartsAtStartUpAndComesBackAfterAnOverlap) {
  Start();
  ASSERT_EQ(music().clip, Clip(SOUND_TYPE::BACKGROUND));
  EXPECT_FLOAT_EQ(music().volume(), 0.3f);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_TRUE(music().loop);
  EXPECT_EQ(music().gameObject()->name, "[Global Audio :: Background]");
  EXPECT_EQ(effects().gameObject()->name, "[Global Audio :: Oneshot]");

  RestoreOverlappedPlayback restore;
  // `restore` is filled in by this call. It brings back the clip that was playing along with its
  // volume of 0.3 and its loop.
  player().OverlapBackground(Clip(SOUND_TYPE::TICKING), restore, 2.0f);
  EXPECT_EQ(music().clip, Clip(SOUND_TYPE::TICKING));
  EXPECT_FLOAT_EQ(music().volume(), 1.0f) << "a source's own volume stops at 1";
  EXPECT_TRUE(music().isPlaying() && music().loop) << "the ticking loops in the music's place";

  RunFrames(30);
  restore();
  EXPECT_EQ(music().clip, Clip(SOUND_TYPE::BACKGROUND));
  EXPECT_FLOAT_EQ(music().volume(), 0.3f);
  EXPECT_TRUE(music().isPlaying() && music().loop);

  // Sound off: an overlap changes nothing, and its restorer does nothing either.
  SetSound(false);
  // A restorer of its own, so that calling it cannot replay the one used above.
  RestoreOverlappedPlayback idle;
  player().OverlapBackground(Clip(SOUND_TYPE::TICKING), idle, 2.0f);
  EXPECT_EQ(music().clip, Clip(SOUND_TYPE::BACKGROUND));
  idle();
  // Starting a new background clip directly is refused as well, not just an overlap.
  player().PlayBackground(Clip(SOUND_TYPE::TICKING), 1.0f);
  EXPECT_EQ(music().clip, Clip(SOUND_TYPE::BACKGROUND)) << "dropped while sound is off";
}

// With a device the music streams from its file, and the ticking takes a channel in its
// place until the restorer streams the music again.
TEST_F(AudioPlayerTest, OnADeviceTheMusicStreamsAndTheTickingOverlapsOnAChannel) {
  // The dummy driver opens a device without sound hardware, so the mixer's own state can be
  // inspected. It is opened before Start, because the music already begins there.
  AudioSystem::Options o;
  o.dummyDriver = true;
  AudioSystem sys(o);
  ASSERT_TRUE(sys.isOpen());
  Start();
  ASSERT_TRUE(music().isPlaying());
  EXPECT_TRUE(Mix_PlayingMusic());
  // Passing -1 asks for the volume without changing it. The mixer's scale ends at 128, and 0.3 ×
  // 128 = 38.4 is cut to 38.
  EXPECT_EQ(Mix_VolumeMusic(-1), 38);
  SetSound(false);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "sound off mutes the stream";
  SetSound(true);
  EXPECT_EQ(Mix_VolumeMusic(-1), 38);

  RestoreOverlappedPlayback restore;
  player().OverlapBackground(Clip(SOUND_TYPE::TICKING), restore, 1.0f);
  // The stream has stopped although the source still counts as playing: the source now sounds
  // through a mixer channel instead.
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_TRUE(music().isPlaying());
  // With -1 the mixer returns the number of channels playing, so 1 means the ticking and nothing
  // else.
  EXPECT_EQ(Mix_Playing(-1), 1) << "the ticking on a channel";
  restore();
  EXPECT_TRUE(Mix_PlayingMusic() && music().isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioPlayerTest, TheSoundPreferenceMutesBothSources) {
  Start();
  ASSERT_TRUE(music().isPlaying());
  SetSound(false);
  EXPECT_TRUE(music().mute() && effects().mute());
  EXPECT_TRUE(music().isPlaying()) << "muted, not stopped";
  // A one-shot asked for while muted is dropped, not kept for later: after sound returns, the
  // count below is 1 and not 2.
  player().PlaySingle(Clip(SOUND_TYPE::MATCH), 5.0f);
  EXPECT_EQ(effects().oneShotsPlaying(), 0);

  // Mute and Unmute are a temporary silence laid over the preference. Unmute has to go back to
  // what the preference says and must not simply clear the mute.
  player().Mute();
  player().Unmute();
  EXPECT_TRUE(music().mute() && effects().mute()) << "after an ad, sound off still means silent";

  SetSound(true);
  EXPECT_FALSE(music().mute() || effects().mute());
  player().PlaySingle(Clip(SOUND_TYPE::MATCH), 5.0f);
  EXPECT_EQ(effects().oneShotsPlaying(), 1);
  player().Mute();
  EXPECT_TRUE(music().mute() && effects().mute());
  player().Unmute();
  EXPECT_FALSE(music().mute() || effects().mute());
}

TEST_F(AudioPlayerTest, WithSoundOffAtStartNoMusicStartsUntilTheNextStart) {
  // Written before Start, because the first frame decides by the stored value whether the music
  // begins.
  PlayerPrefs::SetInt("AUDIO", 0);
  Start();
  EXPECT_TRUE(music().mute() && effects().mute());
  EXPECT_FALSE(music().isPlaying());
  SetSound(true);
  EXPECT_FALSE(music().mute());
  EXPECT_FALSE(music().isPlaying()) << "turning sound on does not start the music";
}

}  // namespace
}  // namespace QV
