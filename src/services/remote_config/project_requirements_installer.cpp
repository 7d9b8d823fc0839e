/*
 * Brings up the app platform, binds the remote records into the container and carries start-up
 * from the dependency check to the ready flag. InstallBindings sets the in-app defaults, declares
 * the bindings and starts the check, whose completion stores the app handle in the shared State. A
 * routine polls for that handle on the main thread, looks up the optional start-up steps and
 * starts the fetch. RemoteDataFetched then activates the values, stores the test ids, queues the
 * ad provider, logs the events and raises the ready flag last. The quit, teardown, dispose and
 * destroy paths all end in Shutdown, whose body runs once.
 */
#include "services/remote_config/project_requirements_installer.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include "audio/preferences.h"
#include "daily/daily_challenge_master_installer.h"
#include "data/data_serialization_installer.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/routine.h"
#include "platform/sdk/app_platform.h"
#include "platform/sdk/remote_config.h"
#include "services/remote_config/feature_option_type.h"
#include "services/remote_config/is_requirement_loaded.h"
#include "services/remote_config/remote_config_defaults.h"
#include "services/remote_config/startup_steps.h"
#include "services/remote_config/test_device_ids.h"

namespace QV {

using Services::Analytics::LogKeyFormatter;
using Services::Ads::Triggers::InterstitialTriggerConfig;

namespace {
// Runs on the fetch's worker, hence gmtime_r, which fills the caller's own struct instead of a
// shared one. Zero gives "1970-01-01T00:00:00Z", 20 characters and a terminator, so 32 bytes are
// enough.
std::string UtcText(long long seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
}  // namespace

// What the worker threads and the main thread share; kept alive by whoever still needs it.
struct ProjectRequirementsInstaller::State {
  std::atomic<Sdk::App*> app{nullptr};
  std::atomic<bool> isReady{false};
  // Set once by Shutdown and never cleared; the fetch completion and the work it queues test it
  // before each call into another subsystem.
  std::atomic<bool> closing{false};

  // Guards testDevices alone: the fetch's worker writes it while other threads may read.
  mutable std::mutex mutex;
  std::optional<std::vector<std::string>> testDevices;

  // After the one parse nothing writes features again, so references to it can be read without a
  // lock.
  std::once_flag featuresOnce;
  FeaturesConfiguration features;

  // Main thread: the shared records the container hands out, parsed on first request.
  std::optional<AdsConfig> ads;
  std::optional<DailyChallengeValues> daily;
  std::vector<std::string> testIds;

  // Looked up on the main thread before the fetch starts; called from its completion.
  MainThreadQueue queue;
  LogStartupAnalyticsEvent logStartup;
  LogFirstLaunchAnalyticsEvent logFirstLaunch;
};

ProjectRequirementsInstaller::ProjectRequirementsInstaller() : state_(std::make_shared<State>()) {}

// Defined here because the header only declares AppPlatform, and unique_ptr needs the complete
// type to delete it.
ProjectRequirementsInstaller::~ProjectRequirementsInstaller() { Shutdown(); }

std::string ProjectRequirementsInstaller::Key(std::string_view name) {
  std::string key(name);
  if (Application::isDebugBuild() && name != "test_device_ids") key += "_dev";
  return key;
}

// Callers pass the bare name: in a development build "ads_params" reads "ads_params_dev". Needs
// platform_, so it must not run before InstallBindings.
std::string ProjectRequirementsInstaller::Text(std::string_view name) const {
  return platform_->remoteConfig().GetValue(Key(name)).text;
}

// The key goes along with the text only so that log lines name the key that was really read.
AdsConfig ProjectRequirementsInstaller::GetAdConfig() const { return ParseAdsConfig(Text("ads_params"), Key("ads_params")); }

FeaturesConfiguration ProjectRequirementsInstaller::ParseFeaturesConfig() const {
  return ParseFeaturesConfiguration(Text("usage_params"), Key("usage_params"));
}

DailyChallengeValues ProjectRequirementsInstaller::DailyChallengeConfig() const {
  return ParseDailyChallengeValues(Text("daily_challenge_params"), Key("daily_challenge_params"));
}

OfferDescripion ProjectRequirementsInstaller::Offer() const {
  return ParseOfferDescripion(Text("special_strings"), Key("special_strings"));
}

// _key names a member inside the payload, such as "on_daily_start", and gets no "_dev" suffix of
// its own.
InterstitialTriggerConfig ProjectRequirementsInstaller::ParseInterstitialTrigger(const std::string& _key) const {
  return Services::Ads::Triggers::ParseInterstitialTriggerConfig(Text("interstitial_triggers"),
                                                                 Key("interstitial_triggers"), _key);
}

// Returns a copy made under the lock, so the caller's list is unaffected by the worker storing a
// new one.
std::optional<std::vector<std::string>> ProjectRequirementsInstaller::TestDevices() const {
  std::lock_guard lock(state_->mutex);
  return state_->testDevices;
}

bool ProjectRequirementsInstaller::hasApp() const { return app() != nullptr; }
Sdk::App* ProjectRequirementsInstaller::app() const { return state_->app.load(); }
bool ProjectRequirementsInstaller::isReady() const { return state_->isReady.load(); }

// Parsed once, by whichever thread asks first: the fetch completion on its worker, or a
// main-thread request that came before it.
const FeaturesConfiguration& ProjectRequirementsInstaller::SharedFeatures() const {
  // A second thread arriving during the parse waits for it to finish. The result is then fixed:
  // values activated after the first request do not change it.
  std::call_once(state_->featuresOnce, [this] { state_->features = ParseFeaturesConfig(); });
  return state_->features;
}

void ProjectRequirementsInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  Sdk::PlatformSettings settings = Sdk::Settings();
  if (settings.cacheDir.empty()) settings.cacheDir = Application::persistentDataPath();
  platform_ = std::make_unique<Sdk::AppPlatform>(settings);
  // Must come before anything can resolve a record, since the bindings below read their text
  // through this remote config.
  platform_->remoteConfig().SetDefaults(RemoteConfigDefaults());

  state_->isReady = false;
  c.Bind<ProjectRequirementsInstaller>().FromInstance(this).AsSingle().NonLazy();
  c.Install<Data::DataSerializationInstaller>();
  c.Install<Challenges::Daily::DailyChallengeMasterInstaller>();
  c.Bind<MainThreadDispatcher>().FromNewComponentOnNewObject("[Main thread queue]").AsSingle().NonLazy();
  // Captures the shared State rather than the installer, so a copy of the check stays usable after
  // the installer is gone.
  c.Bind<IsRequirementLoaded>()
      .FromInstance(IsRequirementLoaded([s = state_] { return s->app.load() != nullptr && s->isReady.load(); }))
      .AsSingle();
  c.Bind<States::Preferences>().AsSingle();
  // The container receives a reference, so the record is kept in State, where it outlives the
  // resolving call.
  c.Bind<AdsConfig>().FromMethod([this]() -> const AdsConfig& { return state_->ads.emplace(GetAdConfig()); }).AsSingle();
  c.Bind<OfferDescripion>().FromMethod([this] { return Offer(); }).AsTransient();
  c.Bind<DailyChallengeValues>()
      .FromMethod([this]() -> const DailyChallengeValues& { return state_->daily.emplace(DailyChallengeConfig()); })
      .AsSingle();
  c.Bind<std::vector<std::string>>()
      .WithId("test_ids")
      .FromMethod([this]() -> const std::vector<std::string>& {
        // An absent list becomes an empty one, so whoever resolves "test_ids" cannot tell "not
        // fetched yet" from "no test devices".
        return state_->testIds = TestDevices().value_or(std::vector<std::string>{});
      })
      .AsSingle();
  c.Bind<FeaturesConfiguration>().FromMethod([this]() -> const FeaturesConfiguration& { return SharedFeatures(); }).AsSingle();
  // Resolved through FeaturesConfiguration, so it comes from the same single parse as the full
  // record.
  c.Bind<bool>()
      .WithId(FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED)
      .FromResolveGetter<FeaturesConfiguration>(&FeaturesConfiguration::EnableHighlights)
      .AsCached();

  platform_->SetLogLevel(Sdk::LogLevel::Assert);
  // The default app is taken here on the calling thread, but published only once the check
  // succeeds.
  platform_->CheckAndFixDependenciesAsync([s = state_, app = platform_->DefaultInstance()](Sdk::DependencyStatus status) {
    // Each line is written before what it reports is published.
    if (status == Sdk::DependencyStatus::Available) {
      Debug::Log("AppPlatform :: dependencies available :: app handle received");
      s->app.store(app);
    } else {
      // The handle stays null here, so the waiting routine never goes on, no fetch starts and the
      // ready flag stays false.
      Debug::LogError(Format("AppPlatform :: dependencies not available :: {0}", Sdk::NameOf(status)));
    }
  });

  Application::OnPause().Subscribe(this, [this](bool paused) {
    // Resuming writes nothing.
    if (!paused) return;
    // Looked up at each pause rather than kept, and skipped when nobody has bound it.
    if (auto write = container_->Get<WriteAllDataFiles>(Injection::Optional{})) write();
  });
  Application::OnQuit().Subscribe(this, [this] { Shutdown(); });
  // Without a quit (tests, a fatal error), the fetch's worker must still be gone before the
  // objects it logs through are.
  if (Engine* engine = Engine::Current()) engine->tearingDown().Subscribe(this, [this] { Shutdown(); });
  StartFetchWhenAppArrives();
}

void ProjectRequirementsInstaller::StartFetchWhenAppArrives() {
  struct Steps {
    // A static function with self as a parameter: parameters are copied into the coroutine frame,
    // so the pointer remains usable after the starting call has returned.
    static Routine Run(ProjectRequirementsInstaller* self) {
      // The routine ends with the installer, so a raw pointer is enough. (g++ 12 destroys
      // a lambda in a co_await temporary twice: captures must be trivial there.)
      co_await Until([self] { return self->hasApp(); });
      State* s = self->state_.get();
      Sdk::RemoteConfig& remote = self->platform_->remoteConfig();
      Debug::Log(Format("AppPlatform :: remote config :: developer mode {0}", remote.settings().developerMode ? "on" : "off"));
      DiContainer& c = *self->container_;
      // All lookups happen here on the main thread and before FetchAsync, so the completion can
      // use the stored results without resolving from its worker.
      if (auto* dispatcher = c.TryResolve<MainThreadDispatcher>()) s->queue = dispatcher->queue();
      s->logStartup = c.Get<LogStartupAnalyticsEvent>(Injection::Optional{});
      s->logFirstLaunch = c.Get<LogFirstLaunchAnalyticsEvent>(Injection::Optional{});
      // The raw pointer relies on Shutdown, which waits for a completion under way before the
      // installer goes.
      remote.FetchAsync(std::chrono::seconds(kCacheExpirationSeconds),
                        [self](const Sdk::FetchResult& r) { self->RemoteDataFetched(r); });
    }
  };
  StartRoutine(Steps::Run(this));
}

// On the fetch's worker thread.
void ProjectRequirementsInstaller::RemoteDataFetched(const Sdk::FetchResult& fetched) {
  // A failed fetch is logged but does not end the sequence: start-up goes on with cached values or
  // the defaults and still becomes ready.
  State& s = *state_;
  Sdk::RemoteConfig& remote = platform_->remoteConfig();
  if (!fetched.success) Debug::LogWarning("AppPlatform :: remote config :: fetch failed :: " + fetched.error);
  // Activation has to precede every Text call below, or the parsers would read the previous
  // values.
  if (remote.Activate()) Debug::Log(fetched.fromCache ? "AppPlatform :: remote config :: cached values activated"
                                                      : "AppPlatform :: remote config :: fetched values activated");
  else if (remote.hasRemoteValues())
    Debug::Log("AppPlatform :: remote config :: the values fetched at " + UtcText(remote.activeFetchTime()) + " stay active");
  else
    Debug::LogWarning("AppPlatform :: remote config :: nothing was ever fetched :: the in-app defaults are in use");

  // Parsed outside the lock, which then covers only the move. Even an unusable payload stores an
  // empty list, so a present value means that the fetch has completed.
  TestDeviceIds devices = ParseTestDeviceIds(Text("test_device_ids"), Key("test_device_ids"));
  {
    std::lock_guard lock(s.mutex);
    s.testDevices = std::move(devices.ids);
  }

  // Weak, so that work left in the queue does not keep State alive. The closing test covers a
  // shutdown between queuing and running, when the container should no longer be used.
  std::weak_ptr<State> weak = state_;
  s.queue.Enqueue([weak, c = container_] {
    auto alive = weak.lock();
    if (!alive || alive->closing) return;
    if (auto create = c->Get<CreateAdsProvider>(Injection::Optional{})) create();
  });

  // Called for its effect: the parse is done on this worker unless a main-thread request has
  // already done it.
  SharedFeatures();
  if (s.closing) return;
  if (s.logStartup) s.logStartup(LogKeyFormatter("game", "ads"));
  if (s.closing) return;
  if (s.logFirstLaunch) s.logFirstLaunch(LogKeyFormatter("first", "open"));

  Debug::Log("AppPlatform :: remote config :: requirements ready");
  // Stored last, so a thread that sees true also sees everything written above. It does not mean
  // that the ad provider exists, as that work is only queued.
  s.isReady = true;
}

void ProjectRequirementsInstaller::Shutdown() {
  // The exchange lets one caller through and makes repeats return at once. The flag is raised
  // before the platform shuts down so that a running completion can leave early instead of holding
  // up the wait.
  if (state_->closing.exchange(true)) return;
  if (platform_) platform_->Shutdown();
  Application::OnPause().UnsubscribeAll(this);
  Application::OnQuit().UnsubscribeAll(this);
  if (Engine* engine = Engine::Current()) engine->tearingDown().UnsubscribeAll(this);
}

void ProjectRequirementsInstaller::Dispose() { Shutdown(); }

void ProjectRequirementsInstaller::OnDestroy() { Shutdown(); }

}  // namespace QV
