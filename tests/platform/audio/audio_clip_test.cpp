#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "audio_test_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/resources.h"
#include "support/fixture.h"

namespace QV {
namespace {

struct AudioClipTest : Testing::EngineTest {
  AudioClipTest() { Resources::SetRoot(root.path()); }
  Testing::TempDir root;
};

TEST_F(AudioClipTest, WavDecodesWithoutADeviceToMono44k) {
  ASSERT_EQ(AudioSystem::Current(), nullptr);
  std::vector<int16_t> samples(4410);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(int(i % 200) * 100 - 10000);
  Testing::WriteWav(root.File("beep.wav"), samples);
  auto clip = AudioClip::Load("beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "beep");
  EXPECT_EQ(clip->path, "beep");
  EXPECT_EQ(clip->samples, samples) << "already mono 44.1 kHz int16: kept as is";
  EXPECT_FLOAT_EQ(clip->length, 0.1f);
  EXPECT_EQ(AudioClip::Load("beep"), clip) << "cached";

  // Stereo at 22.05 kHz from the data folder: resampled and mixed down.
  Resources::SetRoot(Testing::AudioDataDir());
  auto stereo = AudioClip::Load("audio/tone_stereo_22k");
  ASSERT_TRUE(stereo);
  EXPECT_NEAR(stereo->length, 0.25f, 0.002f);
  EXPECT_NEAR(double(stereo->samples.size()), 0.25 * 44100, 100);
}

// A loop stored at 22.05 kHz must still join without a step once resampled: its ends are
// resampled as the loop continues, not against silence (which rings and drops the last
// sample to half).
TEST_F(AudioClipTest, ResampledLoopJoinsWithoutAStep) {
  auto wave = [](double i, double rate) { return 30000 * std::cos(2 * M_PI * 441.0 * i / rate); };
  std::vector<int16_t> loop(22050);  // one second, 441 whole periods, the seam at a crest
  for (size_t i = 0; i < loop.size(); ++i) loop[i] = int16_t(std::lround(wave(double(i), 22050)));
  Testing::WriteWav(root.File("loop22k.wav"), loop, 22050);
  auto clip = AudioClip::Load("loop22k");
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->samples.size(), 44100u);
  double worst = 0;
  size_t at = 0;
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    double err = std::fabs(clip->samples[i] - wave(double(i), 44100));
    if (err > worst) worst = err, at = i;
  }
  EXPECT_LT(worst, 300) << "at sample " << at;
}

TEST_F(AudioClipTest, OggGetsItsLengthWithoutADeviceAndSamplesWithOne) {
  Resources::SetRoot(Testing::AudioDataDir());
  auto early = AudioClip::Load("audio/tone");
  ASSERT_TRUE(early);
  EXPECT_NEAR(early->length, 0.5f, 1e-3f);
  EXPECT_TRUE(early->samples.empty());

  Resources::SetRoot(root.path());  // a fresh root so the cache does not answer
  std::filesystem::create_directories(root.File("audio"));
  std::filesystem::copy_file(Testing::AudioDataDir() + "/audio/tone.ogg", root.File("audio/tone.ogg"));
  AudioSystem sys;
  ASSERT_TRUE(sys.isOpen());
  auto decoded = AudioClip::Load("audio/tone");
  ASSERT_TRUE(decoded);
  EXPECT_NEAR(decoded->length, 0.5f, 0.01f);
  EXPECT_FALSE(decoded->samples.empty());
  EXPECT_TRUE(sys.ChunkFor(early, 1)) << "the clip loaded before the device decodes when it first plays";
}

TEST_F(AudioClipTest, MissingOrUnreadableFilesLoadAsAbsent) {
  std::ofstream(root.File("junk.wav")) << "not a wav";
  std::ofstream(root.File("junk_ogg.ogg")) << "not an ogg either";
  struct Case { const char* path; const char* lineStart; };
  const Case cases[] = {
      {"nothing", "AudioClip :: nothing :: missing"},
      {"junk", "AudioClip :: junk :: unreadable :: "},
      {"junk_ogg", "AudioClip :: junk_ogg :: unreadable :: "},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(AudioClip::Load(c.path)) << c.path;
    bool found = false;
    for (auto& l : log.lines()) found = found || l.rfind(c.lineStart, 0) == 0;
    EXPECT_TRUE(found) << c.lineStart;
  }
}

}  // namespace
}  // namespace QV
