#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <SDL.h>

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
  // A quarter second is 11025 mono samples; with both channels kept there would be about 22050, so
  // the count shows the mix-down as well as the resampling.
  EXPECT_NEAR(double(stereo->Decode().size()), 0.25 * 44100, 100);
}

// The length comes from the headers alone, so it must read them as a decoder would:
// chunks before the data, odd sizes padded, a data chunk cut short, any frame size.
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
      {"no_frames_22k", 1, 22050, 16, 0, 0, false, 0.0f},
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

// SDL's largest allocation while alive: its own allocator, watched.
class SdlAllocations {
 public:
  SdlAllocations() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    SDL_SetMemoryFunctions(&Malloc, &Calloc, &Realloc, free_);
    largest_ = 0;
  }
  ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  static size_t largest() { return largest_; }

 private:
  static void* Malloc(size_t n) { return Note(n), malloc_(n); }
  static void* Calloc(size_t c, size_t n) { return Note(c * n), calloc_(c, n); }
  static void* Realloc(void* p, size_t n) { return Note(n), realloc_(p, n); }
  static void Note(size_t n) { largest_ = std::max(largest_, n); }
  static inline SDL_malloc_func malloc_;
  static inline SDL_calloc_func calloc_;
  static inline SDL_realloc_func realloc_;
  static inline SDL_free_func free_;
  static inline size_t largest_ = 0;
};

// A data chunk that claims far more than the file holds (a damaged header) costs what the
// file holds: a decoder would set aside what the header claims, nearly 4 GB here.
TEST_F(AudioClipTest, ADataChunkClaimingMoreThanTheFileHoldsCostsOnlyTheFile) {
  std::vector<int16_t> samples(2205, 1000);  // 0.1 s at 22.05 kHz, so a decoder converts it
  Testing::WriteWav(root.File("claims.wav"), samples, 22050);
  std::fstream f(root.File("claims.wav"), std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(40);
  f.write("\x00\x00\x00\xF0", 4);  // the data chunk's size: 0xF0000000
  f.close();
  SdlAllocations watch;
  auto clip = AudioClip::Load("claims");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length, 0.1f, 1e-4f);
  EXPECT_NEAR(double(clip->Decode().size()), 4410, 8);
  EXPECT_LT(SdlAllocations::largest(), size_t(1) << 20);
}

// A loop stored at 22.05 kHz must still join without a step once resampled: its ends are
// resampled as the loop continues, not against silence (which rings and drops the last
// sample to half).
TEST_F(AudioClipTest, ResampledLoopJoinsWithoutAStep) {
  // At 22050 Hz a 441 Hz period is 50 samples and at 44100 Hz it is 100, so one function gives
  // both the input and the ideal output.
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
  // The limit is 1% of the 30000 amplitude. A last sample dropped to half would miss by about
  // 15000.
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

  // The music: many pages, its last one far from the first.
  Resources::SetRoot(Testing::ResourcesDir());
  auto music = AudioClip::Load("audio/background");
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->length, 1512000.0 / 44100, 1e-3) << music->file;
  EXPECT_TRUE(music->streamed);
}

// A header the mixer cannot take (a divide by zero for 0 channels, gigabytes for a 1 Hz
// rate) leaves the clip out, named with why, before anything decodes or plays it.
TEST_F(AudioClipTest, DamagedHeadersLeaveTheClipOutAndSayWhy) {
  struct Fmt {
    uint16_t encoding = 1, channels = 1;
    uint32_t rate = 44100;
    uint16_t block = 2, bits = 16;
  };
  auto wav = [&](const std::string& name, Fmt f, bool fmtFirst = true, bool data = true, uint32_t fmtBytes = 16) {
    std::ofstream out(root.File(name + ".wav"), std::ios::binary);
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
    auto fmt = [&] {
      out.write("fmt ", 4); u32(fmtBytes);
      u16(f.encoding); u16(f.channels); u32(f.rate); u32(f.rate * f.block); u16(f.block); u16(f.bits);
    };
    out.write("RIFF", 4); u32(36 + 4410); out.write("WAVE", 4);
    if (fmtFirst) fmt();
    if (data) { out.write("data", 4); u32(4410); out << std::string(4410, '\x10'); }
    if (!fmtFirst) fmt();
  };
  auto with = [](auto change) { Fmt f; change(f); return f; };
  struct Case { std::string name; std::string why; };
  std::vector<Case> cases = {
      {"no_channels", "0 channels, not 1 to 8"},
      {"nine_channels", "9 channels, not 1 to 8"},
      {"one_hertz", "1 Hz, not 8000 to 192000"},
      {"megahertz", "1000000 Hz, not 8000 to 192000"},
      {"twelve_bits", "12 bits per sample for encoding 1"},
      {"float_16", "16 bits per sample for encoding 3"},
      {"wide_block", "frames of 4 bytes, not 2"},
      {"adpcm_no_channels", "0 channels, not 1 to 8"},
      {"data_first", "no format chunk before the data"},
      {"no_data", "no data chunk"},
      {"short_format", "a format chunk shorter than 16 bytes"},
  };
  wav("no_channels", with([](Fmt& f) { f.channels = 0; }));  // the block still says one
  wav("nine_channels", with([](Fmt& f) { f.channels = 9, f.block = 18; }));
  wav("one_hertz", with([](Fmt& f) { f.rate = 1; }));
  wav("megahertz", with([](Fmt& f) { f.rate = 1000000; }));
  wav("twelve_bits", with([](Fmt& f) { f.bits = 12; }));
  wav("float_16", with([](Fmt& f) { f.encoding = 3; }));
  wav("wide_block", with([](Fmt& f) { f.block = 4; }));
  wav("adpcm_no_channels", with([](Fmt& f) { f.encoding = 2, f.channels = 0, f.bits = 4, f.block = 256; }));
  wav("data_first", Fmt{}, /*fmtFirst=*/false);
  wav("no_data", Fmt{}, true, /*data=*/false);
  wav("short_format", Fmt{}, true, true, /*fmtBytes=*/12);

  // The same damage in an Ogg Vorbis identification header.
  std::ifstream in(Testing::AudioDataDir() + "/audio/tone.ogg", std::ios::binary);
  const std::string ogg((std::istreambuf_iterator<char>(in)), {});
  const size_t id = ogg.find("\x01vorbis");
  ASSERT_NE(id, std::string::npos);
  auto oggWith = [&](const std::string& name, size_t at, std::string bytes) {
    std::string damaged = ogg;
    damaged.replace(id + at, bytes.size(), bytes);
    std::ofstream(root.File(name + ".ogg"), std::ios::binary) << damaged;
  };
  oggWith("ogg_no_channels", 11, std::string(1, '\0'));
  oggWith("ogg_one_hertz", 12, std::string("\x01\0\0\0", 4));
  cases.push_back({"ogg_no_channels", "0 channels, not 1 to 8"});
  cases.push_back({"ogg_one_hertz", "1 Hz, not 8000 to 192000"});

  AudioSystem sys;  // nothing reaches it
  ASSERT_TRUE(sys.isOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::Load(c.name);
    EXPECT_FALSE(clip);
    if (clip) sys.Start(clip, 1, false, false);
    EXPECT_TRUE(log.Contains("AudioClip :: " + c.name + " :: unreadable :: " + c.why + " :: left out"));
  }
  // Untouched, the same files play.
  wav("sound", Fmt{});
  std::ofstream(root.File("tone.ogg"), std::ios::binary) << ogg;
  for (const char* good : {"sound", "tone"}) {
    auto clip = AudioClip::Load(good);
    ASSERT_TRUE(clip) << good;
    EXPECT_TRUE(sys.ChunkFor(clip)) << good;
  }
}

TEST_F(AudioClipTest, MissingOrUnreadableFilesLoadAsAbsent) {
  // The unnamed stream closes at the end of its statement, so the text is in the file before Load
  // looks for it.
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
