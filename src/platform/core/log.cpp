/*
 * Sends each line to stderr and the log file, where enabled, under one lock, then to the listeners
 * under a second one. Where both locks are held, listening is taken before mu. Write lets go of mu
 * before it waits for listening, so it cannot deadlock with RemoveListener.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace QV::Debug {

namespace {
struct LogState {
  std::mutex mu;
  // Held while listeners run: lines from several threads reach a listener one at a time,
  // and a removed listener is called no more once RemoveListener returns. Recursive, so
  // a listener may log.
  std::recursive_mutex listening;
  FILE* file = nullptr;
  bool echo = true;
  int nextId = 1;
  std::map<int, std::function<void(LogChannel, const std::string&)>> listeners;
};
LogState& S() {
  static LogState s;
  return s;
}
const char* Prefix(LogChannel ch) {
  switch (ch) {
    case LogChannel::Warning: return "[warning] ";
    case LogChannel::Error: return "[error] ";
    default: return "";
  }
}
}  // namespace

void Write(LogChannel ch, std::string_view line) {
  auto& s = S();
  std::string text(line);
  std::map<int, std::function<void(LogChannel, const std::string&)>> listeners;
  {
    std::lock_guard lock(s.mu);
    if (s.echo) std::fprintf(stderr, "%s%s\n", Prefix(ch), text.c_str());
    if (s.file) {
      std::fprintf(s.file, "%s%s\n", Prefix(ch), text.c_str());
      std::fflush(s.file);
    }
    // The walk uses a copy because a listener may add or remove listeners while it runs, which
    // would disturb the live map.
    listeners = s.listeners;
  }
  if (listeners.empty()) return;
  std::lock_guard listening(s.listening);
  for (auto& [id, fn] : listeners) {
    std::unique_lock lock(s.mu);
    // Skips a listener removed since the copy was made. The lock is dropped before the call
    // because mu is not recursive and the listener may log.
    const bool still = s.listeners.count(id) > 0;
    lock.unlock();
    if (still) fn(ch, text);
  }
}

void Log(std::string_view line) { Write(LogChannel::Info, line); }
void LogWarning(std::string_view line) { Write(LogChannel::Warning, line); }
void LogError(std::string_view line) { Write(LogChannel::Error, line); }

bool OpenLogFile(const std::string& path) {
  auto& s = S();
  std::lock_guard lock(s.mu);
  // The old file is closed first, so a failed open leaves no log file at all.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void SetEchoToStderr(bool on) {
  std::lock_guard lock(S().mu);
  S().echo = on;
}

int AddListener(std::function<void(LogChannel, const std::string&)> fn) {
  std::lock_guard lock(S().mu);
  // Ids count upwards, so the check in Write does not take a newer listener for a removed one.
  int id = S().nextId++;
  S().listeners[id] = std::move(fn);
  return id;
}

void RemoveListener(int id) {
  std::lock_guard listening(S().listening);
  std::lock_guard lock(S().mu);
  S().listeners.erase(id);
}

}  // namespace QV::Debug
