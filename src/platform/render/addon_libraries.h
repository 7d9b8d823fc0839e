#pragma once
// SDL_image and SDL_ttf load at the first call of one of their functions (see
// addon_libraries.cpp), which takes about 6 ms.
#include <future>

namespace QV {

// Loads both on a thread of their own, for a run that will draw, so that its first drawn
// frame finds them loaded. Done once both are loaded or failed; the future's end waits
// for that.
std::future<void> PreloadAddonLibraries();

}  // namespace QV
