#pragma once
// App-wide settings and notifications that the launcher feeds in.
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace QV::Application {
// The persistent data directory (exists once set by the launcher or a test).
const std::string& persistentDataPath();
void SetPersistentDataPath(std::string dir);

bool isDebugBuild();
void SetDebugBuild(bool on);

int targetFrameRate();
void SetTargetFrameRate(int fps);

// Raised with true when the application pauses (focus lost), false when it resumes.
Event<bool>& OnPause();
// Raised once when the application ends, before app-wide teardown.
Event<>& OnQuit();

// Asks the host to end the run after this frame; the launcher exits with `status` and
// writes `message` (one line for the player) to stderr. The first non-zero status asked
// for wins. Quit() alone is safe in a signal handler.
void Quit(int status = 0, std::string_view message = {});
int exitStatus();
const std::string& exitMessage();  // empty unless a non-zero status was asked for
bool quitRequested();
void ResetQuit();
}  // namespace QV::Application
