#pragma once
// App-wide settings and notifications that the launcher feeds in.
#include <string>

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

// Asks the host to end the run after this frame; the launcher exits with `status`
// (the first non-zero one asked for wins).
void Quit(int status = 0);
int exitStatus();
bool quitRequested();
void ResetQuit();
}  // namespace QV::Application
