#include "platform/ui/clipboard.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/log.h"

namespace QV::Clipboard {

namespace {
std::string g_text;

// The offscreen and dummy drivers have no desktop to hand the text to.
bool HasDesktop() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
}  // namespace

void SetText(const std::string& _text) {
  g_text = _text;
  if (HasDesktop() && SDL_SetClipboardText(_text.c_str()) != 0)
    Debug::LogWarning(std::string("Clipboard :: the desktop refused the text :: ") + SDL_GetError());
}

const std::string& LastText() { return g_text; }

}  // namespace QV::Clipboard
