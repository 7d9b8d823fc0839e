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

TEST_F(AudioClipTest, WavLoadsItsLengthAndDecodesWithoutADevice) {
  ASSERT_EQ(AudioSystem::Current(), nullptr);
  std::vector<int16_t> samples(4410);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(int(i % 200) * 100 - 10000);
  Testing::WriteWav(root.File("beep.wav"), samples);
  auto clip = AudioClip::Load("beep");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "beep");
  EXPECT_EQ(clip->path, "beep");
  EXPECT_FLOAT_EQ(clip->length, 0.1f);
  EXPECT_TRUE(clip->samples.empty()) << "not decoded until it plays";
  EXPECT_FALSE(clip->streamed);
  EXPECT_EQ(clip->Decode(), samples) << "already mono 44.1 kHz int16: kept as is";
  EXPECT_EQ(AudioClip::Load("beep"), clip) << "cached";

  // Stereo at 22.05 kHz from the data folder: resampled and mixed down.
  Resources::SetRoot(Testing::AudioDataDir());
  auto stereo = AudioClip::Load("audio/tone_stereo_22k");
  ASSERT_TRUE(stereo);
  EXPECT_NEAR(stereo->length, 0.25f, 0.002f);
  EXPECT_NEAR(double(stereo->Decode().size()), 0.25 * 44100, 100);
}

// The length comes from the headers alone, so it must read them as a decoder would:
// chunks before the data, odd sizes padded, a data chunk cut short or empty, any frame size.
TEST_F(AudioClipTest, WavLengthFromItsHeaders) {
  auto wav = [](const std::string& file, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                uint32_t written, bool extraChunk) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
    const uint16_t block = uint16_t(channels * bits / 8);
    out.write("RIFF", 4); u32(36 + dataBytes + (extraChunk ? 14 : 0)); out.write("WAVE", 4);
    if (extraChunk) { out.write("LIST", 4); u32(5); out.write("INFOx", 5); out.put(0); }
    out.write("fmt ", 4); u32(16); u16(1); u16(channels); u32(rate); u32(rate * block); u16(block); u16(bits);
    out.write("data", 4); u32(dataBytes);
    for (uint32_t i = 0; i < written; ++i) out.put(char(i & 0x7F));
  };
  struct Case { const char* name; uint16_t channels; uint32_t rate; uint16_t bits; uint32_t dataBytes, written; bool extra; float seconds; };
  const Case cases[] = {
      {"plain", 1, 44100, 16, 88200, 88200, false, 1.0f},
      {"padded_chunk_first", 1, 44100, 16, 44100, 44100, true, 0.5f},
      {"stereo_8bit_22k", 2, 22050, 8, 11025, 11025, false, 0.25f},
      {"cut_short", 1, 44100, 16, 88200, 44100, false, 0.5f},
      {"empty_32bit", 1, 44100, 32, 0, 0, false, 0.0f},
  };
  for (const Case& c : cases) {
    wav(root.File(std::string(c.name) + ".wav"), c.channels, c.rate, c.bits, c.dataBytes, c.written, c.extra);
    auto clip = AudioClip::Load(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip->length, c.seconds, 1e-4f) << c.name;
    EXPECT_NEAR(double(clip->Decode().size()) / 44100, c.seconds, 1e-3) << c.name << ": as long as decoded";
  }
  // Music-long clips stream; the sound effects are short of it.
  Testing::WriteWav(root.File("long.wav"), std::vector<int16_t>(size_t(AudioClip::kStreamSeconds * 44100)));
  EXPECT_TRUE(AudioClip::Load("long")->streamed);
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
  const std::vector<int16_t> samples = clip->Decode();
  ASSERT_EQ(samples.size(), 44100u);
  double worst = 0;
  size_t at = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    double err = std::fabs(samples[i] - wave(double(i), 44100));
    if (err > worst) worst = err, at = i;
  }
  EXPECT_LT(worst, 300) << "at sample " << at;
}

TEST_F(AudioClipTest, OggGetsItsLengthWithoutADeviceAndDecodesWithOne) {
  Resources::SetRoot(Testing::AudioDataDir());
  auto clip = AudioClip::Load("audio/tone");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length, 0.5f, 1e-3f);
  EXPECT_TRUE(clip->Decode().empty()) << "the mixer decodes OGG: no device, no samples";
  EXPECT_TRUE(log.Contains("AudioClip :: audio/tone :: cannot decode :: no audio device is open"));

  AudioSystem sys;
  ASSERT_TRUE(sys.isOpen());
  EXPECT_NEAR(double(clip->Decode().size()) / 44100, 0.5, 0.01);
  EXPECT_TRUE(sys.ChunkFor(clip)) << "the clip loaded before the device decodes when it first plays";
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
