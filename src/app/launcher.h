#pragma once
namespace QV::App {
// Parses the command line, runs the game in a window or headless, returns the exit code.
int RunLauncher(int argc, char** argv);
}
