#pragma once
// The launcher's command line. Options are a contract scripts rely on: extend, never break.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QV::App {

struct Screenshot {
  std::string file;
  long frame = 0;
};

struct Options {
  bool headless = false;
  long frames = -1;  // -1: until the window closes (headless: 600)
  bool autoplay = false;
  double botMissRate = 0;
  uint32_t seed = 1;
  std::string dataDir;    // empty: the per-user directory
  std::string cacheDir;   // empty: the per-user cache directory, or the data directory when one is given
  std::string resources;  // empty: next to the executable or the source tree
  std::string logFile;    // empty: pizzasling.log in the data directory
  std::vector<Screenshot> screenshots;
  std::string inputScript;
  std::string remoteConfig;  // empty: the shipped remote values; else a JSON file or an http(s):// URL
  bool devBuild = false;
  int level = 0;  // 0: where the game starts by itself; N >= 1: the Nth level of the pack order
  bool summary = false;
  bool daily = false;  // the menu opens the daily entry; the bot plays the daily level
  std::string renderer = "auto";  // a window's drawing: auto, gl or cpu (headless: always the CPU)
  bool help = false;
  bool version = false;
};

// Parses argv; on a bad option returns nullopt and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// What can only be checked against the file system, before anything starts: every
// screenshot's folder exists. False with error filled when not.
bool CheckPaths(const Options& options, std::string& error);
const char* UsageText();

}  // namespace QV::App
