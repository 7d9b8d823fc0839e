#pragma once
// The launcher: options in, the game run headless or in a window, an exit status out.
//
// Exit statuses: 0 a run that ended normally; 2 a bad option or input script, or a
// screenshot that could not be written; 3 no display
// or no renderer; 4 an unusable data directory; 70 a fatal error (a missing binding or an
// exception nothing caught): the log has it with the chain of requests, stderr one line,
// and the app-wide teardown has run, so what is saved at the end is saved.
#include <functional>

namespace QV {
class Engine;
}

namespace QV::App {

struct Options;

inline constexpr int kExitBadOption = 2;
inline constexpr int kExitFatal = 70;

// What a run plays: the game's scenes unless a test brings its own.
struct GameSetup {
  std::function<void(Engine&)> registerScenes;  // empty: the game's scenes
  int firstScene = -1;                          // -1: the game's first scene
  // Halts the sound but leaves the audio device to the process's exit: closing it waits
  // for the driver to drain (about 60 ms on the dummy driver). Only for a process that
  // ends right after the run.
  bool leaveAudioToExit = false;
};

// Runs the game with parsed options; returns the exit status.
int RunGame(const Options& options, const char* argv0, const GameSetup& setup = {});

// Parses the command line, runs the game in a window or headless, returns the exit code;
// after a run it ends the process itself with that code (main's caller only).
int RunLauncher(int argc, char** argv);

}  // namespace QV::App
