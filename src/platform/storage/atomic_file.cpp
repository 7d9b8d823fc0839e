#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/storage_committed.h"
#include "platform/storage/write_failure.h"

namespace QV {

namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

void LogWriteFailure(const std::filesystem::path& path, const std::string& why) {
  Debug::LogError(Format("Storage :: cannot write file :: {0} :: {1}", path.string(), why));
  Storage::ReportWriteFailure(path.string(), why);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; without it a power loss can bring back the old name.
bool SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
  auto dir = path.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

// Renames without ever replacing an existing target; sets errno to EEXIST when taken.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __EMSCRIPTEN__
  // The browser's files have one process, no such flag and no hard links: a look first.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
#endif
}

// The pid of a temporary's name "<name>.tmp-<pid>-<n>", or 0 when the name is not one.
pid_t TemporaryPid(const std::string& name) {
  const size_t tag = name.rfind(".tmp-");
  if (tag == std::string::npos || tag == 0) return 0;
  const size_t dash = name.find('-', tag + 5);
  auto digits = [&](size_t from, size_t to) {
    return to > from && std::all_of(name.begin() + long(from), name.begin() + long(to), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string::npos || !digits(tag + 5, dash) || !digits(dash + 1, name.size()) || dash - tag - 5 > 9) return 0;
  return pid_t(std::stol(name.substr(tag + 5, dash - tag - 5)));
}

std::string ExeOf(const std::string& proc) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/" + proc + "/exe", ec);
  return ec ? std::string() : exe.string();
}

// Whether a running copy of this program has that pid: its temporaries may be in use.
bool RunningCopyOfUs(pid_t pid) {
  if (pid == ::getpid()) return true;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;  // no such process
  static const std::string self = ExeOf("self");
  const std::string exe = ExeOf(std::to_string(pid));
  // Unreadable (another user's process, a zombie): it might be one; leave its files.
  return exe.empty() || self.empty() || exe == self;
}

}  // namespace

int RemoveStaleTemporaries(const std::filesystem::path& dir) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const pid_t pid = TemporaryPid(name);
    if (pid <= 0 || !entry.is_regular_file(ec) || RunningCopyOfUs(pid)) continue;
    if (::unlink(entry.path().c_str()) == 0) {
      ++removed;
      Debug::LogWarning(Format("Storage :: stale temporary removed :: {0} :: its writer, pid {1}, no longer runs", entry.path().string(), pid));
    } else {
      Debug::LogError(Format("Storage :: cannot remove stale temporary :: {0} :: {1}", entry.path().string(), std::strerror(errno)));
    }
  }
  return removed;
}

// Whether the file holds exactly these bytes already. Every write of ours is made durable,
// so such a file needs no new copy: that spares two syncs, milliseconds each, which a game
// writing its records at exit would otherwise pay for records that did not change.
static bool HoldsAlready(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == bytes.size();
  if (same) {
    std::vector<uint8_t> old(bytes.size());
    size_t got = 0;
    while (got < old.size()) {
      ssize_t n = ::read(fd, old.data() + got, old.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    same = got == old.size() && std::equal(old.begin(), old.end(), bytes.begin());
  }
  ::close(fd);
  return same;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  if (HoldsAlready(path, bytes)) return true;
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogWriteFailure(path, ErrnoText("create temporary"));
    return false;
  }
  std::string failure;
  if (!WriteAll(fd, bytes)) {
    failure = ErrnoText("write");
  } else if (::fsync(fd) != 0) {
    failure = ErrnoText("fsync");
  }
  // close reports delayed write errors on some file systems: it counts as a failure too.
  if (::close(fd) != 0 && failure.empty()) failure = ErrnoText("close");
  if (failure.empty() && ::rename(temp.c_str(), path.c_str()) != 0) failure = ErrnoText("rename");
  if (!failure.empty()) {
    ::unlink(temp.c_str());
    LogWriteFailure(path, failure);
    return false;
  }
  // The new contents are in place at this point, so a failure here is only a warning.
  if (!SyncDirectory(DirectoryOf(path))) {
    Debug::LogWarning(Format("Storage :: cannot sync directory :: {0} :: {1}",
                             DirectoryOf(path).string(), std::strerror(errno)));
  }
  Storage::Committed();
  return true;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) {
      Debug::LogError(Format("Storage :: cannot read file :: {0} :: {1}", path.string(), ErrnoText("open")));
    }
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[16384];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Debug::LogError(Format("Storage :: cannot read file :: {0} :: {1}", path.string(), ErrnoText("read")));
      ::close(fd);
      return std::nullopt;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view reason) {
  const std::string base = path.filename().string() + ".damaged-" + UtcStamp();
  for (int n = 1; n <= 1000; ++n) {
    auto target = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    if (RenameNoReplace(path, target)) {
      Debug::LogError(Format("Storage :: damaged file moved aside :: {0} :: {1} :: {2}", path.string(),
                             target.filename().string(), reason));
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno != ENOENT) {
      Debug::LogError(Format("Storage :: cannot move damaged file aside :: {0} :: {1} :: {2}", path.string(),
                             reason, std::strerror(errno)));
    }
    return std::nullopt;
  }
  Debug::LogError(Format("Storage :: cannot move damaged file aside :: {0} :: {1} :: no free name",
                         path.string(), reason));
  return std::nullopt;
}

}  // namespace QV
