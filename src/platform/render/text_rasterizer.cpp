/*
 * Turns styled text runs into lines of measured segments and draws them into one surface. Measure
 * and Render both start from Layout, which splits runs into words, wraps them and works out each
 * line's width and vertical metrics. Fonts come from a cache keyed by face and pixel size, filled
 * on demand and owned by the object, so the font pointers held in segments stay valid until it is
 * destroyed.
 */
#include "platform/render/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV {

namespace {

// Indexed by face, 1 for bold plus 2 for italic, so bold italic is entry 3. Font computes the same
// index, and the order must match it.
const char* kFaces[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};

// Rounds to nearest after clamping, so 0.5 becomes 128 and a value above 1 gives 255 instead of
// wrapping in Uint8.
SDL_Color ToSdl(Color c) {
  auto ch = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

int TextWidth(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

TextRasterizer::TextRasterizer(std::string fontDir) : dir_(std::move(fontDir)) {}

TextRasterizer::~TextRasterizer() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  // SDL_ttf counts its initialisations, so this pairs with ours only.
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextRasterizer::Font(bool bold, bool italic, int px) {
  // Started at the first font, so that a run that shows no text never starts SDL_ttf.
  if (!ttfTried_) {
    // Set before the attempt, so a failed start is tried and logged once and later calls just
    // return null.
    ttfTried_ = true;
    ttfReady_ = TTF_Init() == 0;  // counted: pairs with the TTF_Quit below
    if (!ttfReady_) Debug::LogError(Format("Text :: cannot start SDL_ttf :: {0}", TTF_GetError()));
  }
  if (!ttfReady_) return nullptr;
  // Clamped before the key is made, so sizes 600 and 512 share one entry and 0 becomes 1.
  px = std::clamp(px, 1, 512);
  int face = (bold ? 1 : 0) + (italic ? 2 : 0);
  auto key = std::make_pair(face, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  std::string file;
  if (!dir_.empty()) {
    file = (std::filesystem::path(dir_) / kFaces[face]).string();
    f = TTF_OpenFont(file.c_str(), px);
    if (!f && face != (bold ? 1 : 0)) {
      // No oblique face on disk: slant the upright one.
      file = (std::filesystem::path(dir_) / kFaces[bold ? 1 : 0]).string();
      f = TTF_OpenFont(file.c_str(), px);
      if (f) TTF_SetFontStyle(f, TTF_STYLE_ITALIC);
    }
  } else {
    if (!files_[size_t(face)]) {
      FontFile found = FindTextFont(bold, italic, (std::filesystem::path(Resources::root()) / "fonts").string());
      Debug::Log(Format("Text :: font :: {0}{1} :: {2}", found.file, found.slant ? " (slanted)" : "",
                        found.shipped ? "the game's own copy: fontconfig has no DejaVu Sans" : "from fontconfig"));
      files_[size_t(face)] = std::move(found);
    }
    const FontFile& found = *files_[size_t(face)];
    file = found.file;
    f = TTF_OpenFont(file.c_str(), px);
    if (f && found.slant) TTF_SetFontStyle(f, TTF_STYLE_ITALIC);
  }
  if (!f) {
    // A failed open is not cached, so the next request tries again, but only the first failure is
    // logged.
    if (!warned_) Debug::LogError(Format("Text :: cannot open font {0} :: {1}", file, TTF_GetError()));
    warned_ = true;
    return nullptr;
  }
  fonts_[key] = f;
  return f;
}

std::vector<TextRasterizer::Line> TextRasterizer::Layout(const std::vector<TextRun>& runs, const TextStyle& style,
                                                         float pxPerUnit) {
  std::vector<Line> lines(1);
  int wrapPx = style.wrapWidth > 0 ? int(std::lround(style.wrapWidth * pxPerUnit)) : 0;
  TTF_Font* baseFont = Font(style.bold, style.italic, int(std::lround(style.size * pxPerUnit)));
  if (!baseFont) return {};

  auto addSegment = [&](Line& line, std::string text, TTF_Font* f, Color c) {
    if (text.empty()) return;
    int w = TextWidth(f, text);
    if (!line.segments.empty() && line.segments.back().font == f && line.segments.back().color == c) {
      line.segments.back().text += text;
      // The joined text is measured again as a whole, because kerning can make its width differ
      // from the sum of its words.
      line.segments.back().width = TextWidth(f, line.segments.back().text);
    } else {
      line.segments.push_back({std::move(text), f, c, w});
    }
  };
  auto lineWidth = [](const Line& l) {
    int w = 0;
    for (auto& s : l.segments) w += s.width;
    return w;
  };
  // Works back from the last segment, since trailing spaces can span several fonts or colours.
  auto trimRight = [&](Line& l) {
    while (!l.segments.empty()) {
      auto& s = l.segments.back();
      size_t end = s.text.find_last_not_of(' ');
      if (end == std::string::npos) {
        l.segments.pop_back();
        continue;
      }
      if (end + 1 < s.text.size()) {
        s.text.resize(end + 1);
        s.width = TextWidth(s.font, s.text);
      }
      break;
    }
  };

  for (auto& run : runs) {
    int px = int(std::lround((run.size > 0 ? run.size : style.size) * pxPerUnit));
    TTF_Font* f = Font(run.bold, run.italic, px);
    if (!f) continue;
    // A run without its own colour takes the style's RGB at full alpha. The style's alpha belongs
    // to the whole block and is not applied in this class.
    Color c = run.hasColor ? run.color : Color{style.color.r, style.color.g, style.color.b, 1};
    // Words keep their trailing spaces; a line feed starts a new line.
    size_t i = 0;
    while (i < run.text.size()) {
      if (run.text[i] == '\n') {
        lines.emplace_back();
        ++i;
        continue;
      }
      size_t end = i;
      while (end < run.text.size() && run.text[end] != ' ' && run.text[end] != '\n') ++end;
      while (end < run.text.size() && run.text[end] == ' ') ++end;
      std::string word = run.text.substr(i, end - i);
      i = end;
      Line& line = lines.back();
      if (wrapPx > 0 && !line.segments.empty()) {
        // Trailing spaces do not count towards the fit: with wrapPx 100, a line at 80 still takes
        // a word of 20 plus its space. A word wider than wrapPx is kept whole, because an empty
        // line skips this test.
        std::string bare = word.substr(0, word.find_last_not_of(' ') + 1);
        if (lineWidth(line) + TextWidth(f, bare) > wrapPx) {
          trimRight(line);
          // Adding a line may move the vector's storage, so `line` must not be used after this.
          lines.emplace_back();
        }
      }
      addSegment(lines.back(), std::move(word), f, c);
    }
  }
  for (auto& l : lines) {
    if (wrapPx > 0) trimRight(l);
    l.width = lineWidth(l);
    // Starting from the base font gives empty lines a height and keeps small runs from making a
    // line lower than it.
    TTF_Font* metricsFont = baseFont;
    l.ascent = TTF_FontAscent(metricsFont);
    l.descent = -TTF_FontDescent(metricsFont);
    l.skip = TTF_FontLineSkip(metricsFont);
    for (auto& s : l.segments) {
      l.ascent = std::max(l.ascent, TTF_FontAscent(s.font));
      l.descent = std::max(l.descent, -TTF_FontDescent(s.font));
      l.skip = std::max(l.skip, TTF_FontLineSkip(s.font));
    }
  }
  return lines;
}

Vector2 TextRasterizer::Measure(const std::vector<TextRun>& runs, const TextStyle& style, float pxPerUnit) {
  auto lines = Layout(runs, style, pxPerUnit);
  if (lines.empty()) return {};
  int w = 0, h = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    w = std::max(w, lines[i].width);
    // Each line but the last adds its spaced skip, the last its ascent and descent: two lines of
    // skip 42, ascent 33 and descent 9 at spacing 1.5 give 63 + 42 = 105. Render repeats this sum,
    // and the two must stay in step.
    h += i + 1 < lines.size() ? int(std::lround(lines[i].skip * style.lineSpacing)) : lines[i].ascent + lines[i].descent;
  }
  return {float(w), float(h)};
}

SDL_Surface* TextRasterizer::Render(const std::vector<TextRun>& runs, const TextStyle& style, float pxPerUnit) {
  auto lines = Layout(runs, style, pxPerUnit);
  int w = 0, h = 0;
  bool any = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    w = std::max(w, lines[i].width);
    h += i + 1 < lines.size() ? int(std::lround(lines[i].skip * style.lineSpacing)) : lines[i].ascent + lines[i].descent;
    any = any || !lines[i].segments.empty();
  }
  if (!any || w <= 0 || h <= 0) return nullptr;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) return nullptr;
  SDL_FillRect(block, nullptr, 0);
  int top = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    int x = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? w - l.width : (w - l.width) / 2;
    int baseline = top + l.ascent;
    for (auto& s : l.segments) {
      SDL_Surface* piece = TTF_RenderUTF8_Blended(s.font, s.text.c_str(), ToSdl(s.color));
      if (piece) {
        // Copy rather than blend: blending onto a clear surface would darken the edges.
        SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
        // Segments of different sizes share the baseline: with a line ascent of 40, a font of
        // ascent 25 starts 15 pixels below the line's top.
        SDL_Rect dst{x, baseline - TTF_FontAscent(s.font), piece->w, piece->h};
        SDL_BlitSurface(piece, nullptr, block, &dst);
        SDL_FreeSurface(piece);
      }
      // Advances by the laid-out width even when a piece failed to render, so later segments keep
      // their places.
      x += s.width;
    }
    top += int(std::lround(l.skip * style.lineSpacing));
  }
  return block;
}

}  // namespace QV
