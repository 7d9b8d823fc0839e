/*
 * Holds the run's settings and quit request in file-scope variables behind free functions; Quit
 * stops nothing itself, it records a status and raises a flag that the host has to poll.
 */
#include "platform/engine/application.h"

#include <atomic>

namespace QV::Application {

namespace {
std::string g_dataPath = ".";
bool g_debug = false;
int g_fps = 60;
std::atomic<bool> g_quit{false};
std::atomic<int> g_status{0};
std::string g_message;
}  // namespace

const std::string& persistentDataPath() { return g_dataPath; }
void SetPersistentDataPath(std::string dir) { g_dataPath = std::move(dir); }
bool isDebugBuild() { return g_debug; }
void SetDebugBuild(bool on) { g_debug = on; }
int targetFrameRate() { return g_fps; }
void SetTargetFrameRate(int fps) { g_fps = fps > 0 ? fps : 60; }

Event<bool>& OnPause() {
  static Event<bool> e;
  return e;
}
Event<>& OnQuit() {
  static Event<> e;
  return e;
}

void Quit(int status, std::string_view message) {
  int none = 0;
  // The exchange succeeds only while the status is still 0, so after Quit(2, "a") a Quit(3, "b")
  // changes neither status nor message.
  if (status != 0 && g_status.compare_exchange_strong(none, status)) g_message = message;
  g_quit = true;
}
int exitStatus() { return g_status; }
const std::string& exitMessage() { return g_message; }
bool quitRequested() { return g_quit; }
void ResetQuit() {
  g_quit = false;
  g_status = 0;
  g_message.clear();
}

}  // namespace QV::Application
