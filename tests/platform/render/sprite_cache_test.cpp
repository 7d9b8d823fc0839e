/*
 * Checks the disk cache for rasterised SVG pictures against what SDL_image makes of the same file
 * directly. Each test works in its own temporary folder, fills it through Rasterise and calls
 * Flush before it looks at the files or the written and evicted counts. A second SpriteCache on
 * the same folder stands for a later run, and entries are edited on disk between caches to see how
 * they are judged. Whatever happens to the folder, the caller must still get the right pixels.
 */
#include "platform/render/sprite_cache.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/fixture.h"

namespace fs = std::filesystem;

namespace QV::Testing {

namespace {

// SDL surfaces have to be released by SDL_FreeSurface, so unique_ptr must not use its default
// delete.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Copies pitch * h bytes, so padding at the row ends is included. Two surfaces compare equal only
// if their row lengths match as well.
std::vector<uint8_t> Pixels(const SDL_Surface* s) {
  auto* p = static_cast<const uint8_t*>(s->pixels);
  return {p, p + size_t(s->pitch) * size_t(s->h)};
}

// What SDL_image makes of the file, without any cache.
Surface Direct(const std::string& file, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  Surface s(IMG_LoadSizedSVG_RW(rw, w, h));
  // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here.
  SDL_RWclose(rw);
  return s;
}

std::vector<fs::path> Entries(const std::string& dir) {
  std::vector<fs::path> out;
  // With the error code overload a missing folder gives an empty list instead of an exception. The
  // sort is needed because directory order is unspecified.
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Works on copies of the pictures, so a test may overwrite them. The paths are built from tmp,
// which therefore has to stay declared before them.
class SpriteCacheTest : public ::testing::Test {
 protected:
  SpriteCacheTest() {
    fs::copy_file(ResourcesDir() + "/sprites/ui/gear.svg", gear);
    fs::copy_file(ResourcesDir() + "/sprites/ui/sauce.svg", sauce);
  }
  // Makes one entry for `file` at w x h and returns its path.
  fs::path Store(const std::string& file, int w, int h) {
    SpriteCache cache(dir);
    // The surface is a temporary and is freed at once; what matters is the entry left on disk.
    Surface(cache.Rasterise(file, w, h));
    cache.Flush();
    auto entries = Entries(dir);
    EXPECT_FALSE(entries.empty());
    // Gives the last entry by name, which is the new one for certain only if the folder was empty
    // before.
    return entries.empty() ? fs::path() : entries.back();
  }

  TempDir tmp;
  std::string dir = tmp.File("sprite_cache");
  std::string gear = tmp.File("gear.svg"), sauce = tmp.File("sauce.svg");
  LogCapture log;
};

}  // namespace

TEST_F(SpriteCacheTest, ALaterCacheReadsThePictureBackUnchanged) {
  Surface want = Direct(gear, 64, 64);
  ASSERT_TRUE(want);
  {
    SpriteCache first(dir);
    Surface made(first.Rasterise(gear, 64, 64));
    ASSERT_TRUE(made);
    EXPECT_EQ(Pixels(made.get()), Pixels(want.get()));
    first.Flush();
    EXPECT_EQ(first.counts().rasterised, 1);
    EXPECT_EQ(first.counts().written, 1);
  }
  ASSERT_EQ(Entries(dir).size(), 1u);
  SpriteCache second(dir);
  Surface read(second.Rasterise(gear, 64, 64));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->format->format, want->format->format);
  EXPECT_EQ(Pixels(read.get()), Pixels(want.get()));
  EXPECT_EQ(second.counts().hits, 1);
  EXPECT_EQ(second.counts().rasterised, 0);
  // Another size, or an edited picture, is another entry: never the stored one.
  Surface other(second.Rasterise(gear, 48, 48));
  // The surface from Direct lives until the end of the whole expression, long enough for Pixels to
  // copy it.
  EXPECT_EQ(Pixels(other.get()), Pixels(Direct(gear, 48, 48).get()));
  fs::copy_file(sauce, gear, fs::copy_options::overwrite_existing);
  Surface edited(second.Rasterise(gear, 64, 64));
  EXPECT_EQ(Pixels(edited.get()), Pixels(Direct(sauce, 64, 64).get()));
  // Still one hit: the path and size are the same as before, but the content changed, so an entry
  // can't be looked up by path and size alone.
  EXPECT_EQ(second.counts().hits, 1);
  second.Flush();
  // Three entries: the gear at 64, the gear at 48, and the sauce picture stored from the gear's
  // path at 64.
  EXPECT_EQ(Entries(dir).size(), 3u);
  EXPECT_TRUE(second.TakeLog().empty());
}

TEST_F(SpriteCacheTest, ADamagedOrForeignEntryIsLoggedRemovedAndMadeAgain) {
  const fs::path foreign = Store(sauce, 64, 64);
  const std::vector<uint8_t> foreignBytes = Bytes(foreign);
  // Removed so that the next Store finds an empty folder and returns the gear's entry.
  fs::remove(foreign);
  const fs::path entry = Store(gear, 64, 64);
  const std::vector<uint8_t> good = Bytes(entry);
  ASSERT_GT(good.size(), 72u);
  Surface want = Direct(gear, 64, 64);

  struct Case {
    const char* why;  // as the log line gives it
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
  };
  // Most cases break one spot of a good entry. The two length cases cut 7 bytes off and add 1, so
  // an error in either direction is covered. The last one is a whole, well-formed entry of the
  // same 64 x 64 size under the gear's name, so only a check of its source picture can reject it.
  const Case cases[] = {
      {"shorter than its header", [](auto b) { return std::vector<uint8_t>(b.begin(), b.begin() + 20); }},
      {"not a sprite cache entry", [](auto b) { b[0] = 'X'; return b; }},
      {"version 9, not 1", [](auto b) { b[8] = 9; return b; }},
      {"made by another rasteriser", [](auto b) { b[12] ^= 1; return b; }},
      {"its sizes do not agree", [](auto b) { b[24] = 65; return b; }},
      {"bytes, not", [](auto b) { b.resize(b.size() - 7); return b; }},
      {"bytes, not", [](auto b) { b.push_back(0); return b; }},
      {"its pixels do not match their checksum", [](auto b) { b[b.size() / 2] ^= 0x10; return b; }},
      {"made from another picture", [&](auto) { return foreignBytes; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Damage works on a copy of the good bytes, so it doesn't add up from case to case. The new
    // cache below also starts its counts at zero.
    Put(entry, c.damage(good));
    SpriteCache cache(dir);
    Surface made(cache.Rasterise(gear, 64, 64));
    ASSERT_TRUE(made);
    EXPECT_EQ(Pixels(made.get()), Pixels(want.get()));
    auto lines = cache.TakeLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].first);
    EXPECT_NE(lines[0].second.find(entry.string()), std::string::npos) << lines[0].second;
    EXPECT_NE(lines[0].second.find(c.why), std::string::npos) << lines[0].second;
    EXPECT_EQ(cache.counts().damaged, 1);
    // Made again, and written whole again.
    cache.Flush();
    // Byte for byte the same as the first time, so an entry must not hold anything that changes
    // between runs, such as a time.
    EXPECT_EQ(Bytes(entry), good);
  }
}

TEST_F(SpriteCacheTest, TheFolderKeepsToItsBudgetDroppingTheLeastRecentlyUsed) {
  // A 72-byte header and 4 bytes a pixel give 4168 bytes for 32 x 32, so the budget of three such
  // entries is 12504.
  const uint64_t entryBytes = 72 + 32 * 32 * 4;
  {
    SpriteCache cache(dir, entryBytes * 3);
    Surface(cache.Rasterise(gear, 32, 32));
    cache.Flush();
    // Older than what follows, whatever the clock's grain.
    for (auto& e : Entries(dir)) fs::last_write_time(e, fs::last_write_time(e) - std::chrono::hours(1));
    Surface(cache.Rasterise(gear, 31, 32));
    Surface(cache.Rasterise(gear, 30, 32));
    cache.Flush();
    ASSERT_EQ(Entries(dir).size(), 3u);
    Surface(cache.Rasterise(gear, 32, 32));  // a hit: used now, so the 31 goes first
    // The 31 goes two hours back, further than the one hour taken from the 32, which makes it the
    // oldest file.
    for (auto& e : Entries(dir))
      if (e.filename().string().find("-31x32") != std::string::npos)
        fs::last_write_time(e, fs::last_write_time(e) - std::chrono::hours(2));
    // The sizes 32, 31 and 30 take 12120 bytes together. This entry adds 3784 and makes 15904,
    // over the budget; without the 31 the rest is 11864 and fits.
    Surface(cache.Rasterise(gear, 29, 32));
    cache.Flush();
    EXPECT_GE(cache.counts().evicted, 1);
  }
  uint64_t total = 0;
  bool has32 = false, has31 = false;
  for (auto& e : Entries(dir)) {
    total += fs::file_size(e);
    has32 |= e.filename().string().ends_with("-32x32.px");
    has31 |= e.filename().string().ends_with("-31x32.px");
  }
  EXPECT_LE(total, entryBytes * 3);
  EXPECT_TRUE(has32);
  EXPECT_FALSE(has31);
}

TEST_F(SpriteCacheTest, AFolderThatTakesNoFilesCostsOnlyTheCache) {
  Put(dir, {'x'});  // a file where the folder would be
  SpriteCache cache(dir);
  // Two different sizes, so the cache has two entries it can't write and could log twice.
  for (int w : {40, 41}) {
    Surface made(cache.Rasterise(gear, w, w));
    ASSERT_TRUE(made);
    EXPECT_EQ(Pixels(made.get()), Pixels(Direct(gear, w, w).get()));
  }
  cache.Flush();
  auto lines = cache.TakeLog();
  ASSERT_EQ(lines.size(), 1u) << "one line a run, not one an entry";
  EXPECT_NE(lines[0].second.find("cannot write"), std::string::npos) << lines[0].second;
  // Nor does a missing picture stop it.
  EXPECT_EQ(cache.Rasterise(tmp.File("none.svg"), 8, 8), nullptr);
}

}  // namespace QV::Testing
