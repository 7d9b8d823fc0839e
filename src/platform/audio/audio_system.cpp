#include "platform/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/core/log.h"

namespace QV {

namespace {
AudioSystem* g_current = nullptr;
uint64_t g_serial = 0;
constexpr int kMaxFactorSteps = 128 * 64;
}  // namespace

struct AudioSystem::Chunk {
  AudioClipRef clip;  // keeps the key's pointer valid
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

struct AudioSystem::Stream {
  AudioClipRef clip;  // keeps the key's pointer valid
  Mix_Music* music = nullptr;
  ~Stream() {
    if (music) Mix_FreeMusic(music);
  }
};

AudioSystem::AudioSystem(Options options) {
  assert(!g_current && "one AudioSystem at a time");
  if (g_current) return;
  serial_ = ++g_serial;
  open_ = Open(options);
  if (open_) g_current = this;
}

bool AudioSystem::Open(const Options& o) {
  auto openMixer = [&] {
    return Mix_OpenAudioDevice(o.frequency, AUDIO_S16SYS, o.outputChannels, 1024, nullptr, 0) == 0;
  };
  bool up = false;
  if (!o.dummyDriver && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    subsystem_ = true;
    up = openMixer();
    if (!up) {
      Debug::LogWarning(Format("Audio :: {0} :: cannot open ({1}); using the dummy driver",
                               SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "no driver", Mix_GetError()));
      SDL_AudioQuit();
      up = SDL_AudioInit("dummy") == 0 && openMixer();
    }
  }
  if (!up && !subsystem_) {
    // No driver would even initialise: ask for the dummy one before SDL picks.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    up = subsystem_ && openMixer();
  }
  if (!up) {
    Debug::LogError(Format("Audio :: cannot open any audio device :: {0}", Mix_GetError()));
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  frequency_ = freq;
  outputChannels_ = channels;
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  maxChannels_ = std::max(o.maxChannels, o.mixChannels);
  tokens_.assign(size_t(Mix_AllocateChannels(std::max(1, o.mixChannels))), 0);
  Debug::Log(Format("Audio :: open :: {0} :: {1} Hz :: {2} channels out :: {3} mixer channels", driver_, freq,
                    channels, tokens_.size()));
  return true;
}

AudioSystem::~AudioSystem() {
  if (g_current == this) g_current = nullptr;
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  chunks_.clear();
  base_.clear();
  streams_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::LeaveDeviceToExit() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Halting takes the device's lock, so the mixer no longer reads the chunks.
  chunks_.clear();
  base_.clear();
  streams_.clear();
  open_ = false;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::Scale(std::span<int16_t> samples, float gain) {
  for (int16_t& s : samples) {
    float v = std::round(float(s) * gain);
    s = int16_t(std::clamp(v, -32768.0f, 32767.0f));
  }
}

namespace {
// A channel effect, run on the audio thread on the channel's share of each buffer before
// it is mixed: the gain in 1/128 steps rides in the user data.
void GainEffect(int, void* stream, int len, void* steps) {
  AudioSystem::Scale({static_cast<int16_t*>(stream), size_t(len) / sizeof(int16_t)},
                     float(reinterpret_cast<intptr_t>(steps)) / 128.0f);
}
}  // namespace

int AudioSystem::FactorSteps(float factor) {
  if (!(factor > 0)) return 0;
  return int(std::lround(std::min(factor * 128.0f, float(kMaxFactorSteps))));
}

const std::vector<int16_t>* AudioSystem::BaseSamples(const AudioClipRef& clip) {
  // A mono device plays the clip's own samples; the chunk keeps the clip alive.
  if (outputChannels_ == 1 && !clip->samples.empty()) return &clip->samples;
  if (auto it = base_.find(clip.get()); it != base_.end()) return &it->second.second;
  // A clip from a file is decoded now, on its first play (logged when it cannot be).
  std::vector<int16_t> decoded;
  if (clip->samples.empty()) decoded = clip->Decode();
  const std::vector<int16_t>& mono = clip->samples.empty() ? decoded : clip->samples;
  if (mono.empty()) return nullptr;
  std::vector<int16_t> out;
  if (outputChannels_ == 1) {
    out = std::move(decoded);
  } else {
    // Clips are mono at 44.1 kHz; the device was asked for that rate without changes.
    out.resize(mono.size() * size_t(outputChannels_));
    for (size_t i = 0; i < mono.size(); ++i)
      for (int c = 0; c < outputChannels_; ++c) out[i * size_t(outputChannels_) + size_t(c)] = mono[i];
  }
  return &base_.emplace(clip.get(), std::make_pair(clip, std::move(out))).first->second.second;
}

Mix_Chunk* AudioSystem::ChunkFor(const AudioClipRef& clip) {
  if (!open_ || !clip) return nullptr;
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk;
  const std::vector<int16_t>* base = BaseSamples(clip);
  if (!base) return nullptr;
  auto entry = std::make_unique<Chunk>();
  entry->clip = clip;
  entry->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(base->data())),
                                   Uint32(base->size() * sizeof(int16_t)));
  if (!entry->chunk) {
    Debug::LogError(Format("Audio :: {0} :: cannot make a chunk :: {1}", clip->path, Mix_GetError()));
    return nullptr;
  }
  return chunks_.emplace(clip.get(), std::move(entry)).first->second->chunk;
}

int AudioSystem::FreeChannel() {
  // Only the main thread starts sounds, so a channel found idle here stays idle until
  // we start it (the audio thread only ends them).
  for (size_t i = 0; i < tokens_.size(); ++i)
    if (!Mix_Playing(int(i))) return int(i);
  if (int(tokens_.size()) >= maxChannels_) return -1;
  int before = int(tokens_.size());
  int now = Mix_AllocateChannels(std::min(maxChannels_, before * 2));
  tokens_.resize(size_t(now), 0);
  return now > before ? before : -1;
}

AudioVoice AudioSystem::Start(const AudioClipRef& clip, float factor, bool loop, bool muted) {
  AudioVoice v;
  v.system = serial_;
  v.loop = loop;
  int steps = FactorSteps(factor);
  v.volume = std::min(128, steps);
  if (!open_ || !clip) return v;
  // One clip streams at a time, and at most at its recorded level: only a channel scales.
  if (clip->streamed && steps <= 128 && !Mix_PlayingMusic()) {
    AudioVoice s = StartStream(clip, v, muted);
    if (s.streamed) return s;
  }
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return v;
  int ch = FreeChannel();
  if (ch < 0) {
    Debug::LogWarning(Format("Audio :: {0} :: every mixer channel is busy; not played", clip->path));
    return v;
  }
  // Volume and gain first, so the first mixed buffer is already at the right level. The
  // mixer drops a channel's effects when it stops.
  Mix_Volume(ch, muted ? 0 : v.volume);
  if (steps > 128) Mix_RegisterEffect(ch, GainEffect, nullptr, reinterpret_cast<void*>(intptr_t(steps)));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) != ch) {
    Debug::LogError(Format("Audio :: {0} :: cannot play :: {1}", clip->path, Mix_GetError()));
    Mix_UnregisterAllEffects(ch);
    return v;
  }
  v.channel = ch;
  v.token = ++tokens_[size_t(ch)];
  return v;
}

AudioVoice AudioSystem::StartStream(const AudioClipRef& clip, AudioVoice v, bool muted) {
  auto it = streams_.find(clip.get());
  if (it == streams_.end()) {
    auto entry = std::make_unique<Stream>();
    entry->clip = clip;
    entry->music = Mix_LoadMUS(clip->file.c_str());
    if (!entry->music) {
      // Kept, so the file is not opened again at every start: it plays decoded instead.
      Debug::LogWarning(Format("Audio :: {0} :: cannot stream ({1}); decoding it", clip->path, Mix_GetError()));
    }
    it = streams_.emplace(clip.get(), std::move(entry)).first;
  }
  Mix_Music* music = it->second->music;
  if (!music) return v;
  // Volume first, as for a channel; the stream plays once for a count of 1.
  Mix_VolumeMusic(muted ? 0 : v.volume);
  if (Mix_PlayMusic(music, v.loop ? -1 : 1) != 0) {
    Debug::LogError(Format("Audio :: {0} :: cannot play :: {1}", clip->path, Mix_GetError()));
    return v;
  }
  v.streamed = true;
  v.token = ++streamToken_;
  return v;
}

bool AudioSystem::Live(const AudioVoice& v) const {
  if (!open_ || v.system != serial_) return false;
  if (v.streamed) return v.token == streamToken_;
  return v.channel >= 0 && v.channel < int(tokens_.size()) && tokens_[size_t(v.channel)] == v.token;
}

bool AudioSystem::IsPlaying(const AudioVoice& v) const {
  return Live(v) && (v.streamed ? Mix_PlayingMusic() : Mix_Playing(v.channel)) != 0;
}

void AudioSystem::Halt(const AudioVoice& v) {
  if (!Live(v)) return;
  if (v.streamed) Mix_HaltMusic();
  else Mix_HaltChannel(v.channel);
}

void AudioSystem::SetVolume(const AudioVoice& v, int volume) {
  if (!Live(v)) return;
  if (v.streamed) Mix_VolumeMusic(std::clamp(volume, 0, 128));
  else Mix_Volume(v.channel, std::clamp(volume, 0, 128));
}

}  // namespace QV
