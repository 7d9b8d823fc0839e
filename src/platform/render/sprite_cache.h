#pragma once
// Rasterised SVG pictures kept on disk between runs, so that a later launch finds them
// made. One file per picture and asked size, named by a hash of the SVG file's bytes and
// the size: an edited picture gets new entries and its old ones age out. An entry is a
// header (what made it, its sizes, the length and checksum of its pixels) and the raw
// pixels, so reading one costs a copy and a checksum, far less than rasterising.
//
// Entries are written whole under a temporary name and renamed, by a worker thread of
// the cache's own. An entry that is damaged or not ours (short or long, wrong magic,
// version, rasteriser, source or size, pixels that fail their checksum) is logged with
// its name and why, removed, and the picture rasterised again. The folder is kept under
// a byte budget: the entries used longest ago go first.
//
// Rasterise may be called from several threads at once. Log lines wait in TakeLog for
// the main thread (the log's listeners are not thread-safe).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace QV {

class SpriteCache {
 public:
  static constexpr uint64_t kDefaultBudget = uint64_t(64) << 20;

  // `dir` is made when the first entry is written; empty: nothing is kept and every
  // picture is rasterised.
  explicit SpriteCache(std::string dir, uint64_t budgetBytes = kDefaultBudget);
  // Waits for the entries still being written.
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The SVG file rasterised at w x h (the aspect is kept, so one side may come out
  // shorter): read from the cache when stored there, else rasterised and queued for
  // writing. Null when the file cannot be read or rasterised (SDL_GetError says why).
  // The caller frees the surface.
  SDL_Surface* Rasterise(const std::string& file, int w, int h);

  // Blocks until every queued entry is written (or has failed).
  void Flush();
  // The lines to log since the last call (damaged entries, failed writes), in order,
  // each with whether it is an error.
  std::vector<std::pair<bool, std::string>> TakeLog();

  struct Counts {
    int64_t hits = 0, rasterised = 0, damaged = 0, written = 0, evicted = 0;
  };
  Counts counts() const;
  const std::string& dir() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace QV
