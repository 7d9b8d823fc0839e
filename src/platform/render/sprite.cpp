/*
 * Finds a sprite's file by resource path, reads its pixel size and caches the result for the
 * process. Load tries a cheap header reader first, SvgSize or PngSize by file extension, and falls
 * back on a full decode when that fails. The cache map is shared by all callers under one mutex,
 * and failures are kept in it as well as sprites.
 */
#include "platform/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV {

namespace {

std::mutex g_mu;
// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, SpriteRef, std::less<>> g_cache;  // misses are cached as null

// Reads a length attribute of the root <svg> element as pixels (nanosvg's units).
std::optional<float> SvgLength(const std::string& tag, const char* attr) {
  // The leading space keeps width from matching inside a longer name such as stroke-width; it
  // relies on SvgSize having turned other white space into spaces.
  std::string key = std::string(" ") + attr + "=";
  size_t at = tag.find(key);
  if (at == std::string::npos) return std::nullopt;
  at += key.size();
  if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return std::nullopt;
  char quote = tag[at];
  size_t end = tag.find(quote, at + 1);
  if (end == std::string::npos) return std::nullopt;
  std::string value = tag.substr(at + 1, end - at - 1);
  char* rest = nullptr;
  float v = std::strtof(value.c_str(), &rest);
  if (rest == value.c_str() || v <= 0) return std::nullopt;
  std::string unit(rest);
  if (unit.empty() || unit == "px") return v;
  // There are 72 points or 25.4 mm to an inch of 96 pixels, so 36pt gives 48.
  if (unit == "pt") return v * 96.0f / 72.0f;
  if (unit == "in") return v * 96.0f;
  if (unit == "mm") return v * 96.0f / 25.4f;
  if (unit == "cm") return v * 96.0f / 2.54f;
  return std::nullopt;  // percentages and font units: fall back to the view box
}

bool SvgSize(const std::string& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // Only the first 4096 bytes are searched; a root element that starts later makes this return
  // false, and Load then decodes the file.
  std::string head(4096, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  size_t open = head.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = head.find('>', open);
  std::string tag = head.substr(open, close == std::string::npos ? std::string::npos : close - open);
  for (char& c : tag)
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
  auto width = SvgLength(tag, "width"), height = SvgLength(tag, "height");
  // Each missing side is filled on its own: width 100 with a view box of 50 by 25 and no height
  // gives 100 by 25.
  if (!width || !height) {
    size_t vb = tag.find(" viewBox=");
    if (vb != std::string::npos) {
      std::istringstream s(tag.substr(vb + 10));
      float x, y, vw, vh;
      if (s >> x >> y >> vw >> vh && vw > 0 && vh > 0) {
        if (!width) width = vw;
        if (!height) height = vh;
      }
    }
  }
  if (!width || !height) return false;
  // Rounds to the nearest pixel: 10.5 becomes 11, while 0.4 becomes 0 and is refused below.
  w = int(*width + 0.5f);
  h = int(*height + 0.5f);
  return w > 0 && h > 0;
}

bool PngSize(const std::string& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i)
    if (b[i] != sig[i]) return false;
  // PNG stores its width and height big-endian at bytes 16 and 20, which is why 24 bytes are
  // enough. A value with the top bit set comes out negative and fails the check below.
  auto be = [&](int at) { return int((unsigned(b[at]) << 24) | (unsigned(b[at + 1]) << 16) | (unsigned(b[at + 2]) << 8) | b[at + 3]); };
  w = be(16);
  h = be(20);
  return w > 0 && h > 0;
}

// Last resort for odd files: let SDL_image decode it once.
bool DecodedSize(const std::string& file, int& w, int& h) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return false;
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  return w > 0 && h > 0;
}

}  // namespace

namespace Sprites {

SpriteRef Load(std::string_view path) {
  {
    std::lock_guard lock(g_mu);
    if (auto it = g_cache.find(path); it != g_cache.end()) return it->second;
  }
  // The lock is not held during the file work, so two threads may load the same path at once;
  // emplace then keeps the first result, and the other caller still gets its own.
  std::string file = Resources::Locate(path, {".svg", ".png"});
  SpriteRef result;
  if (file.empty()) {
    Debug::LogWarning(Format("Sprites :: {0} :: not found", path));
  } else {
    auto s = std::make_shared<Sprite>();
    s->path = std::string(path);
    s->file = file;
    s->name = std::filesystem::path(file).stem().string();
    s->vector = file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
    bool ok = s->vector ? SvgSize(file, s->widthPx, s->heightPx) : PngSize(file, s->widthPx, s->heightPx);
    if (!ok) ok = DecodedSize(file, s->widthPx, s->heightPx);
    if (ok) result = std::move(s);
    else Debug::LogError(Format("Sprites :: {0} :: unreadable image {1}", path, file));
  }
  std::lock_guard lock(g_mu);
  // A null result is stored too, so a missing file is not searched for or logged again until
  // ClearCache.
  g_cache.emplace(std::string(path), result);
  return result;
}

// Sprites still held elsewhere live on through their shared pointers; a later Load makes a new
// object.
void ClearCache() {
  std::lock_guard lock(g_mu);
  g_cache.clear();
}

}  // namespace Sprites

}  // namespace QV
