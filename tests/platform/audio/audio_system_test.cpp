#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <functional>

#include "audio_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/resources.h"
#include "support/fixture.h"

namespace QV {
namespace {

TEST(AudioSamples, ScaledByGainRoundedAndClippedToInt16) {
  const std::vector<int16_t> in = {0, 100, -100, 6553, 6554, -6554, 32767, -32768, 3};
  struct Case { float gain; std::vector<int16_t> want; };
  // At gain 5, 6553 gives 32765 and still fits, while 6554 gives 32770 and is clipped to 32767. At
  // 0.5 a half rounds up: 3276.5 becomes 3277, where rounding to even would give 3276.
  const Case cases[] = {
      {5, {0, 500, -500, 32765, 32767, -32768, 32767, -32768, 15}},
      {1, in},
      {0.5f, {0, 50, -50, 3277, 3277, -3277, 16384, -16384, 2}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    std::vector<int16_t> scaled = in;
    AudioSystem::Scale(scaled, c.gain);
    EXPECT_EQ(scaled, c.want) << "gain " << c.gain;
  }
}

TEST(AudioSamples, FactorSteps) {
  EXPECT_EQ(AudioSystem::FactorSteps(1), 128);
  EXPECT_EQ(AudioSystem::FactorSteps(5), 640);
  // 128 steps make a factor of 1, in whole steps: 0.3 x 128 = 38.4 gives 38. The cap is a factor
  // of 64.
  EXPECT_EQ(AudioSystem::FactorSteps(0.3f), 38);
  EXPECT_EQ(AudioSystem::FactorSteps(0), 0);
  EXPECT_EQ(AudioSystem::FactorSteps(-2), 0);
  EXPECT_EQ(AudioSystem::FactorSteps(1e9f), 128 * 64) << "capped";
}

// A clip of a few known samples, as if loaded.
AudioClipRef Clip(std::vector<int16_t> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = c->path = "test";
  // Taken before the move below, which takes the samples out of the parameter.
  c->length = float(samples.size()) / 44100.0f;
  c->samples = std::move(samples);
  return c;
}

std::vector<int16_t> ChunkSamples(const Mix_Chunk* c) {
  auto* p = reinterpret_cast<const int16_t*>(c->abuf);
  // alen counts bytes and a sample is two, with the output channels interleaved.
  return {p, p + c->alen / 2};
}

TEST(AudioSystemTest, EachOutputChannelCarriesTheMonoSamples) {
  AudioSystem sys;
  ASSERT_TRUE(sys.isOpen());
  ASSERT_EQ(AudioSystem::Current(), &sys);
  EXPECT_EQ(sys.frequency(), 44100);
  auto clip = Clip({1000, -2000, 7000, -7000, 32767});
  Mix_Chunk* chunk = sys.ChunkFor(clip);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(sys.ChunkFor(clip), chunk) << "cached, not rebuilt per shot";
  std::vector<int16_t> a = ChunkSamples(chunk);
  const size_t ch = size_t(sys.outputChannels());
  ASSERT_EQ(a.size(), clip->samples.size() * ch);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], clip->samples[i / ch]) << i;
}

// The loudest sample of what the device was given, and the mix passes it came from, read
// on the audio thread.
std::atomic<int> g_loudest{0};
std::atomic<int> g_passes{0};
void NoteLoudest(void*, Uint8* stream, int len) {
  auto* s = reinterpret_cast<const int16_t*>(stream);
  for (int i = 0; i < len / 2; ++i) g_loudest = std::max(g_loudest.load(), std::abs(int(s[i])));
  ++g_passes;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    SDL_Delay(5);
  }
  return done();
}

// Louder than recorded: the one chunk of the clip, scaled and clipped as it is mixed.
TEST(AudioSystemTest, AGainAboveOneIsHeardScaledAndClipped) {
  AudioSystem::Options o;
  o.dummyDriver = true;
  o.outputChannels = 1;
  AudioSystem sys(o);
  ASSERT_TRUE(sys.isOpen());
  Mix_SetPostMix(NoteLoudest, nullptr);
  auto clip = Clip(std::vector<int16_t>(4410, 1000));
  struct Case { float factor; int heard; };
  for (const Case& c : {Case{5, 5000}, Case{40, 32767}, Case{0.5f, 500}}) {
    AudioVoice v = sys.Start(clip, c.factor, /*loop=*/true, /*muted=*/false);
    ASSERT_GE(v.channel, 0);
    EXPECT_EQ(Mix_GetChunk(v.channel), sys.ChunkFor(clip)) << "no scaled copy";
    // Two passes on, the one under way at the start is over: from then on every pass
    // holds the voice alone.
    const int started = g_passes;
    ASSERT_TRUE(WaitUntil([&] { return g_passes >= started + 2; }, 5000)) << "the device mixes nothing";
    g_loudest = 0;
    const int counted = g_passes;
    ASSERT_TRUE(WaitUntil([&] { return g_passes >= counted + 2; }, 5000));
    EXPECT_EQ(g_loudest.load(), c.heard) << "factor " << c.factor;
    sys.Halt(v);
  }
  Mix_SetPostMix(nullptr, nullptr);
}

// A streamed clip of a file written here, as Load marks music-long clips.
AudioClipRef StreamedClip(const Testing::TempDir& dir, const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = c->path = name;
  c->file = dir.File(name + ".wav");
  Testing::WriteWav(c->file, std::vector<int16_t>(size_t(seconds * 44100), 1000));
  c->length = seconds;
  // Set by hand, so the clip need not reach the length at which Load would mark it. samples is
  // left empty; the audio is in the file.
  c->streamed = true;
  return c;
}

TEST(AudioSystemTest, AStreamedClipPlaysOnTheMusicStreamWhileItIsFree) {
  Testing::TempDir dir;
  AudioSystem::Options o;
  o.dummyDriver = true;
  AudioSystem sys(o);
  ASSERT_TRUE(sys.isOpen());
  auto music = StreamedClip(dir, "music", 2);
  // 0.3 x 128 gives 38 whole steps, the music volume read below; a negative channel marks a voice
  // that holds no mixer channel.
  AudioVoice v = sys.Start(music, 0.3f, /*loop=*/true, /*muted=*/false);
  EXPECT_TRUE(v.streamed && v.channel < 0);
  EXPECT_TRUE(sys.IsPlaying(v));
  EXPECT_EQ(Mix_VolumeMusic(-1), 38);
  sys.SetVolume(v, 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_TRUE(sys.IsPlaying(v)) << "muted, still playing";

  // The stream is taken: a second streamed start plays decoded on a channel, and so does
  // one louder than recorded.
  AudioVoice other = sys.Start(StreamedClip(dir, "other", 0.5f), 1, false, false);
  AudioVoice loud = sys.Start(music, 3, false, false);
  EXPECT_TRUE(!other.streamed && other.channel >= 0);
  EXPECT_TRUE(!loud.streamed && loud.channel >= 0);
  EXPECT_EQ(Mix_GetChunk(loud.channel), sys.ChunkFor(music));
  sys.Halt(v);
  EXPECT_FALSE(sys.IsPlaying(v));
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_TRUE(sys.IsPlaying(other) && sys.IsPlaying(loud)) << "halting the stream leaves the channels";

  // Once free, a start takes it, and the voice before it is stale.
  auto shortClip = StreamedClip(dir, "short", 0.1f);
  AudioVoice once = sys.Start(shortClip, 1, /*loop=*/false, /*muted=*/true);
  ASSERT_TRUE(once.streamed);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "started muted";
  // Both v and once name the one music stream, so a voice must also carry what tells its start
  // from a later one.
  sys.Halt(v);
  EXPECT_TRUE(sys.IsPlaying(once)) << "a stale voice halts nothing";
  EXPECT_TRUE(WaitUntil([&] { return !sys.IsPlaying(once); }, 2000)) << "not looping: ends with its file";
}

TEST(AudioSystemTest, FallsBackToTheDummyDriver) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied, because setenv may invalidate the text getenv points to.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    AudioSystem sys;
    EXPECT_TRUE(sys.isOpen());
    EXPECT_EQ(sys.driver(), "dummy");
  }
  // Put back so that systems opened later in this process see the driver they started with.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(AudioSystem::Current(), nullptr);
  AudioSystem::Options o;
  o.dummyDriver = true;
  o.outputChannels = 1;
  AudioSystem mono(o);
  EXPECT_EQ(mono.driver(), "dummy");
  EXPECT_EQ(mono.outputChannels(), 1);
}

}  // namespace
}  // namespace QV
