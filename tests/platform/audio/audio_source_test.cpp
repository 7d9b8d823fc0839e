/*
 * Checks an audio source's playing state, channel volumes and channel use, first with no audio
 * system, where state follows game time, then with a real mixer. Tests start clips through the
 * source and read SDL_mixer's own channel table, so what is heard is compared with what the source
 * reports. Waits poll the source or count mixed bytes, since the mixer runs on its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "support/fixture.h"

namespace QV {
namespace {

// A constant-level mono clip at 44100 samples a second: 0.5 s gives 22050 samples. The length is
// set apart from the samples, so both come from the same seconds.
AudioClipRef Tone(float seconds, int16_t level = 1000) {
  auto c = std::make_shared<AudioClip>();
  c->name = c->path = "tone";
  c->samples.assign(size_t(seconds * 44100), level);
  c->length = seconds;
  return c;
}

// Mixer channels now sounding, with the chunk and volume of each.
struct Sounding { Mix_Chunk* chunk; int volume; };
// Passing -1 queries the channel count and the volume without changing them. Entries come in
// channel order, which the tests use as start order.
std::vector<Sounding> Channels() {
  std::vector<Sounding> out;
  for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
    if (Mix_Playing(i)) out.push_back({Mix_GetChunk(i), Mix_Volume(i, -1)});
  return out;
}

// Tests once more after the last sleep, so a condition met during it still counts. Only the sleeps
// are counted against ms.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    SDL_Delay(5);
  }
  return done();
}

// Bytes the device has been given, counted on the audio thread.
std::atomic<long long> g_mixedBytes{0};
void CountMixed(void*, Uint8*, int len) { g_mixedBytes += len; }

// Whether the device has been given `seconds` of sound from now on, within 5 s.
bool WaitForMixed(const AudioSystem& sys, double seconds) {
  // Counts on from the present total, so earlier sound does not help. Two bytes a sample: 0.5 s at
  // 44100 Hz in stereo is 22050 * 2 * 2 = 88200 bytes.
  const long long want = g_mixedBytes + (long long)(seconds * sys.frequency()) * sys.outputChannels() * 2;
  return WaitUntil([&] { return g_mixedBytes >= want; }, 5000);
}

struct AudioSourceTest : Testing::EngineTest {
  AudioSource* source = NewObject("source")->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, WithoutAnAudioSystemStateFollowsGameTime) {
  ASSERT_EQ(AudioSystem::Current(), nullptr);
  source->clip = Tone(0.5f);
  source->Play();
  source->PlayOneShot(Tone(0.25f), 5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->oneShotsPlaying(), 1);
  // The counts fit 60 frames a second: 16 frames are 0.267 s, past the one-shot's 0.25 s; 29 in
  // all are 0.483 s, and the 30th reaches the clip's 0.5 s.
  RunFrames(16);
  EXPECT_EQ(source->oneShotsPlaying(), 0);
  RunFrames(13);
  EXPECT_TRUE(source->isPlaying());
  RunFrames(1);
  EXPECT_FALSE(source->isPlaying()) << "ends after its length of game time";

  source->loop = true;
  source->Play();
  RunFrames(120);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->clip = nullptr;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsAtAnyGainPlayTheClipsChunkOnTheDummyDriver) {
  AudioSystem sys;
  ASSERT_TRUE(sys.isOpen());
  auto clip = Tone(0.05f);
  source->SetVolume(1);
  source->PlayOneShot(clip, 5);
  source->SetVolume(0.5f);
  source->PlayOneShot(clip, 1);
  EXPECT_EQ(source->oneShotsPlaying(), 2);
  auto sounding = Channels();
  ASSERT_EQ(sounding.size(), 2u);
  EXPECT_EQ(sounding[0].chunk, sys.ChunkFor(clip));
  EXPECT_EQ(sounding[0].volume, 128) << "gain 5: full volume, the channel scales the rest";
  EXPECT_EQ(sounding[1].chunk, sys.ChunkFor(clip)) << "0.5 x 1 plays the plain samples at half volume";
  EXPECT_EQ(sounding[1].volume, 64);
  EXPECT_TRUE(WaitUntil([&] { return source->oneShotsPlaying() == 0; }, 2000)) << "the dummy driver mixes in real time";
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStoppingAndStopEndsEverything) {
  AudioSystem sys;
  source->clip = Tone(0.2f);
  source->loop = true;
  source->SetVolume(0.5f);
  source->Play();
  // Five seconds long, so it cannot end by itself before the checks below.
  source->PlayOneShot(Tone(5), 2);
  source->SetMute(true);
  auto sounding = Channels();
  ASSERT_EQ(sounding.size(), 2u);
  for (auto& s : sounding) EXPECT_EQ(s.volume, 0);
  source->PlayOneShot(Tone(5), 1);
  EXPECT_EQ(Channels().back().volume, 0) << "a one-shot started while muted is silent";
  source->SetMute(false);
  sounding = Channels();
  ASSERT_EQ(sounding.size(), 3u);
  // Volume times gain, out of 128: the loop 0.5 is 64, the first shot 0.5 x 2 is 128, the last 0.5
  // x 1 is 64.
  EXPECT_EQ(sounding[0].volume, 64);
  EXPECT_EQ(sounding[1].volume, 128);
  EXPECT_EQ(sounding[2].volume, 64);

  Mix_SetPostMix(CountMixed, nullptr);
  ASSERT_TRUE(WaitForMixed(sys, 0.3)) << "more than the loop's clip of sound";
  Mix_SetPostMix(nullptr, nullptr);
  EXPECT_TRUE(source->isPlaying()) << "a loop outlasts its clip";
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotsPlaying(), 0);
  EXPECT_TRUE(Channels().empty());
}

TEST_F(AudioSourceTest, ChannelsGrowForOverlappingShotsAndDisablingStops) {
  AudioSystem::Options o;
  // Fewer channels than the ten shots, so the mixer has to grow while earlier shots still sound.
  o.mixChannels = 4;
  AudioSystem sys(o);
  auto clip = Tone(5);
  for (int i = 0; i < 10; ++i) source->PlayOneShot(clip, 1);
  EXPECT_EQ(source->oneShotsPlaying(), 10);
  EXPECT_GE(sys.channelCount(), 10);
  AudioSource* other = NewObject("other")->AddComponent<AudioSource>();
  other->clip = clip;
  other->Play();
  source->SetEnabled(false);
  EXPECT_EQ(Channels().size(), 1u) << "only the other source still sounds";
  EXPECT_TRUE(other->isPlaying());
  source->PlayOneShot(clip, 1);
  EXPECT_EQ(source->oneShotsPlaying(), 0) << "a disabled source plays nothing";
}

}  // namespace
}  // namespace QV
