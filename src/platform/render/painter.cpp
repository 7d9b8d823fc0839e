/*
 * Sends each draw to one of two back ends, fixed at construction by cpu_: calls on SDL's renderer,
 * or the canvas writing straight into a surface's memory. SDL keeps its own target and clip, while
 * on the CPU they live in target_, clipped_ and clip_, and each draw turns them into a canvas
 * image and bounds just before it runs. A picture holds only its own back end's half, and drawing
 * one without it does nothing.
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace QV {

namespace {

// Borrows the surface's memory, so the view must not outlive it. The cast relies on Make, Adopt
// and MakeTarget giving CPU pictures 32-bit pixels.
Canvas::Source SourceOf(const SDL_Surface* s) {
  return {static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch};
}

Canvas::Color ColorOf(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Painter::Painter(SDL_Renderer* renderer, SDL_Window* window, bool cpu) : renderer_(renderer), window_(window), cpu_(cpu) {}

Picture Painter::Make(SDL_Surface* s) {
  Picture p;
  if (!s) return p;
  if (cpu_) {
    // The conversion makes a new surface even when the format already matches, so the picture
    // never shares pixels with s.
    p.cpu = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    return p;
  }
  p.gpu = SDL_CreateTextureFromSurface(renderer_, s);
  if (p.gpu) {
    SDL_SetTextureBlendMode(p.gpu, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.gpu, SDL_ScaleModeLinear);
  }
  return p;
}

// Every path takes s: it becomes the picture, or it is freed after Make, even when Make fails.
Picture Painter::Adopt(SDL_Surface* s) {
  if (!s) return {};
  if (cpu_ && s->format->format == SDL_PIXELFORMAT_ARGB8888) return {nullptr, s};
  Picture p = Make(s);
  SDL_FreeSurface(s);
  return p;
}

Picture Painter::MakeTarget(int w, int h) {
  Picture p;
  if (cpu_) {
    p.cpu = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    return p;
  }
  p.gpu = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (p.gpu) {
    // Always copied 1:1, where nearest sampling reads what linear would, for less.
    SDL_SetTextureBlendMode(p.gpu, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(p.gpu, SDL_ScaleModeNearest);
  }
  return p;
}

void Painter::Free(Picture& p) {
  if (p.gpu) SDL_DestroyTexture(p.gpu);
  if (p.cpu) SDL_FreeSurface(p.cpu);
  // Emptied, so that freeing the same picture again does nothing.
  p = {};
}

void Painter::Size(const Picture& p, int& w, int& h) const {
  w = h = 0;
  if (p.cpu) w = p.cpu->w, h = p.cpu->h;
  else if (p.gpu) SDL_QueryTexture(p.gpu, nullptr, nullptr, &w, &h);
}

bool Painter::SetTarget(Picture* target) {
  if (!cpu_) return SDL_SetRenderTarget(renderer_, target ? target->gpu : nullptr) == 0;
  // Refused before any state changes: the current target and clip stay.
  if (target && !target->cpu) return false;
  // As SDL's renderer does: a picture target starts unclipped, and the output gets its
  // clip back.
  if (!target_ && target) savedClip_ = {clipped_, clip_};
  SDL_Surface* next = target ? target->cpu : nullptr;
  // Going from one picture straight to another keeps the first save, so output, A, B, output still
  // ends with the output's clip.
  if (target_ && !next) std::tie(clipped_, clip_) = savedClip_;
  else if (next) clipped_ = false;
  target_ = next;
  return true;
}

void Painter::SetClip(const SDL_Rect* clip) {
  if (!cpu_) {
    SDL_RenderSetClipRect(renderer_, clip);
    return;
  }
  // A flag of its own marks the absence of a clip, so a clip of zero size still shuts out every
  // pixel.
  clipped_ = clip != nullptr;
  clip_ = clip ? *clip : SDL_Rect{};
}

SDL_Rect Painter::Clip() const {
  SDL_Rect r{};
  if (!cpu_) SDL_RenderGetClipRect(renderer_, &r);
  else if (clipped_) r = clip_;
  return r;
}

Canvas::Image Painter::Target() const {
  // Fetched for each draw, because SDL replaces the window's surface when the window is resized.
  // On failure the image is 0 x 0, which leaves CanvasClip nothing to cover.
  SDL_Surface* s = target_ ? target_ : SDL_GetWindowSurface(window_);
  if (!s) return {};
  return {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch};
}

Canvas::Clip Painter::CanvasClip(const Canvas::Image& t) const {
  if (!clipped_) return {0, 0, t.w, t.h};
  // A clip at (-10, 5) of 50 x 20 on a 30 x 30 target gives x 0 to 30 and y 5 to 25. One wholly
  // outside ends before it starts and covers nothing.
  return {std::max(0, clip_.x), std::max(0, clip_.y), std::min(t.w, clip_.x + clip_.w), std::min(t.h, clip_.y + clip_.h)};
}

void Painter::Clear(SDL_Color c) {
  if (!cpu_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    return;
  }
  Canvas::Image t = Target();
  Canvas::FillRect(t, {0, 0, t.w, t.h}, 0, 0, float(t.w), float(t.h), {c.r, c.g, c.b, 255}, Canvas::Blend::None);
}

void Painter::FillRect(const SDL_FRect& r, SDL_Color c, bool blend) {
  if (!cpu_) {
    // Blend mode and colour stay set in the renderer, so each fill sets both rather than inherit
    // the last draw's.
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  Canvas::Image t = Target();
  Canvas::FillRect(t, CanvasClip(t), r.x, r.y, r.w, r.h, ColorOf(c), blend ? Canvas::Blend::Alpha : Canvas::Blend::None);
}

void Painter::Copy(const Picture& p, const SDL_Rect* src, const SDL_FRect& dst, double angleCw, const SDL_FPoint* center,
                   int flip, SDL_Color mod, bool blend) {
  if (!cpu_) {
    SDL_Texture* tex = p.gpu;
    if (!tex) return;
    // These stay with the texture between draws, so every copy sets all of them.
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (angleCw == 0 && flip == 0) SDL_RenderCopyF(renderer_, tex, src, &dst);
    else SDL_RenderCopyExF(renderer_, tex, src, &dst, angleCw, center, SDL_RendererFlip(flip));
    return;
  }
  if (!p.cpu) return;
  Canvas::Copy c;
  if (src) c.sx = src->x, c.sy = src->y, c.sw = src->w, c.sh = src->h;
  else c.sw = p.cpu->w, c.sh = p.cpu->h;
  c.dx = dst.x, c.dy = dst.y, c.dw = dst.w, c.dh = dst.h;
  // The canvas has no default turning point: for a null center, a 40 x 20 dst turns about (20,
  // 10).
  if (center) c.cx = center->x, c.cy = center->y;
  else c.cx = dst.w / 2, c.cy = dst.h / 2;
  c.angle = float(angleCw);
  c.flipX = flip & SDL_FLIP_HORIZONTAL;
  c.flipY = flip & SDL_FLIP_VERTICAL;
  c.mod = ColorOf(mod);
  c.blend = blend ? Canvas::Blend::Alpha : Canvas::Blend::None;
  Canvas::Image t = Target();
  Canvas::Draw(t, CanvasClip(t), SourceOf(p.cpu), c);
}

void Painter::Geometry(const Picture* p, const SDL_Vertex* v, int count, const int* indices, int indexCount, bool blend) {
  if (!cpu_) {
    SDL_Texture* tex = p ? p->gpu : nullptr;
    // A null texture would make SDL draw plain coloured triangles, so a picture without one stops
    // here.
    if (p && !tex) return;
    if (tex) {
      // Undoes the tint and alpha an earlier Copy left on the texture; here the colours come from
      // the vertices.
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    } else {
      // Without a texture SDL blends by the renderer's draw mode.
      SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometry(renderer_, tex, v, count, indices, indexCount);
    return;
  }
  if (p && !p->cpu) return;
  // A member, so its memory is reused from call to call.
  std::vector<Canvas::Vertex>& tri = triangles_;
  tri.clear();
  auto put = [&](const SDL_Vertex& s) {
    tri.push_back({s.position.x, s.position.y, {s.color.r, s.color.g, s.color.b, s.color.a}, s.tex_coord.x, s.tex_coord.y});
  };
  if (indices) {
    // A triangle with any index out of range is dropped whole, and leftover indices are ignored: 8
    // make two triangles.
    for (int i = 0; i + 3 <= indexCount; i += 3)
      if (indices[i] >= 0 && indices[i] < count && indices[i + 1] >= 0 && indices[i + 1] < count && indices[i + 2] >= 0 &&
          indices[i + 2] < count)
        put(v[indices[i]]), put(v[indices[i + 1]]), put(v[indices[i + 2]]);
  } else {
    for (int i = 0; i < count / 3 * 3; ++i) put(v[i]);
  }
  Canvas::Image t = Target();
  Canvas::Source s;
  if (p) s = SourceOf(p->cpu);
  Canvas::DrawTriangles(t, CanvasClip(t), p ? &s : nullptr, tri.data(), int(tri.size()),
                        blend ? Canvas::Blend::Alpha : Canvas::Blend::None);
}

}  // namespace QV
