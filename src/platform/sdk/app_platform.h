#pragma once
// The app platform stand-in: a dependency check and a remote-configuration service
// (remote_config.h), behaving as the real platform SDK does: calls return at once and
// their completions arrive later on the SDK's own worker threads.
//
// Lifetime: an AppPlatform owns its worker threads. Shutdown (or the destructor) cancels a
// running fetch, drops completions that have not begun and waits for those that have, so
// once it returns no completion runs any more.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace QV::Sdk {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableOther,
};
const char* NameOf(DependencyStatus status);

// The SDK's own log lines at this level and above are written; Assert writes none.
enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

struct PlatformSettings {
  // Where the remote values come from: a JSON file, or an http:// or https:// URL.
  // Empty: the document shipped in the resources folder ("remote_config.json").
  std::string remoteConfigSource;
  // Folder of the cache of the last fetched values; empty: nothing is cached.
  std::string cacheDir;
  // How long the dependency check takes, and what it reports.
  std::chrono::milliseconds dependencyCheckDelay{25};
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  // Added before a fetch reads its source, as a network round trip would.
  std::chrono::milliseconds fetchDelay{10};
  // A URL that has not answered in full by then fails the fetch.
  std::chrono::milliseconds fetchTimeout{3000};
};

// The process-wide settings new platforms start from. Main thread, before the game starts
// (the launcher turns its options into them; tests set them).
PlatformSettings& Settings();
// On the main thread before any worker starts: the HTTP client's set-up, once, when the
// remote source is a URL (set the source first).
void InitNetwork();
// The app's launch (main thread, at the start of the process): the platform begins its
// dependency check here, as the real SDK does when the app starts, so the first check the
// game asks for afterwards waits only for what is left of its delay. Later checks wait the
// whole delay.
void MarkAppLaunch();

// A host that waits on the platform's workers (any platform's) rather than sleeping a
// fixed time: takes a mark, then waits until a worker's job has ended since the mark, or
// the timeout. Any thread.
std::uint64_t WorkDoneMark();
void WaitForWorkDone(std::uint64_t mark, std::chrono::microseconds timeout);

// The cache file's name in PlatformSettings::cacheDir.
inline constexpr const char* kRemoteConfigCacheFile = "remote_config.cache.json";

class RemoteConfig;
class Workers;

// The platform's default app. Valid while its AppPlatform lives.
class App {
 public:
  const std::string& name() const { return name_; }

 private:
  friend class AppPlatform;
  std::string name_ = "[DEFAULT]";
};

class AppPlatform {
 public:
  explicit AppPlatform(PlatformSettings settings = Settings());
  ~AppPlatform();
  AppPlatform(const AppPlatform&) = delete;
  AppPlatform& operator=(const AppPlatform&) = delete;

  // Any thread.
  void SetLogLevel(LogLevel level);
  LogLevel logLevel() const;

  // Checks (and would repair) what the platform needs. `done` runs once, on a worker
  // thread, after the check's delay; never after Shutdown has begun.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  // The default app; hand it out only once a check reported Available.
  App* DefaultInstance() { return &app_; }
  // The remote-configuration service of this platform.
  RemoteConfig& remoteConfig() { return *remoteConfig_; }

  // Cancels and waits, as described above. Calling it again does nothing.
  void Shutdown();

  const PlatformSettings& settings() const { return settings_; }

 private:
  PlatformSettings settings_;
  App app_;
  std::shared_ptr<Workers> workers_;
  std::unique_ptr<RemoteConfig> remoteConfig_;
};

}  // namespace QV::Sdk
