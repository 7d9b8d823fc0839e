/*
 * Keeps snapshots of the remote values behind one mutex: a fetch fills the fetched one, activation
 * moves that into use, and a lookup reads the active one and then the defaults. Another snapshot
 * mirrors the cache file and decides whether a fetch has to read its source. File and network work
 * run outside the mutex, so a slow source does not hold up lookups. Fetch jobs use this object
 * through a raw pointer, so the workers must be joined before it is destroyed.
 */
#include "platform/sdk/remote_config.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/sdk/remote_source.h"
#include "platform/sdk/sdk_workers.h"
#include "platform/storage/atomic_file.h"

namespace QV::Sdk {

namespace fs = std::filesystem;

namespace {

// Wall-clock time, because the cache file carries it from one run to the next; a steady clock's
// ticks could not be compared after a restart.
long long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string ShippedDocument() { return (fs::path(Resources::root()) / "remote_config.json").string(); }

}  // namespace

RemoteConfig::RemoteConfig(const PlatformSettings& settings, std::shared_ptr<Workers> workers)
    : source_(settings.remoteConfigSource.empty() ? ShippedDocument() : settings.remoteConfigSource),
      cacheFile_(settings.cacheDir.empty() ? std::string() : (fs::path(settings.cacheDir) / kRemoteConfigCacheFile).string()),
      fetchDelay_(settings.fetchDelay),
      timeout_(settings.fetchTimeout),
      workers_(std::move(workers)) {
  LoadCache();
}

ConfigSettings RemoteConfig::settings() const { return {}; }

void RemoteConfig::SetDefaults(Values defaults) {
  std::lock_guard lock(mutex_);
  defaults_ = std::move(defaults);
}

std::optional<Values> RemoteConfig::ParseDocument(std::string_view text, std::string& why) {
  why = JsonText::Refusal(text);
  if (!why.empty()) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = text.empty() ? "empty document" : "not JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    why = "not a JSON object of keys and values";
    return std::nullopt;
  }
  Values values;
  // A string gives its bare text, anything else its compact JSON: {"a": 5, "b": "x", "c": [1, 2]}
  // yields 5, x and [1,2].
  for (auto& [key, value] : doc.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return values;
}

void RemoteConfig::LoadCache() {
  if (cacheFile_.empty()) return;
  using Status = JsonText::FileRead::Status;
  JsonText::FileRead read = JsonText::ReadFile(cacheFile_);
  if (read.status == Status::Missing) return;
  if (read.status == Status::Unreadable) {
    Debug::LogError(Format("RemoteConfig :: cache :: {0} :: {1}", cacheFile_, read.why));
    return;
  }
  nlohmann::json doc;
  if (read.status == Status::Ok) doc = nlohmann::json::parse(read.text, nullptr, false);
  std::string why;
  // A refused file leaves doc null, so its own reason is taken before doc is tested. Further down,
  // contains goes before each [], which would otherwise add the missing key.
  if (read.status == Status::Refused) why = read.why;
  else if (doc.is_discarded() || !doc.is_object()) why = "not a JSON object";
  else if (!doc.contains("values") || !doc["values"].is_object()) why = "no \"values\" object";
  else if (!doc.contains("fetched_at") || !doc["fetched_at"].is_number_integer()) why = "no whole \"fetched_at\" time";
  if (!why.empty()) {
    MoveAside(cacheFile_, "RemoteConfig :: cache :: " + why);
    return;
  }
  Snapshot s;
  s.fetchedAt = doc["fetched_at"].get<long long>();
  s.source = doc.value("source", "");
  for (auto& [key, value] : doc["values"].items()) s.values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  // Activated in the run that fetched them.
  active_ = s;
  cached_ = std::move(s);
}

void RemoteConfig::WriteCache(const Snapshot& s) const {
  if (cacheFile_.empty()) return;
  nlohmann::ordered_json doc;
  doc["source"] = s.source;
  doc["fetched_at"] = s.fetchedAt;
  // Set even when there are no values, since LoadCache takes a file without a "values" object for
  // damaged.
  doc["values"] = nlohmann::ordered_json::object();
  for (const auto& [key, text] : s.values) doc["values"][key] = text;
  std::string text = doc.dump(2) + "\n";
  WriteFileAtomic(cacheFile_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void RemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(const FetchResult&)> done) {
  // The round trip counts from the call, not from when its worker is up.
  workers_->Run([this, w = workers_.get(), until = std::chrono::steady_clock::now() + fetchDelay_, cacheExpiration,
                 done = std::move(done)] {
    if (!w->SleepUntil(until)) return;
    FetchResult r = FetchNow(cacheExpiration);
    // A shutdown may have begun during the read. The completion is dropped then, though the
    // fetched values may already be stored.
    if (w->cancelled()) return;
    if (r.success) w->Log(LogLevel::Info, r.fromCache ? "RemoteConfig :: fetch :: from the cache" : "RemoteConfig :: fetch :: done");
    else w->Log(LogLevel::Warning, "RemoteConfig :: fetch :: failed :: " + r.error);
    if (done) done(r);
  });
}

FetchResult RemoteConfig::FetchNow(std::chrono::seconds cacheExpiration) {
  FetchResult r;
  const long long now = NowSeconds();
  {
    std::lock_guard lock(mutex_);
    // Values fetched at 1000 with an expiration of 60 still serve at 1059 but not at 1060, and an
    // expiration of 0 always reads the source. If the clock was set back, the age would be
    // negative and pass as fresh, so a fetch time in the future is ruled out first.
    if (cached_ && cached_->source == source_ && now >= cached_->fetchedAt &&
        now - cached_->fetchedAt < cacheExpiration.count()) {
      fetched_ = cached_;
      r.success = r.fromCache = true;
      return r;
    }
  }
  std::string body, why;
  if (!ReadSource(source_, timeout_, workers_->cancelledFlag(), body, why)) {
    r.error = source_ + " :: " + why;
    return r;
  }
  std::optional<Values> values = ParseDocument(body, why);
  if (!values) {
    r.error = source_ + " :: malformed document :: " + why;
    return r;
  }
  Snapshot s{std::move(*values), now, source_};
  // Done before the lock is taken, so that disk syncs do not block lookups. A failed write is
  // logged and the fetch still succeeds.
  WriteCache(s);
  std::lock_guard lock(mutex_);
  fetched_ = s;
  cached_ = std::move(s);
  r.success = true;
  return r;
}

bool RemoteConfig::Activate() {
  std::lock_guard lock(mutex_);
  if (!fetched_) return false;
  active_ = std::move(fetched_);
  // Moving from an optional leaves it holding a moved-from value; without the reset a second call
  // would activate that and return true.
  fetched_.reset();
  return true;
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(mutex_);
  // The text is copied out under the lock, so the result stays valid when a later Activate
  // replaces the set.
  if (active_)
    if (auto it = active_->values.find(key); it != active_->values.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
  return {};
}

bool RemoteConfig::hasRemoteValues() const {
  std::lock_guard lock(mutex_);
  return active_.has_value();
}

long long RemoteConfig::activeFetchTime() const {
  std::lock_guard lock(mutex_);
  return active_ ? active_->fetchedAt : 0;
}

}  // namespace QV::Sdk
