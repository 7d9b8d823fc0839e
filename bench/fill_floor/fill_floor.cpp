// The fill floor: the least a frame of our window can cost. It clears a window of the
// game's size and draws a full-window opaque texture twice, with the renderer flags and
// frame pacing the launcher uses and SDL's default (nearest) sampling, the cheapest.
// scripts/perf runs it beside the game and divides the game's CPU per frame by its own.
//
//   fill_floor [--frames N] [--size WxH] [--layers K]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  long frames = 600;
  int w = 540, h = 960, layers = 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::atol(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &w, &h);
    else if (!std::strcmp(argv[i], "--layers")) layers = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "fill_floor: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "fill_floor: %s\n", SDL_GetError());
    return 3;
  }
  SDL_Window* window = SDL_CreateWindow("fill floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "fill_floor: %s\n", SDL_GetError());
    return 3;
  }
  // An opaque picture (no alpha channel, so SDL draws it without blending), not one
  // colour, so that every pixel samples the texture for real.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      row[x * 3] = Uint8(x * 255 / w);
      row[x * 3 + 1] = Uint8(y * 255 / h);
      row[x * 3 + 2] = Uint8((x ^ y) & 0xff);
    }
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::fprintf(stderr, "fill_floor :: %s :: %s :: %dx%d :: %d layers\n", SDL_GetCurrentVideoDriver(), info.name, w, h,
               layers);

  using Clock = std::chrono::steady_clock;
  const double frameDt = 1.0 / 60;
  bool quit = false;
  for (long f = 0; f < frames && !quit; ++f) {
    auto t0 = Clock::now();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < layers; ++i) SDL_RenderCopy(renderer, tex, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    double left = frameDt - std::chrono::duration<double>(Clock::now() - t0).count();
    if (left > 0.002) SDL_Delay(Uint32(left * 1000) - 1);
  }
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
