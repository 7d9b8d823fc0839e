// SDL_image and SDL_ttf are not linked: they are loaded at the first call of one of
// their functions, so a headless run that draws nothing never maps them, nor the PNG,
// JPEG, TIFF, WebP, FreeType and HarfBuzz libraries they bring (about 1.8 MB resident).
//
// Each function the renderer calls is defined here under its own name and forwards to
// the library's; a function used anywhere in the game must be listed here (the link
// fails otherwise). Without the library a call fails as the library itself would on an
// error, with SDL's error text saying why. Safe from any thread.
#include "platform/render/addon_libraries.h"

#ifdef __EMSCRIPTEN__
// The browser build links both libraries into its module: nothing to load.
namespace QV {
std::future<void> PreloadAddonLibraries() {
  std::promise<void> done;
  done.set_value();
  return done.get_future();
}
}  // namespace QV
#else

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/core/log.h"

namespace QV {
namespace {

struct Addon {
  Addon(const char* f, const char* n) : file(f), name(n) {}
  const char* file;
  const char* name;
  std::once_flag once;
  std::atomic<void*> handle{nullptr};  // null until loaded, and when it cannot be
  std::string why;                     // set once, before handle
};

Addon g_image{"libSDL2_image-2.0.so.0", "SDL_image"};
Addon g_ttf{"libSDL2_ttf-2.0.so.0", "SDL_ttf"};

void* Open(Addon& a) {
  std::call_once(a.once, [&a] {
    // Kept loaded for the rest of the process: surfaces and fonts it made may outlive any owner.
    void* h = dlopen(a.file, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* e = dlerror();
      a.why = Format("{0} cannot be loaded: {1}", a.name, e ? e : a.file);
      Debug::LogError("Render :: " + a.why);
    }
    a.handle.store(h);
  });
  return a.handle.load();
}

// The library's own function `Self`, looked up once; null, with SDL's error set, when
// the library or the function is missing.
template <auto Self>
decltype(Self) Real(Addon& a, const char* name) {
  static const decltype(Self) f = [&a, name] {
    void* h = Open(a);
    return h ? reinterpret_cast<decltype(Self)>(dlsym(h, name)) : nullptr;
  }();
  if (!f) {
    if (a.handle.load()) SDL_SetError("%s has no %s", a.name, name);
    else SDL_SetError("%s", a.why.c_str());
  }
  return f;
}

// Shutting down a library that was never loaded has nothing to do.
bool Loaded(const Addon& a) { return a.handle.load() != nullptr; }

}  // namespace

std::future<void> PreloadAddonLibraries() {
  return std::async(std::launch::async, [] {
    Open(g_image);
    Open(g_ttf);
  });
}

}  // namespace QV

using QV::g_image;
using QV::g_ttf;
using QV::Real;

#define PZ_FORWARD(addon, name, fail, ...)                          \
  if (auto f = Real<&name>(addon, #name)) return f(__VA_ARGS__); \
  return fail

extern "C" {

const SDL_version* IMG_Linked_Version(void) {
  static const SDL_version none{0, 0, 0};
  PZ_FORWARD(g_image, IMG_Linked_Version, &none);
}
int IMG_Init(int flags) { PZ_FORWARD(g_image, IMG_Init, 0, flags); }
void IMG_Quit(void) {
  if (QV::Loaded(g_image)) Real<&IMG_Quit>(g_image, "IMG_Quit")();
}
SDL_Surface* IMG_Load(const char* file) { PZ_FORWARD(g_image, IMG_Load, nullptr, file); }
SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
  if (auto f = Real<&IMG_Load_RW>(g_image, "IMG_Load_RW")) return f(src, freesrc);
  if (src && freesrc) SDL_RWclose(src);
  return nullptr;
}
SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type) {
  if (auto f = Real<&IMG_LoadTyped_RW>(g_image, "IMG_LoadTyped_RW")) return f(src, freesrc, type);
  if (src && freesrc) SDL_RWclose(src);
  return nullptr;
}
SDL_Surface* IMG_LoadSizedSVG_RW(SDL_RWops* src, int width, int height) {
  PZ_FORWARD(g_image, IMG_LoadSizedSVG_RW, nullptr, src, width, height);
}
SDL_Texture* IMG_LoadTexture(SDL_Renderer* renderer, const char* file) {
  PZ_FORWARD(g_image, IMG_LoadTexture, nullptr, renderer, file);
}
int IMG_SavePNG(SDL_Surface* surface, const char* file) { PZ_FORWARD(g_image, IMG_SavePNG, -1, surface, file); }
int IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
  if (auto f = Real<&IMG_SavePNG_RW>(g_image, "IMG_SavePNG_RW")) return f(surface, dst, freedst);
  if (dst && freedst) SDL_RWclose(dst);
  return -1;
}

int TTF_Init(void) { PZ_FORWARD(g_ttf, TTF_Init, -1); }
int TTF_WasInit(void) { return QV::Loaded(g_ttf) ? Real<&TTF_WasInit>(g_ttf, "TTF_WasInit")() : 0; }
void TTF_Quit(void) {
  if (QV::Loaded(g_ttf)) Real<&TTF_Quit>(g_ttf, "TTF_Quit")();
}
TTF_Font* TTF_OpenFont(const char* file, int ptsize) { PZ_FORWARD(g_ttf, TTF_OpenFont, nullptr, file, ptsize); }
TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
  if (auto f = Real<&TTF_OpenFontRW>(g_ttf, "TTF_OpenFontRW")) return f(src, freesrc, ptsize);
  if (src && freesrc) SDL_RWclose(src);
  return nullptr;
}
void TTF_CloseFont(TTF_Font* font) {
  if (auto f = Real<&TTF_CloseFont>(g_ttf, "TTF_CloseFont")) f(font);
}
int TTF_GetFontStyle(const TTF_Font* font) { PZ_FORWARD(g_ttf, TTF_GetFontStyle, 0, font); }
void TTF_SetFontStyle(TTF_Font* font, int style) {
  if (auto f = Real<&TTF_SetFontStyle>(g_ttf, "TTF_SetFontStyle")) f(font, style);
}
int TTF_FontHeight(const TTF_Font* font) { PZ_FORWARD(g_ttf, TTF_FontHeight, 0, font); }
int TTF_FontAscent(const TTF_Font* font) { PZ_FORWARD(g_ttf, TTF_FontAscent, 0, font); }
int TTF_FontDescent(const TTF_Font* font) { PZ_FORWARD(g_ttf, TTF_FontDescent, 0, font); }
int TTF_FontLineSkip(const TTF_Font* font) { PZ_FORWARD(g_ttf, TTF_FontLineSkip, 0, font); }
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) { PZ_FORWARD(g_ttf, TTF_SizeUTF8, -1, font, text, w, h); }
int TTF_MeasureUTF8(TTF_Font* font, const char* text, int measure_width, int* extent, int* count) {
  PZ_FORWARD(g_ttf, TTF_MeasureUTF8, -1, font, text, measure_width, extent, count);
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  PZ_FORWARD(g_ttf, TTF_RenderUTF8_Blended, nullptr, font, text, fg);
}
SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength) {
  PZ_FORWARD(g_ttf, TTF_RenderUTF8_Blended_Wrapped, nullptr, font, text, fg, wrapLength);
}

}  // extern "C"
#endif  // __EMSCRIPTEN__
