#pragma once
// The audio output: SDL audio and SDL_mixer opened at 44.1 kHz, 16-bit. One exists at a
// time, made by the launcher and kept until after the engine is gone. When the system
// driver cannot open, it falls back to SDL's dummy driver, which mixes in real time on
// the audio thread, so headless runs take the same paths as a window.
//
// Without an open AudioSystem (unit tests of other modules) audio sources track their
// state by game time and play nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"

struct Mix_Chunk;

namespace QV {

// One started sound on a mixer channel or the music stream, as the source that started
// it remembers it. Stale once its channel or the stream plays something else, or the
// system that started it closes.
struct AudioVoice {
  int channel = -1;       // -1: not on a mixer channel
  bool streamed = false;  // on the mixer's music stream (channel -1)
  uint32_t token = 0;     // which play of that channel or of the stream
  uint64_t system = 0;    // serial of the AudioSystem it started on
  int volume = 128;       // mixer channel volume 0..128 when not muted
  double end = 0;         // game time it ends, for voices not on the mixer
  bool loop = false;
  // Started on the mixer; otherwise (no system, or it could not start) tracked by game time.
  bool onMixer() const { return channel >= 0 || streamed; }
};

class AudioSystem {
 public:
  struct Options {
    int frequency = 44100;
    int outputChannels = 2;  // 1 mono, 2 stereo
    int mixChannels = 32;    // grows (up to maxChannels) when every channel is busy
    int maxChannels = 256;
    bool dummyDriver = false;  // skip the system driver
  };
  AudioSystem() : AudioSystem(Options{}) {}
  explicit AudioSystem(Options options);
  ~AudioSystem();  // halts every channel, frees the chunks, closes the device

  // Halts every channel now and leaves the device open to the process's exit, which ends
  // its thread without the drain that closing waits for (two buffers, about 50 ms on the
  // dummy driver). The system counts as closed afterwards: nothing plays. For a process
  // that ends right after; SDL_Quit would still close the device.
  void LeaveDeviceToExit();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The open system, or null.
  static AudioSystem* Current();
  bool isOpen() const { return open_; }
  // "dummy", "alsa", "pulseaudio", ...; empty when closed.
  const std::string& driver() const { return driver_; }
  int frequency() const { return frequency_; }
  int outputChannels() const { return outputChannels_; }
  int channelCount() const { return int(tokens_.size()); }

  // Starts clip at factor (volume x gain; above 1 the samples are scaled as they mix). A streamed clip
  // at a factor up to 1 plays from its file on the music stream while that is free; any
  // other start plays a decoded chunk on a channel. A voice not on the mixer when it could
  // not start (logged).
  AudioVoice Start(const AudioClipRef& clip, float factor, bool loop, bool muted);
  bool IsPlaying(const AudioVoice& v) const;
  void Halt(const AudioVoice& v);
  // Mixer volume 0..128 of a live voice (mute sets 0, unmute v.volume).
  void SetVolume(const AudioVoice& v, int volume);

  // The chunk played for clip: its samples in the output format, at any factor (above 1
  // the channel scales them as it mixes). Cached for the life of the system; a clip from
  // a file is decoded for its first chunk. Null when the clip has no sound. Do not free it.
  Mix_Chunk* ChunkFor(const AudioClipRef& clip);

  // samples x gain in place, rounded and clipped to the int16 range. Safe on any thread.
  static void Scale(std::span<int16_t> samples, float gain);
  // A factor (volume x gain) as 1/128 steps; at most 128 x 64.
  static int FactorSteps(float factor);

 private:
  bool Open(const Options& o);
  int FreeChannel();
  bool Live(const AudioVoice& v) const;
  // Starts a streamed clip on the music stream; a voice not on the mixer when it cannot.
  AudioVoice StartStream(const AudioClipRef& clip, AudioVoice v, bool muted);
  // The clip's samples in the output format (mono samples copied to each channel).
  const std::vector<int16_t>* BaseSamples(const AudioClipRef& clip);

  struct Chunk;
  struct Stream;
  bool open_ = false;
  bool subsystem_ = false;
  std::string driver_;
  int frequency_ = 0, outputChannels_ = 0, maxChannels_ = 0;
  uint64_t serial_ = 0;
  std::vector<uint32_t> tokens_;  // per mixer channel, bumped at each start
  std::map<const AudioClip*, std::pair<AudioClipRef, std::vector<int16_t>>> base_;
  std::map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
  std::map<const AudioClip*, std::unique_ptr<Stream>> streams_;  // opened files, kept
  uint32_t streamToken_ = 0;  // bumped at each start on the music stream
};

}  // namespace QV
