/*
 * Chooses the cache directory from the environment and moves old cache entries into it, reporting
 * what happened to each entry found as a log line.
 */
#include "app/user_dirs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/format.h"

namespace fs = std::filesystem;

namespace QV::App {

std::string DefaultCacheDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative or empty value is ignored and HOME is tried next.
  if (xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "pizzasling").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".cache" / "pizzasling").string();
  std::error_code ec;
  return (fs::temp_directory_path(ec) / "pizzasling-cache").string();
}

namespace {

// A rename, or across file systems a copy and a removal.
bool Move(const fs::path& from, const fs::path& to, std::string& why) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Any other error leaves the source in place; only a different file system calls for a copy.
  if (ec != std::errc::cross_device_link) {
    why = ec.message();
    return false;
  }
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) {
    why = ec.message();
    std::error_code ignored;
    fs::remove_all(to, ignored);  // half a copy is no cache
    return false;
  }
  // The copy is complete by now, so a failed removal still counts as moved.
  fs::remove_all(from, ec);
  return true;
}

}  // namespace

std::vector<std::string> MoveCaches(const std::string& dataDir, const std::string& cacheDir) {
  std::vector<std::string> lines;
  std::error_code ec;
  // With both paths naming one directory, each entry would be found as its own newer copy and
  // deleted below.
  if (fs::equivalent(dataDir, cacheDir, ec)) return lines;
  for (const char* name : kCacheEntries) {
    const fs::path from = fs::path(dataDir) / name, to = fs::path(cacheDir) / name;
    // symlink_status does not follow links, so a dangling link counts as an entry too.
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    std::string why;
    if (fs::exists(fs::symlink_status(to, ec))) {
      fs::remove_all(from, ec);
      if (ec)
        lines.push_back(Format("Launcher :: cache :: {0} :: an older copy stays in {1} :: {2}", name, dataDir, ec.message()));
      else
        lines.push_back(Format("Launcher :: cache :: {0} :: an older copy in {1} removed; the one in {2} is kept", name, dataDir, cacheDir));
    } else if (Move(from, to, why)) {
      lines.push_back(Format("Launcher :: cache :: {0} :: moved from {1} to {2}", name, dataDir, cacheDir));
    } else {
      lines.push_back(Format("Launcher :: cache :: {0} :: cannot move from {1} to {2} :: {3}; it is made again there", name,
                             dataDir, cacheDir, why));
    }
  }
  return lines;
}

}  // namespace QV::App
