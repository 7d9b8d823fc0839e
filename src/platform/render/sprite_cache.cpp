/*
 * Hands out SVG pictures rasterised at an asked pixel size, and keeps their pixels on disk so that
 * a later request for the same content and size can read them back. Rasterise runs on the calling
 * thread: it hashes the source file, tries the stored entry through Load, and on a miss rasterises
 * and passes a copy to Queue. One background thread, started by the first queued job, writes the
 * copies and removes old entries once the budget is exceeded. Callers and that thread share the
 * job queue, counters and log under one mutex, while file reads and writes happen outside it.
 */
#include "platform/render/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/format.h"

namespace fs = std::filesystem;

namespace QV {

namespace {

constexpr char kMagic[8] = {'P', 'Z', 'S', 'P', 'R', 'I', 'T', 'E'};
// Load drops entries with another number, so raise it when the layout or meaning of the stored
// bytes changes.
constexpr uint32_t kVersion = 1;
// 8 bytes of magic, eight 32-bit words and four 64-bit values: 8 + 32 + 32 = 72. The pixels start
// right after.
constexpr size_t kHeaderBytes = 72;
constexpr const char* kSuffix = ".px";
// Bounds the sides a header may claim before Load allocates a surface for them: at most 16384 *
// 16384 * 4 bytes, 1 GiB.
constexpr int kMaxSide = 16384;

// A 64-bit hash over four interleaved lanes: several bytes a cycle, so checking a
// full-window picture costs a fraction of a millisecond.
constexpr uint64_t P1 = 0x9E3779B185EBCA87ULL, P2 = 0xC2B2AE3D27D4EB4FULL, P3 = 0x165667B19E3779F9ULL,
                   P4 = 0x85EBCA77C2B2AE63ULL, P5 = 0x27D4EB2F165667C5ULL;
// r must be 1 to 63: with 0 the right shift would be by 64 bits, which is undefined.
uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
uint64_t Mix(uint64_t acc, uint64_t in) { return Rotl(acc + in * P2, 31) * P1; }
uint64_t Load64(const uint8_t* p) {
  // Copied with memcpy because p need not be aligned for a 64-bit read.
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The result names entries and also checks their pixels, so changing any step or constant here
// means entries already on disk are no longer found.
uint64_t Hash64(const uint8_t* p, size_t n) {
  const uint8_t* end = p + n;
  uint64_t h;
  if (n >= 32) {
    uint64_t v[4] = {P1 + P2, P2, 0, uint64_t(0) - P1};
    for (; end - p >= 32; p += 32)
      for (int k = 0; k < 4; ++k) v[k] = Mix(v[k], Load64(p + 8 * k));
    h = Rotl(v[0], 1) + Rotl(v[1], 7) + Rotl(v[2], 12) + Rotl(v[3], 18);
    for (uint64_t x : v) h = (h ^ Mix(0, x)) * P1 + P4;
  } else {
    h = P5;
  }
  // The length goes in, then the tail in shrinking steps. For n = 45: one 32-byte block above,
  // then 8, 4 and 1 bytes.
  h += n;
  for (; end - p >= 8; p += 8) h = Rotl(h ^ Mix(0, Load64(p)), 27) * P1 + P4;
  if (end - p >= 4) {
    uint32_t k;
    std::memcpy(&k, p, 4);
    h = Rotl(h ^ (uint64_t(k) * P1), 23) * P2 + P3;
    p += 4;
  }
  for (; p < end; ++p) h = Rotl(h ^ (uint64_t(*p) * P5), 11) * P1;
  h ^= h >> 33;
  h *= P2;
  h ^= h >> 29;
  h *= P3;
  return h ^ (h >> 32);
}

// The header, little-endian: magic, version, rasteriser, asked w and h, surface w and h,
// pixel format, 0, source hash, source length, pixel bytes, pixel checksum.
struct Header {
  uint32_t version = kVersion, rasteriser = 0, askedW = 0, askedH = 0, w = 0, h = 0, format = 0;
  uint64_t source = 0, sourceBytes = 0, pixelBytes = 0, checksum = 0;
};

// Written byte by byte, so the order in the file does not depend on the machine: 0x0102 becomes 02
// 01 00 00.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}
uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

void PutHeader(uint8_t* p, const Header& h) {
  std::memcpy(p, kMagic, 8);
  // The order here fixes the offsets that GetHeader reads. The closing 0 fills bytes 36 to 39, so
  // the 64-bit values start at 40.
  uint32_t words[] = {h.version, h.rasteriser, h.askedW, h.askedH, h.w, h.h, h.format, 0};
  for (int i = 0; i < 8; ++i) Put32(p + 8 + 4 * i, words[i]);
  uint64_t longs[] = {h.source, h.sourceBytes, h.pixelBytes, h.checksum};
  for (int i = 0; i < 4; ++i) Put64(p + 40 + 8 * i, longs[i]);
}

// Only decodes: Load compares the magic before calling this and checks the fields afterwards.
Header GetHeader(const uint8_t* p) {
  Header h;
  h.version = Get32(p + 8);
  h.rasteriser = Get32(p + 12);
  h.askedW = Get32(p + 16);
  h.askedH = Get32(p + 20);
  h.w = Get32(p + 24);
  h.h = Get32(p + 28);
  h.format = Get32(p + 32);
  h.source = Get64(p + 40);
  h.sourceBytes = Get64(p + 48);
  h.pixelBytes = Get64(p + 56);
  h.checksum = Get64(p + 64);
  return h;
}

// Pixels are stored as the rasteriser made them: 32-bit, rows without padding.
bool Storable(const SDL_Surface* s) {
  // With the pitch equal to w * 4, hashing, copying and reading can treat the pixels as one block
  // of w * h * 4 bytes. Surfaces that need locking are refused because the pixels are accessed
  // without a lock.
  return s && s->format && s->format->BytesPerPixel == 4 && !s->format->palette && s->pitch == s->w * 4 && s->w > 0 &&
         s->h > 0 && !SDL_MUSTLOCK(s);
}

// The version of the SDL_image that rasterises the pictures, asked once.
uint32_t RasteriserId() {
  // Packed one part to a byte above the patch number: 1.2.3 would give 0x00010203. Stored in each
  // entry, so pictures from another library version are not reused.
  static const uint32_t id = [] {
    const SDL_version* v = IMG_Linked_Version();
    return (uint32_t(v->major) << 16) | (uint32_t(v->minor) << 8) | uint32_t(v->patch);
  }();
  return id;
}

// pread may deliver less than asked, hence the loop. Reaching the end of the file before n bytes
// counts as failure.
bool ReadAll(int fd, uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t got = pread(fd, p, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= size_t(got);
    at += got;
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= size_t(put);
  }
  return true;
}

// Temporary names carry a suffix after ".px", so they are not taken for entries.
bool IsEntryName(const std::string& name) { return name.size() > 3 && name.ends_with(kSuffix); }

}  // namespace

// The mutex guards jobs, pending, stop, log and counts. dir and budget are set before any thread
// starts and only read afterwards.
struct SpriteCache::State {
  std::string dir;
  uint64_t budget = 0;

  struct Job {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  int pending = 0;  // queued and not yet written
  bool stop = false;
  std::thread writer;
  std::vector<std::pair<bool, std::string>> log;
  Counts counts;
  std::atomic<uint64_t> tempSerial{0};

  // The writer's own: the bytes of the entries on disk, once counted.
  bool counted = false;
  // Between scans it follows only this object's own writes; Trim sets it afresh from the disk.
  uint64_t total = 0;
  bool writeFailed = false;  // logged once a run

  // Takes the mutex, which is not recursive, so it must not be called with the mutex held.
  void Note(bool error, std::string line) {
    std::lock_guard lock(mutex);
    log.push_back({error, std::move(line)});
  }

  std::string PathOf(uint64_t source, int w, int h) const {
    char name[64];
    // Source hash 0x1f at 64 x 32 gives "000000000000001f-64x32.px".
    std::snprintf(name, sizeof name, "%016llx-%dx%d", static_cast<unsigned long long>(source), w, h);
    return (fs::path(dir) / (std::string(name) + kSuffix)).string();
  }

  // The stored picture, or null (missing, or damaged: then logged and removed).
  SDL_Surface* Load(const std::string& path, const Header& want) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // An entry that cannot be opened is an ordinary miss, neither logged nor counted.
    if (fd < 0) return nullptr;
    SDL_Surface* surf = nullptr;
    std::string why;
    struct stat st{};
    uint8_t head[kHeaderBytes];
    if (fstat(fd, &st) != 0 || !ReadAll(fd, head, kHeaderBytes, 0)) {
      why = Format("{0} bytes, shorter than its header", int64_t(st.st_size));
    } else if (std::memcmp(head, kMagic, 8) != 0) {
      why = "not a sprite cache entry";
    } else {
      Header h = GetHeader(head);
      // The header is checked before anything is allocated from its sizes, and the checksum comes
      // last since it reads all pixels. A 64 x 32 picture must state 8192 pixel bytes and have a
      // file of 72 + 8192 = 8264.
      if (h.version != kVersion) why = Format("version {0}, not {1}", h.version, kVersion);
      else if (h.rasteriser != want.rasteriser) why = "made by another rasteriser";
      else if (h.source != want.source || h.sourceBytes != want.sourceBytes) why = "made from another picture";
      else if (h.askedW != want.askedW || h.askedH != want.askedH) why = "made for another size";
      else if (h.w < 1 || h.h < 1 || h.w > kMaxSide || h.h > kMaxSide || h.pixelBytes != uint64_t(h.w) * h.h * 4)
        why = "its sizes do not agree";
      else if (uint64_t(st.st_size) != kHeaderBytes + h.pixelBytes)
        why = Format("{0} bytes, not {1}", int64_t(st.st_size), int64_t(kHeaderBytes + h.pixelBytes));
      else if (SDL_BITSPERPIXEL(h.format) != 32 || SDL_ISPIXELFORMAT_INDEXED(h.format))
        why = "an unknown pixel format";
      else if (!(surf = SDL_CreateRGBSurfaceWithFormat(0, int(h.w), int(h.h), 32, h.format)) || !Storable(surf))
        why = "an unknown pixel format";
      else if (!ReadAll(fd, static_cast<uint8_t*>(surf->pixels), h.pixelBytes, kHeaderBytes))
        why = "cannot be read whole";
      else if (Hash64(static_cast<const uint8_t*>(surf->pixels), h.pixelBytes) != h.checksum)
        why = "its pixels do not match their checksum";
    }
    close(fd);
    if (why.empty()) {
      // Used now: the budget keeps the entries used most recently.
      utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
      std::lock_guard lock(mutex);
      ++counts.hits;
      return surf;
    }
    // The surface may already exist when reading or the checksum failed. Returning null makes
    // Rasterise draw the picture anew and queue it under the same path.
    if (surf) SDL_FreeSurface(surf);
    unlink(path.c_str());
    Note(true, Format("Sprite cache :: {0} :: damaged :: {1} :: removed, the picture is made again", path, why));
    std::lock_guard lock(mutex);
    ++counts.damaged;
    return nullptr;
  }

  // Copies the pixels, as the caller gets the surface back and may change or free it while the job
  // waits. The copy is made before locking, to hold the mutex briefly. The surface must have
  // passed Storable.
  void Queue(std::string path, const Header& head, const SDL_Surface* surf) {
    Job job{std::move(path), std::vector<uint8_t>(kHeaderBytes + head.pixelBytes)};
    PutHeader(job.bytes.data(), head);
    std::memcpy(job.bytes.data() + kHeaderBytes, surf->pixels, head.pixelBytes);
    std::lock_guard lock(mutex);
    if (stop) return;
    jobs.push_back(std::move(job));
    ++pending;
    if (!writer.joinable()) writer = std::thread([this] { Run(); });
    changed.notify_all();
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || !jobs.empty(); });
      // The wait ends with no jobs only when stop is set, so jobs queued before the stop are still
      // written.
      if (jobs.empty()) return;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      // Unlocked during the disk work, and because Write can reach Note and Trim, which lock the
      // mutex themselves.
      lock.unlock();
      bool ok = Write(job);
      lock.lock();
      if (ok) ++counts.written;
      // Lowered after a failed write too, or Flush would wait forever.
      --pending;
      changed.notify_all();
    }
  }

  bool Write(const Job& job) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Must come before the rename below, or the new entry would be counted here and added to total
    // again.
    if (!counted) Count();
    // The temporary lies beside the entry, so rename can replace it in one step and a reader sees
    // the old file or the new one. Process id and serial keep concurrent writers apart.
    std::string temp = Format("{0}.tmp-{1}-{2}", job.name, int64_t(getpid()), int64_t(tempSerial++));
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, job.bytes.data(), job.bytes.size());
    // Saved at once, since the calls below can overwrite errno.
    int err = errno;
    if (fd >= 0 && close(fd) != 0 && ok) ok = false, err = errno;
    struct stat old{};
    // Asked before the rename, after which the old entry's size is gone. With total 1000, a new
    // entry of 400 replacing one of 300 gives 1100.
    bool replaces = ok && stat(job.name.c_str(), &old) == 0;
    if (ok && rename(temp.c_str(), job.name.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
      if (fd >= 0) unlink(temp.c_str());
      if (!std::exchange(writeFailed, true))
        Note(true, Format("Sprite cache :: {0} :: cannot write :: {1}", job.name, std::strerror(err)));
      return false;
    }
    total += job.bytes.size();
    if (replaces) total -= std::min<uint64_t>(total, uint64_t(old.st_size));
    if (total > budget) Trim(job.name);
    return true;
  }

  // Counts the entries on disk, and removes temporaries that a run cut short left behind.
  void Count() {
    // Set before scanning, so a folder that cannot be listed is not scanned again on each write.
    counted = true;
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code e;
      if (IsEntryName(name)) {
        total += it->file_size(e);
      } else if (name.find(".tmp-") != std::string::npos && now - it->last_write_time(e) > std::chrono::hours(1)) {
        // The hour spares a temporary that another running process may still be writing.
        fs::remove(it->path(), e);
      }
    }
  }

  // Removes the entries used longest ago, down to three quarters of the budget.
  void Trim(const std::string& keep) {
    struct Entry {
      fs::file_time_type used;
      uint64_t bytes;
      fs::path path;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    total = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      if (!IsEntryName(it->path().filename().string())) continue;
      std::error_code e;
      Entry en{it->last_write_time(e), it->file_size(e), it->path()};
      if (e) continue;
      total += en.bytes;
      // The entry just written counts towards total but is no candidate, so it stays even if it
      // exceeds the budget alone.
      if (en.path != keep) entries.push_back(std::move(en));
    }
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.used < b.used; });
    for (auto& en : entries) {
      // Stopping below the budget leaves room for further writes before the next scan: with a
      // budget of 400 MB, trimming starts above 400 and ends at 300 or less.
      if (total <= budget / 4 * 3) break;
      std::error_code e;
      if (fs::remove(en.path, e)) {
        total -= std::min(total, en.bytes);
        std::lock_guard lock(mutex);
        ++counts.evicted;
      }
    }
  }
};

SpriteCache::SpriteCache(std::string dir, uint64_t budgetBytes) : s_(std::make_unique<State>()) {
  s_->dir = std::move(dir);
  s_->budget = budgetBytes;
}

SpriteCache::~SpriteCache() {
  {
    // Set under the mutex, so the writer cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(s_->mutex);
    s_->stop = true;
  }
  s_->changed.notify_all();
  // Waits for the queued jobs to be written; the thread uses the state, which must outlive it.
  if (s_->writer.joinable()) s_->writer.join();
}

// Returns a surface the caller must free, or null when the file cannot be read or rasterised. With
// an empty dir nothing is looked up or stored.
SDL_Surface* SpriteCache::Rasterise(const std::string& file, int w, int h) {
  size_t size = 0;
  void* data = SDL_LoadFile(file.c_str(), &size);
  if (!data) return nullptr;
  Header want;
  std::string path;
  if (!s_->dir.empty()) {
    want.rasteriser = RasteriserId();
    want.askedW = uint32_t(w);
    want.askedH = uint32_t(h);
    // Keyed by content, not by name or time: an edited file gets a new entry, and identical files
    // share one.
    want.source = Hash64(static_cast<const uint8_t*>(data), size);
    want.sourceBytes = size;
    path = s_->PathOf(want.source, w, h);
    if (SDL_Surface* stored = s_->Load(path, want)) {
      SDL_free(data);
      return stored;
    }
  }
  SDL_Surface* surf = nullptr;
  if (SDL_RWops* rw = SDL_RWFromConstMem(data, int(size))) {
    surf = IMG_LoadSizedSVG_RW(rw, w, h);
    // The stream reads straight from data, so it is closed before data is freed.
    SDL_RWclose(rw);
  }
  SDL_free(data);
  {
    std::lock_guard lock(s_->mutex);
    ++s_->counts.rasterised;
  }
  if (surf && !path.empty() && Storable(surf)) {
    // The surface's own size is kept beside the asked one, as the two can differ.
    want.w = uint32_t(surf->w);
    want.h = uint32_t(surf->h);
    want.format = surf->format->format;
    want.pixelBytes = uint64_t(surf->w) * uint64_t(surf->h) * 4;
    want.checksum = Hash64(static_cast<const uint8_t*>(surf->pixels), want.pixelBytes);
    s_->Queue(std::move(path), want, surf);
  }
  return surf;
}

void SpriteCache::Flush() {
  std::unique_lock lock(s_->mutex);
  // Waits on pending rather than on an empty queue, because the job being written has already left
  // the queue.
  s_->changed.wait(lock, [&] { return s_->pending == 0; });
}

std::vector<std::pair<bool, std::string>> SpriteCache::TakeLog() {
  std::lock_guard lock(s_->mutex);
  // Leaves the log empty, so each line is handed out once; true in a pair marks an error.
  return std::exchange(s_->log, {});
}

SpriteCache::Counts SpriteCache::counts() const {
  std::lock_guard lock(s_->mutex);
  return s_->counts;
}

const std::string& SpriteCache::dir() const { return s_->dir; }

}  // namespace QV
