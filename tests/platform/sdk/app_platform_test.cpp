/*
 * Tests the app platform's dependency check and its remote config against real files, local
 * sockets and worker threads. A test sets up a source, creates an AppPlatform to stand for one run
 * of the game, and waits through Completion for results that arrive on another thread. Values pass
 * from FetchAsync through Activate to GetValue, and the cache file in the temporary folder carries
 * them to the next platform. Settings are passed in at construction, so a test changes them before
 * it creates the platform they are meant for.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/sdk/app_platform.h"
#include "platform/sdk/remote_config.h"
#include "support/fixture.h"

namespace QV::Sdk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Testing::LogCapture;
using Testing::TempDir;

// Replaces any existing content, and the temporary stream closes the file at the end of the
// statement, so a platform created next reads the whole text.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
// A JSON value nested far past any stack's reach if parsed or written recursively.
std::string DeepValue(int depth = 100000) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }
// A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for one completion of an asynchronous call, with the thread it arrived on.
template <class T>
class Completion {
 public:
  // The returned function keeps a pointer to this object, so the Completion must outlive the last
  // call that could still come.
  std::function<void(T)> Callback() {
    return [this](T value) {
      // Value, thread and count change under one lock, so a waiter that sees the value also sees
      // the thread that brought it.
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
      thread_ = std::this_thread::get_id();
      ++calls_;
      // Notified with the lock still held: the waiter cannot leave Wait, and so cannot destroy the
      // condition variable, before notify_all has returned.
      done_.notify_all();
    };
  }
  // The value, or nothing if none arrived within the time.
  std::optional<T> Wait(std::chrono::milliseconds within = 5000ms) {
    std::unique_lock lock(mutex_);
    // The predicate covers a value that arrived before the wait began as well as spurious wakeups.
    // With a limit of 0 ms this is a plain check for a value already there.
    done_.wait_for(lock, within, [this] { return value_.has_value(); });
    return value_;
  }
  std::thread::id thread() {
    std::lock_guard lock(mutex_);
    return thread_;
  }
  // Counts each arrival, so 0 shows that a completion was dropped, which a missing value after a
  // short wait would not tell as plainly.
  int calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::optional<T> value_;
  std::thread::id thread_;
  int calls_ = 0;
};

// Gives each test an empty folder, a log capture and settings with delays of a few milliseconds. A
// test that measures time sets its own delays before creating a platform.
struct AppPlatformTest : ::testing::Test {
  AppPlatformTest() {
    Debug::SetEchoToStderr(false);
    settings.remoteConfigSource = source;
    settings.cacheDir = dir.path();
    settings.dependencyCheckDelay = 5ms;
    settings.fetchDelay = 1ms;
    settings.fetchTimeout = 500ms;
  }
  // One fetch on a new platform (as one run of the game): the result once it completed.
  FetchResult FetchOnce(AppPlatform& platform, std::chrono::seconds expiry = 300s) {
    Completion<FetchResult> fetched;
    // The result comes as a const reference, so it is passed on to the Completion, which keeps its
    // own copy beyond the callback.
    platform.remoteConfig().FetchAsync(expiry, [&](const FetchResult& r) { fetched.Callback()(r); });
    auto r = fetched.Wait();
    EXPECT_TRUE(r) << "the fetch never completed";
    EXPECT_NE(fetched.thread(), std::this_thread::get_id()) << "completions arrive on a worker thread";
    // The checks above do not stop the test, so a fetch that never completed goes on as a default
    // FetchResult and not as an empty optional being read.
    return r.value_or(FetchResult{});
  }
  std::string Text(AppPlatform& p, const char* key) { return p.remoteConfig().GetValue(key).text; }

  // Must stay ahead of the two paths below: members are initialised in the order they are
  // declared, and both paths are made from this folder.
  TempDir dir;
  std::string source = dir.File("remote.json");
  std::string cache = dir.File(kRemoteConfigCacheFile);
  PlatformSettings settings;
  LogCapture log;
};

TEST_F(AppPlatformTest, DependencyCheckCompletesOnAWorkerAfterItsDelayWithTheConfiguredStatus) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
    settings.dependencyStatus = status;
    settings.dependencyCheckDelay = 30ms;
    AppPlatform platform(settings);
    Completion<DependencyStatus> checked;
    // Read before the request, so the measured span covers the whole delay and the lower bound
    // holds on a slow machine too.
    auto start = std::chrono::steady_clock::now();
    platform.CheckAndFixDependenciesAsync(checked.Callback());
    auto got = checked.Wait();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, status);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_NE(checked.thread(), std::this_thread::get_id());
  }
}

// The check begun at the app's launch: the first one asked for after it completes a whole
// delay after the launch, so it waits only for what is left; the next ones wait the whole
// delay. A host waiting on the workers wakes when the completion's job ends, not at its
// timeout.
TEST_F(AppPlatformTest, TheFirstCheckAfterTheLaunchWaitsOnlyForTheRestOfItsDelay) {
  // With the launch at 0 and the first request at about 300 ms, that check is due at 500 ms, some
  // 200 ms after it was asked for. The second check gets no such credit and takes 500 ms from its
  // own request.
  constexpr auto kDelay = 500ms;
  settings.dependencyCheckDelay = kDelay;
  AppPlatform platform(settings);
  MarkAppLaunch();
  const auto launch = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(300ms);  // the game asks once part of the delay has passed
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "first check" : "later check");
    Completion<DependencyStatus> checked;
    // Taken before the request, so a job that ends before the wait below begins still shows as a
    // changed mark.
    const std::uint64_t mark = WorkDoneMark();
    const auto start = std::chrono::steady_clock::now();
    platform.CheckAndFixDependenciesAsync(checked.Callback());
    WaitForWorkDone(mark, 5s);
    const auto end = std::chrono::steady_clock::now();
    ASSERT_NE(WorkDoneMark(), mark) << "no job ended within 5 s";
    // A wait of 0 ms accepts only a completion that has already run, which ties the end of the job
    // to the callback and not merely to the timer.
    EXPECT_TRUE(checked.Wait(0ms)) << "the wait ended before the completion had run";
    if (first) {
      EXPECT_GE(end - launch, kDelay) << "a whole delay after the launch";
      // The upper bound shows that the time passed since the launch was credited; a check that
      // began its delay at the request would need the full 500 ms.
      EXPECT_LT(end - start, kDelay) << "but less than one after the request";
    } else {
      EXPECT_GE(end - start, kDelay);
    }
    EXPECT_LT(end - start, 3s) << "woken by the job's end, well before the 5 s timeout";
  }
}

TEST_F(AppPlatformTest, AFetchedDocumentIsActiveOnlyAfterActivateAndIsCachedAtomically) {
  WriteText(source, R"({"ads_params": {"active": true}, "plain": "text", "n": 3})");
  AppPlatform platform(settings);
  platform.remoteConfig().SetDefaults({{"plain", "default"}, {"only_default", "d"}});
  EXPECT_EQ(platform.remoteConfig().GetValue("plain").source, ValueSource::Default);

  FetchResult r = FetchOnce(platform);
  EXPECT_TRUE(r.success) << r.error;
  EXPECT_FALSE(r.fromCache);
  EXPECT_EQ(Text(platform, "plain"), "default") << "fetched, not yet active";
  // Returns true only when there are fetched values not yet in use, so the second call, with no
  // fetch in between, returns false.
  EXPECT_TRUE(platform.remoteConfig().Activate());
  EXPECT_FALSE(platform.remoteConfig().Activate()) << "nothing new since";

  // A member that is a string is its own text; anything else is its JSON text.
  EXPECT_EQ(Text(platform, "plain"), "text");
  // The value is written out anew and not copied from the file: {"active": true} in the source
  // comes back without the space.
  EXPECT_EQ(Text(platform, "ads_params"), R"({"active":true})");
  EXPECT_EQ(Text(platform, "n"), "3");
  EXPECT_EQ(platform.remoteConfig().GetValue("only_default").source, ValueSource::Default);
  // A key with neither a remote nor a default value is no error: it reads as empty text with the
  // source Static.
  EXPECT_EQ(platform.remoteConfig().GetValue("nowhere").source, ValueSource::Static);
  EXPECT_EQ(Text(platform, "nowhere"), "");

  EXPECT_TRUE(fs::exists(cache));
  for (auto& e : fs::directory_iterator(dir.path()))  // no temporary left behind
    EXPECT_TRUE(e.path() == source || e.path() == cache) << e.path();
}

// One run fetches; the next run's fetch meets trouble of some kind.
TEST_F(AppPlatformTest, AFailedFetchKeepsTheValuesOfTheLastGoodOneAndChangesNoFile) {
  // breakSource changes the source between the two runs, after the first has filled the cache;
  // error is the part of the message that tells this trouble from the others.
  struct Case {
    const char* what;
    std::function<void(AppPlatformTest&)> breakSource;
    const char* error;
  };
  // The "too large" text has (1 << 20) + 1 = 1048577 bytes, one over the limit. The deeply nested
  // one has about 200000, well within it, so it is the depth that fails there.
  const Case cases[] = {
      {"missing file", [](AppPlatformTest& t) { fs::remove(t.source); }, "cannot open the file"},
      {"a folder", [](AppPlatformTest& t) { fs::remove(t.source), fs::create_directory(t.source); }, "a folder"},
      {"not JSON", [](AppPlatformTest& t) { WriteText(t.source, R"({"ads_params": )"); }, "malformed document :: not JSON"},
      {"empty", [](AppPlatformTest& t) { WriteText(t.source, ""); }, "malformed document :: empty document"},
      {"an array", [](AppPlatformTest& t) { WriteText(t.source, "[1, 2]"); }, "malformed document :: not a JSON object"},
      {"nested too deep", [](AppPlatformTest& t) { WriteText(t.source, R"({"k": )" + DeepValue() + "}"); }, "nested deeper than 64 levels"},
      {"too large", [](AppPlatformTest& t) { WriteText(t.source, std::string((1 << 20) + 1, ' ')); }, "larger than 1048576 bytes"},
      // Endless: read whole, it would take all memory.
      {"a device", [](AppPlatformTest& t) { fs::remove(t.source), fs::create_symlink("/dev/zero", t.source); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the previous case left under this name, be it a file, a folder or a link;
    // for the link, only the link goes and not the device it points to.
    fs::remove_all(source);
    // Otherwise the first fetch, with its default expiry of 300 s, could be answered from the
    // previous case's cache.
    fs::remove(cache);
    WriteText(source, R"({"k": "first"})");
    {
      AppPlatform first(settings);
      ASSERT_TRUE(FetchOnce(first).success);
      first.remoteConfig().Activate();
    }
    // Kept to compare byte for byte after the failed fetch, which must not rewrite the cache even
    // with equal values.
    const std::string cached = ReadText(cache);
    c.breakSource(*this);

    AppPlatform next(settings);
    EXPECT_EQ(Text(next, "k"), "first") << "the cache is active from the start";
    FetchResult r = FetchOnce(next, 0s);  // no cache answers: the source is read
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.error.find(source), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_FALSE(next.remoteConfig().Activate());
    EXPECT_EQ(Text(next, "k"), "first");
    EXPECT_EQ(ReadText(cache), cached);
  }
}

TEST_F(AppPlatformTest, WithoutAnyCacheAFailedFetchLeavesTheDefaults) {
  AppPlatform platform(settings);  // no source file at all
  platform.remoteConfig().SetDefaults({{"k", "in-app"}});
  EXPECT_FALSE(FetchOnce(platform).success);
  EXPECT_FALSE(platform.remoteConfig().Activate());
  // Stays false after a failed fetch, which is how a caller can tell in-app defaults from values
  // that came from a source.
  EXPECT_FALSE(platform.remoteConfig().hasRemoteValues());
  EXPECT_EQ(platform.remoteConfig().GetValue("k").source, ValueSource::Default);
  EXPECT_EQ(Text(platform, "k"), "in-app");
  EXPECT_FALSE(fs::exists(cache));
}

TEST_F(AppPlatformTest, ACacheWithinTheExpiryFromTheSameSourceAnswersWithoutReadingIt) {
  WriteText(source, R"({"k": "old"})");
  {
    AppPlatform first(settings);
    // This run never activates anything: the fetch alone writes the cache that the next platform
    // answers from.
    FetchOnce(first);
  }
  // The source now differs from the cache, so the text read later tells where an answer came from:
  // "old" is the cache, "new" is the file.
  WriteText(source, R"({"k": "new"})");
  {
    AppPlatform withinExpiry(settings);
    FetchResult r = FetchOnce(withinExpiry, 300s);
    EXPECT_TRUE(r.success && r.fromCache);
    withinExpiry.remoteConfig().Activate();
    EXPECT_EQ(Text(withinExpiry, "k"), "old");
  }
  {
    // Another source is not answered by this cache.
    std::string other = dir.File("other.json");
    WriteText(other, R"({"k": "other"})");
    // The cache is still young enough, but it was filled from another source, so this fetch has to
    // read its own file.
    settings.remoteConfigSource = other;
    AppPlatform elsewhere(settings);
    FetchResult r = FetchOnce(elsewhere, 300s);
    EXPECT_TRUE(r.success && !r.fromCache);
    settings.remoteConfigSource = source;
  }
  AppPlatform expired(settings);
  // With an expiry of 0 s no cache is fresh enough, so the source is read.
  FetchResult r = FetchOnce(expired, 0s);
  EXPECT_TRUE(r.success && !r.fromCache);
  expired.remoteConfig().Activate();
  EXPECT_EQ(Text(expired, "k"), "new");
}

TEST_F(AppPlatformTest, ADamagedCacheIsMovedAsideAndLogged) {
  const std::pair<std::string, const char*> cases[] = {
      {"{ not json", "RemoteConfig :: cache :: not a JSON object"},
      // Left in place, this one would stop every later start too.
      {R"({"fetched_at": 1, "values": {"k": )" + DeepValue() + "}}", "RemoteConfig :: cache :: nested deeper than 64 levels"},
  };
  for (const auto& [text, line] : cases) {
    SCOPED_TRACE(line);
    // The file moved aside in the previous case would otherwise be counted again below.
    for (auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    log.Clear();
    WriteText(cache, text);
    // Creating the platform is enough to read the cache and move it aside; no fetch is made in
    // this test.
    AppPlatform platform(settings);
    EXPECT_FALSE(platform.remoteConfig().hasRemoteValues());
    EXPECT_FALSE(fs::exists(cache));
    int aside = 0;
    // Matches the prefix only and leaves open what follows ".damaged-".
    for (auto& e : fs::directory_iterator(dir.path())) aside += e.path().filename().string().starts_with(std::string(kRemoteConfigCacheFile) + ".damaged-");
    EXPECT_EQ(aside, 1);
    bool logged = false;
    for (const auto& l : log.lines()) logged |= l.find(line) != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

// A local port nobody listens on: bound once, then closed.
int UnusedPort() {
  // The zeroed address asks for port 0, so the system picks a free port and getsockname reads back
  // which. listen is never called, and after the close a connection to it is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A local HTTP server for the URL sources.
class LocalServer {
 public:
  // The handlers are registered before the listening thread starts. Binding comes first and
  // separately, so the port is known by the time Url is used, and the constructor returns only
  // once the server is running, so a test can connect at once.
  LocalServer() {
    server_.Get("/config", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"k": "served"})", "application/json");
    });
    server_.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
      // 400000 brackets each way make about 800000 bytes, below the limit of 1048576, so the
      // document gets as far as the depth check.
      res.set_content(R"({"k": )" + DeepValue(400000) + "}", "application/json");  // under the size limit
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Waiting gives up the mutex, so the test can see slowAsked_ and the destructor can set
      // released_ while this handler is held. The 3 s limit lets it end even if nobody releases
      // it.
      std::unique_lock lock(mutex_);
      slowAsked_ = true;
      asked_.notify_all();
      release_.wait_for(lock, 3s, [this] { return released_; });
      res.set_content(R"({"k": "late"})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LocalServer() {
    {
      // Set under the lock, so a handler that has just tested the flag and is about to sleep
      // cannot miss the notification.
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    // Comes after the release: a handler still held in "/slow" could keep the join below waiting
    // for up to 3 s.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Whether a request for "/slow" has reached the server within the time.
  bool WaitForSlowRequest(std::chrono::milliseconds within) {
    // The flag stays set, so a request that arrived before this call counts as well.
    std::unique_lock lock(mutex_);
    return asked_.wait_for(lock, within, [this] { return slowAsked_; });
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable release_, asked_;
  // Both flags are guarded by mutex_, as the server's handlers and the test use them from
  // different threads.
  bool released_ = false, slowAsked_ = false;
};

TEST_F(AppPlatformTest, AnHttpSourceIsFetchedAndItsErrorsFailTheFetch) {
  LocalServer server;
  settings.remoteConfigSource = server.Url("/config");
  {
    AppPlatform platform(settings);
    FetchResult r = FetchOnce(platform, 0s);
    ASSERT_TRUE(r.success) << r.error;
    // By now the fetch has filled the cache with "served", the value that each failing case below
    // must still show.
    platform.remoteConfig().Activate();
    EXPECT_EQ(Text(platform, "k"), "served");
  }
  struct Case {
    std::string url;
    const char* error;
  };
  const int closedPort = UnusedPort();
  // For the closed port only the address is expected in the message; the text for "/slow" repeats
  // the timeout set below, so the two must change together.
  const Case cases[] = {
      {server.Url("/missing"), "HTTP status 404"},
      {server.Url("/slow"), "no answer within 300 ms"},
      {server.Url("/deep"), "malformed document :: nested deeper than 64 levels"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/config", "127.0.0.1"},
  };
  // Well under the 3 s that "/slow" holds its answer, with the 2 s bound below in between: a fetch
  // that waited for the answer would break that bound.
  settings.fetchTimeout = 300ms;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A cache filled from another URL does not answer this fetch, yet its values are active from
    // the start, so they outlast the failure.
    settings.remoteConfigSource = c.url;
    AppPlatform platform(settings);
    auto start = std::chrono::steady_clock::now();
    FetchResult r = FetchOnce(platform, 0s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the timeout holds";
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(Text(platform, "k"), "served") << "the cached values of the last good fetch";
  }
}

TEST_F(AppPlatformTest, ShutdownCancelsAFetchUnderWayAndDropsItsCompletion) {
  LocalServer server;
  settings.remoteConfigSource = server.Url("/slow");
  // Longer than the 2 s allowed for the reset below, so a quick end can come only from the
  // cancellation and not from the timeout.
  settings.fetchTimeout = 5000ms;
  // Declared before the platform, so it is still there for a completion that arrives while the
  // platform shuts down.
  Completion<FetchResult> fetched;
  auto platform = std::make_unique<AppPlatform>(settings);
  platform->remoteConfig().FetchAsync(0s, [&](const FetchResult& r) { fetched.Callback()(r); });
  // Makes sure the fetch is really waiting on the server; without this the reset could come before
  // the request was sent and test nothing under way.
  ASSERT_TRUE(server.WaitForSlowRequest(5000ms)) << "the request never reached the server";
  auto start = std::chrono::steady_clock::now();
  platform.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(fetched.calls(), 0);

  // A check that has not completed by then never completes.
  settings.dependencyCheckDelay = 2000ms;
  Completion<DependencyStatus> checked;
  platform = std::make_unique<AppPlatform>(settings);
  platform->CheckAndFixDependenciesAsync(checked.Callback());
  // Comes long before the 2000 ms delay has passed. The destructor run by the reset below follows
  // an explicit Shutdown, so ending twice has to work.
  platform->Shutdown();
  platform->CheckAndFixDependenciesAsync(checked.Callback());  // after Shutdown: nothing
  platform.reset();
  // One count covers both requests, the one cut off by Shutdown and the one made after it.
  EXPECT_EQ(checked.calls(), 0);
}

TEST_F(AppPlatformTest, AtTheQuietestLogLevelTheSdkWritesNothingOfItsOwn) {
  WriteText(source, R"({"k": "v"})");
  // The Info round is the control: it expects two lines from the same steps, which shows that the
  // zero at Assert comes from the level.
  for (LogLevel level : {LogLevel::Info, LogLevel::Assert}) {
    log.Clear();
    AppPlatform platform(settings);
    platform.SetLogLevel(level);
    Completion<DependencyStatus> checked;
    platform.CheckAndFixDependenciesAsync(checked.Callback());
    checked.Wait();
    // An expiry of 0 s makes the second round read the source too, although the first round left a
    // fresh cache behind.
    FetchOnce(platform, 0s);
    // Ends the workers before the lines are counted, so none can be added during the count.
    platform.Shutdown();
    int own = 0;
    for (const auto& line : log.lines()) own += line.starts_with("AppPlatform ::") || line.starts_with("RemoteConfig ::");
    if (level == LogLevel::Assert) EXPECT_EQ(own, 0);
    else EXPECT_EQ(own, 2);
  }
}

}  // namespace
}  // namespace QV::Sdk
