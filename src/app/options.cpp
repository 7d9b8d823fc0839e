/*
 * Turns argv into an Options value in one pass, then checks it as a whole. Flags and plain text
 * options are looked up in two tables that pair a name with a member pointer; options that need a
 * number or a split value have branches of their own. The first problem ends the parse: the error
 * text is filled and nothing is returned, so a caller gets a complete set or none. CheckPaths is a
 * separate step on the finished result because it asks the file system, while parsing touches only
 * the strings.
 */
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string_view>

namespace QV::App {

const char* UsageText() {
  return "usage: pizzasling [options]\n"
         "  --headless             no window; fixed 1/60 s frames as fast as possible\n"
         "  --frames N             stop after N frames (headless default 600)\n"
         "  --autoplay             a bot plays like a good player\n"
         "  --bot-miss-rate R      share of the bot's throws fired at a wrong moment (0..1)\n"
         "  --seed S               seed of the bot's choices (0..4294967295)\n"
         "  --data-dir DIR         persistent data directory (default: per user)\n"
         "  --cache-dir DIR        the caches (default: per user; with --data-dir, that folder)\n"
         "  --resources DIR        designer data folder (default: the installed resources)\n"
         "  --log FILE             log file (default: pizzasling.log in the data directory)\n"
         "  --screenshot FILE@N    write a PNG of frame N (repeatable)\n"
         "  --input-script FILE    replay timed pointer presses and releases\n"
         "  --dev-build            the debug-build flag: development values and debug buttons\n"
         "  --remote-config SRC    the remote values: a JSON file or an http(s):// URL\n"
         "  --level N              start the pack game at level N of the pack order (from 1)\n"
         "  --summary              print one JSON object on the last line at exit\n"
         "  --daily                the daily challenge: the menu opens its entry screen; with\n"
         "                         --autoplay the bot plays the daily level\n"
         "  --renderer NAME        how a window draws: auto (SDL's GL renderer, or the CPU when\n"
         "                         its driver is a software rasteriser), gl, or cpu\n"
         "  --version              the version\n"
         "  --help                 this text\n";
}

// 64 bits wherever long is narrower (the browser build's): a seed takes all of 0..2^32-1.
template <typename T>
static bool ParseLong(std::string_view s, T& out) {
  // strtoll reads up to a terminating null, which a view into a longer string need not have at its
  // end.
  std::string t(s);
  char* end = nullptr;
  // strtoll leaves errno alone when it succeeds, so an old error would reject a good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // Refuses overflow, text without digits, trailing text (12x) and values T cannot hold; out then
  // keeps its old value.
  if (errno || end == t.c_str() || *end || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  out = T(v);
  return true;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  static const std::pair<std::string_view, bool Options::*> kFlags[] = {
      {"--headless", &Options::headless}, {"--autoplay", &Options::autoplay}, {"--dev-build", &Options::devBuild},
      {"--summary", &Options::summary},   {"--help", &Options::help},         {"-h", &Options::help},
      {"--daily", &Options::daily},       {"--version", &Options::version}};
  static const std::pair<std::string_view, std::string Options::*> kTexts[] = {
      {"--data-dir", &Options::dataDir}, {"--cache-dir", &Options::cacheDir}, {"--resources", &Options::resources}, {"--log", &Options::logFile},
      {"--input-script", &Options::inputScript}, {"--remote-config", &Options::remoteConfig},
      {"--renderer", &Options::renderer}};
  auto fail = [&](std::string why) -> std::optional<Options> {
    error = std::move(why);
    return std::nullopt;
  };

  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    bool done = false;
    for (auto& [name, flag] : kFlags)
      if (a == name) o.*flag = done = true;
    if (done) continue;
    // Everything else takes a value.
    const bool known = a == "--frames" || a == "--bot-miss-rate" || a == "--seed" || a == "--screenshot" || a == "--level" ||
                       std::any_of(std::begin(kTexts), std::end(kTexts), [&](auto& t) { return t.first == a; });
    // Checked before the missing value, so a misspelt option at the end of the line is reported as
    // unknown.
    if (!known) return fail("unknown option " + std::string(a));
    if (i + 1 >= argc) return fail(std::string(a) + " needs a value");
    // The next argument is consumed whatever it looks like: --log --summary names a log file and
    // sets no summary.
    std::string v = argv[++i];
    // An empty path would quietly mean the default (or the working directory).
    if (v.empty()) return fail(std::string(a) + " needs a value that is not empty");
    for (auto& [name, text] : kTexts)
      if (a == name) o.*text = v, done = true;
    if (done) continue;
    if (a == "--frames") {
      // Negative counts are refused because -1 in frames stands for no limit.
      if (!ParseLong(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number >= 0");
    } else if (a == "--bot-miss-rate") {
      char* end = nullptr;
      o.botMissRate = std::strtod(v.c_str(), &end);
      // Written so that nan fails too.
      if (end == v.c_str() || *end || !(o.botMissRate >= 0 && o.botMissRate <= 1))
        return fail("--bot-miss-rate needs a number in 0..1");
    } else if (a == "--seed") {
      long long seed = 0;
      // Parsed signed and wide, so -1 is seen as negative instead of wrapping to 4294967295.
      if (!ParseLong(v, seed) || seed < 0 || seed > static_cast<long long>(std::numeric_limits<uint32_t>::max()))
        return fail("--seed needs a whole number in 0..4294967295");
      o.seed = uint32_t(seed);
    } else if (a == "--level") {
      long level = 0;
      // The upper bound keeps the cast to int below exact where long is wider than int.
      if (!ParseLong(v, level) || level < 1 || level > std::numeric_limits<int>::max())
        return fail("--level needs a whole number >= 1");
      o.level = int(level);
    } else {  // --screenshot FILE@FRAME; the frame follows the last @
      size_t at = v.rfind('@');
      Screenshot shot;
      if (at == std::string::npos || at == 0 || !ParseLong(std::string_view(v).substr(at + 1), shot.frame))
        return fail("--screenshot needs FILE@FRAME");
      if (shot.frame < 1) return fail("--screenshot " + v + ": frames count from 1");
      shot.file = v.substr(0, at);
      o.screenshots.push_back(shot);
    }
  }
  if (o.renderer != "auto" && o.renderer != "gl" && o.renderer != "cpu")
    return fail("--renderer needs auto, gl or cpu");
  // Set before the check below, so a headless run without --frames refuses a screenshot of frame
  // 700. In a window frames stays -1 and the check is skipped. Both wait for the end of the loop,
  // so the order of options makes no difference.
  if (o.headless && o.frames < 0) o.frames = 600;
  for (const Screenshot& shot : o.screenshots)
    if (o.frames >= 0 && shot.frame > o.frames)
      return fail("--screenshot " + shot.file + "@" + std::to_string(shot.frame) + ": the run ends at frame " +
                  std::to_string(o.frames));
  return o;
}

bool CheckPaths(const Options& options, std::string& error) {
  namespace fs = std::filesystem;
  for (const Screenshot& shot : options.screenshots) {
    // A bare file name has no parent part; it goes to the working directory, which needs no check.
    fs::path folder = fs::path(shot.file).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      error = "--screenshot " + shot.file + ": no folder " + folder.string();
      return false;
    }
    if (fs::is_directory(shot.file, ec)) {
      error = "--screenshot " + shot.file + ": is a folder";
      return false;
    }
  }
  return true;
}

}  // namespace QV::App
