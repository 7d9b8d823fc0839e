// A sound file's WAV headers, as a clip reads them when it loads, and the sound decoded
// as a clip is when it first plays.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/resources.h"

using namespace QV;

// SDL's WAV loader allocates what a data chunk claims (up to 4 GiB) before it finds the file
// shorter. Here one over 256 MiB fails, as on a device without the memory, which SDL
// reports as an error; our own allocations still stop the run when they fail.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=256"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Resources::SetRoot(Fuzz::ScratchDir().string());
  SDL_Init(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = Fuzz::ScratchDir() / "fuzz.wav";
  Fuzz::WriteBytes(file, data, size);
  if (auto clip = AudioClip::Load("fuzz")) {
    if (!std::isfinite(clip->length) || clip->length < 0) std::abort();
    // A clip that long would be streamed, not decoded.
    if (!clip->streamed) (void)clip->Decode();
  }
  AudioClip::ClearCache();
  return 0;
}
