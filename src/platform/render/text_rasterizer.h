#pragma once
// Lays out text runs in lines and renders them with SDL_ttf into one surface. Internal
// to the renderer; the fonts are DejaVu Sans (regular, bold, oblique, bold oblique), from a
// folder given, else found through fontconfig or the game's own copy (font_files.h).
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/font_files.h"
#include "platform/render/rich_text.h"
#include "platform/render/text_style.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace QV {

class TextRasterizer {
 public:
  // fontDir: a folder of the four DejaVu Sans files; empty: as found (see above).
  explicit TextRasterizer(std::string fontDir = {});
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Renders at `pxPerUnit` output pixels per style unit. The caller owns the surface
  // (ARGB8888, straight alpha); null for text with nothing to draw or without fonts.
  SDL_Surface* Render(const std::vector<TextRun>& runs, const TextStyle& style, float pxPerUnit);
  // Size in pixels of the block Render would make.
  Vector2 Measure(const std::vector<TextRun>& runs, const TextStyle& style, float pxPerUnit);
  int fontsOpen() const { return int(fonts_.size()); }

 private:
  struct Segment { std::string text; TTF_Font* font; Color color; int width; };
  struct Line { std::vector<Segment> segments; int width = 0, ascent = 0, descent = 0, skip = 0; };
  std::vector<Line> Layout(const std::vector<TextRun>& runs, const TextStyle& style, float pxPerUnit);
  TTF_Font* Font(bool bold, bool italic, int px);

  std::string dir_;
  std::array<std::optional<FontFile>, 4> files_;  // each face's file, once found
  bool ttfTried_ = false;  // TTF_Init called (at the first font)
  bool ttfReady_ = false;
  bool warned_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (face, px)
};

}  // namespace QV
