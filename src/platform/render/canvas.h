// Drawing into 32-bit pixels on the CPU: the game's own rasteriser for windows and
// headless frames that have no graphics card to draw with. It draws what SDL's OpenGL
// renderer draws for the same calls (pixel centres sampled, linear filtering clamped to
// the image's edge, colours not premultiplied), over the pixels each draw covers only.
#pragma once

#include <cstdint>

namespace QV::Canvas {

// Pixels with alpha in the top byte (ARGB8888); a target's alpha is not read and is
// written as 255, so targets are always opaque. pitch is in bytes.
struct Image {
  uint32_t* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
};
struct Source {
  const uint32_t* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
};

// The pixels a draw may touch: x0 <= x < x1, y0 <= y < y1 (within the target).
struct Clip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class Blend : uint8_t {
  None,   // the source replaces the target (its alpha ignored)
  Alpha,  // source * a + target * (1 - a)
};

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A rectangle of an image drawn into a rectangle of the target, turned about a point.
struct Copy {
  int sx = 0, sy = 0, sw = 0, sh = 0;  // source rectangle, cut to the image (filtering reads past its edge)
  float dx = 0, dy = 0, dw = 0, dh = 0;  // target rectangle before turning
  float cx = 0, cy = 0;  // turning point, from the target rectangle's top left
  float angle = 0;       // degrees, clockwise on screen
  bool flipX = false, flipY = false;  // mirrored within the target rectangle
  Color mod;             // multiplies the source's colour and alpha
  Blend blend = Blend::Alpha;
  bool linear = true;    // bilinear filtering, else the nearest pixel
};
// Covers the target pixels whose centres fall inside the turned rectangle (its left and
// top edges inside, its right and bottom ones not). Sizes of zero or less, coordinates
// that are not finite or beyond 2^24, and missing pixels draw nothing.
void Draw(const Image& target, const Clip& clip, const Source& image, const Copy& copy);

// The rectangle filled with one colour (pixel centres inside it).
void FillRect(const Image& target, const Clip& clip, float x, float y, float w, float h, Color color, Blend blend);

// Triangles, three vertices each, of either winding; colours are interpolated and multiply
// the texture's (uv over the whole texture, 0..1, filtered linearly), or are the colour
// without one. Triangles sharing an edge cover each pixel along it once.
struct Vertex {
  float x = 0, y = 0;
  Color color;
  float u = 0, v = 0;
};
void DrawTriangles(const Image& target, const Clip& clip, const Source* texture, const Vertex* vertices, int count,
                   Blend blend);

}  // namespace QV::Canvas
