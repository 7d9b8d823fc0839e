// render_icon: rasterises an SVG picture to a square PNG of a given size with the same
// rasteriser the game draws its sprites with (the build makes the installed icon with it).
//
//   render_icon IN.svg OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon IN.svg OUT.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  if (size < 1 || size > 4096) {
    std::fprintf(stderr, "render_icon :: size must be 1..4096 :: %s\n", argv[3]);
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!picture) {
    std::fprintf(stderr, "render_icon :: cannot read %s :: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  const int rc = IMG_SavePNG(picture, argv[2]);
  if (rc != 0) std::fprintf(stderr, "render_icon :: cannot write %s :: %s\n", argv[2], SDL_GetError());
  SDL_FreeSurface(picture);
  return rc == 0 ? 0 : 1;
}
