// Where a frame's draws go: SDL's renderer (a graphics card), or the game's own canvas
// drawing on the CPU into the window's pixels, where the only graphics driver is itself
// a software rasteriser (and always headless). The render system draws through this
// and never asks which.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/render/canvas.h"

namespace QV {

// A picture the frame can draw: a texture of SDL's renderer, or its pixels (ARGB8888).
struct Picture {
  SDL_Texture* gpu = nullptr;
  SDL_Surface* cpu = nullptr;
  explicit operator bool() const { return gpu || cpu; }
};

class Painter {
 public:
  // cpu: draw with the canvas into `window`'s surface (ARGB8888 or XRGB8888), presented
  // through `renderer`, which is SDL's software renderer on that surface.
  Painter(SDL_Renderer* renderer, SDL_Window* window, bool cpu);
  bool cpu() const { return cpu_; }

  // A picture of a surface's pixels (not consumed), drawn linearly filtered.
  Picture Make(SDL_Surface* surface);
  // The same, taking the surface: on the CPU it becomes the picture when it is ARGB8888.
  Picture Adopt(SDL_Surface* surface);
  // A picture to draw into, w x h, opaque; copied 1:1 only.
  Picture MakeTarget(int w, int h);
  void Free(Picture& p);
  void Size(const Picture& p, int& w, int& h) const;

  // Draws go into `target` from now on (null: the output); false when it cannot be.
  bool SetTarget(Picture* target);
  // Draws change only pixels inside `clip` (null: anywhere).
  void SetClip(const SDL_Rect* clip);
  // The clip set, or an empty rectangle when there is none.
  SDL_Rect Clip() const;

  // The whole target in one colour, whatever the clip.
  void Clear(SDL_Color c);
  void FillRect(const SDL_FRect& r, SDL_Color c, bool blend);
  // `src` of the picture into `dst`, turned by angleCw degrees clockwise about `center`
  // (from dst's top left; null: dst's centre); colour and alpha multiply the picture.
  void Copy(const Picture& p, const SDL_Rect* src, const SDL_FRect& dst, double angleCw, const SDL_FPoint* center,
            int flip, SDL_Color mod, bool blend);
  // Triangles; with indices, three per triangle into the vertices, else three vertices each.
  void Geometry(const Picture* p, const SDL_Vertex* v, int count, const int* indices, int indexCount, bool blend);

 private:
  Canvas::Image Target() const;
  Canvas::Clip CanvasClip(const Canvas::Image& t) const;

  SDL_Renderer* renderer_;
  SDL_Window* window_;
  bool cpu_;
  SDL_Surface* target_ = nullptr;  // null: the window's surface
  bool clipped_ = false;
  SDL_Rect clip_{};
  std::pair<bool, SDL_Rect> savedClip_{};  // the output's, while a picture is the target
  std::vector<Canvas::Vertex> triangles_;   // Geometry's vertices, three a triangle
};

}  // namespace QV
